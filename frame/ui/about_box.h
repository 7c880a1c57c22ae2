#pragma once
// About: the program's modal About box. Its load stacks the text labels
// from the support text down by their actual heights, so wrapped texts of
// any length never overlap, and sizes the window to its content.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace tessera {

// The texts of the box's wrapping labels. The program shows the support text
// and leaves the warning and the warranty empty; tests give longer ones.
struct AboutTexts {
    QString SupportText;
    QString LegalWarningText;
    QString WarrantyText;
    static AboutTexts Shown();
};

// Settings of the implementation: the maker's notice and the translators.
// Neutral placeholders that name no real person or company.
inline constexpr const char* AboutNoticeText = "Copyright © a Tessera készítői. Minden jog fenntartva.";
inline constexpr const char* AboutTranslators = "a Tessera fordítói";

class About : public QDialog {
    Q_OBJECT
public:
    explicit About(const AboutTexts& texts = AboutTexts::Shown(), QWidget* parent = nullptr);

    // Places and sizes in twips, as the load left them.
    struct Box {
        int left, top, width, height;
        int Bottom() const { return top + height; }
    };
    Box TwipsOf(const QWidget* w) const;
    // The window's outer top and height in twips.
    int WindowTopTwips() const { return windowTop_; }
    int WindowHeightTwips() const { return windowHeight_; }

    QLabel* Image1;
    QLabel* lblVersion;
    QLabel* lblNotice;
    QLabel* lblTranslationCredit;
    QLabel* lblSupport;
    QLabel* lblHungarian;
    QLabel* lblWarning;
    QLabel* lblWarranty;
    QLabel* lblTrademark;
    QPushButton* OK;

private:
    int windowTop_ = 0;
    int windowHeight_ = 0;
};

}  // namespace tessera
