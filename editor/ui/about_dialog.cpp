/*
 * Builds the About box: the icon beside the text, with OK below them. The OK button ends the
 * dialog through accept, and the finished layout is then fitted to the screen area.
 */
#include "editor/ui/about_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ui/z80_icon.h"
#include "platform/screen_fit.h"

namespace editor_ui {

about_dialog::about_dialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("About Ferrule"));
    auto* icon = new QLabel(this);
    icon->setPixmap(z80_icon().pixmap(48, 48));
    auto* text = new QLabel(QStringLiteral("Ferrule\n"
                                           "A Z80 assembler source editor\n"
                                           "with its own assembler and a Z80 runtime.\n\n"
                                           "Part of Quenmark Tessera."),
                            this);
    ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    // This has to be accept: the class overrides reject to do nothing, so a button wired to reject
    // would leave the box open, as the window's own close button does.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(ok, 0, Qt::AlignHCenter);
    setSizeGripEnabled(false);
    tessera::platform::FitToArea(*this, tessera::platform::AvailableArea(*this));
}

}  // namespace editor_ui
