/*
 * Turns a table of control rows into live widgets, one row at a time. Each widget is created under
 * the parent, then gets its name, font, caption, starting state and place. The order matters: the
 * bold flag builds on the font already set, and a size measured from the text needs the final
 * caption, font and word wrap, so placing comes last.
 */
#include "platform/control_table.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>

#include "platform/twips.h"

namespace tessera::platform {

namespace {

using namespace controls;

void SetCaption(QWidget* w, const QString& caption) {
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(caption);
    else if (auto* box = qobject_cast<QLineEdit*>(w))
        box->setText(caption);
}

void SetStart(QWidget* w, unsigned flags) {
    if (flags & Bold) {
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    }
    if (auto* label = qobject_cast<QLabel*>(w); label && (flags & Wraps)) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // Runs after the Wraps branch, so a label with both flags still wraps but ends up centred.
    if (auto* label = qobject_cast<QLabel*>(w); label && (flags & Centred))
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // In a QDialog a push button is auto-default, so the one with the focus would take Enter from
    // the DefaultButton row.
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        if (flags & DefaultButton)
            button->setDefault(true);
        else
            button->setAutoDefault(false);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (flags & Checked) button->setChecked(true);
        // Radio buttons under one parent exclude each other, and Qt would not let the form clear
        // the checked one.
        if (flags & CheckedByForm) button->setAutoExclusive(false);
    }
    if (flags & BoxRight) w->setLayoutDirection(Qt::RightToLeft);
    if (flags & Disabled) w->setEnabled(false);
    if (flags & Hidden) w->hide();
}

void Place(QWidget* w, const TwipsPlace& at, unsigned flags) {
    if (at.inLayout) return;
    if (at.width == 0) {
        PlaceFittedTwips(w, at.left, at.top);
        return;
    }
    if (auto* slider = qobject_cast<QSlider*>(w))
        slider->setOrientation(at.width >= at.height ? Qt::Horizontal : Qt::Vertical);
    if (flags & Wraps) {
        // The row's height is ignored here. heightForWidth gives -1 when a widget has no such
        // height, which max turns into 0.
        const int width = TwipsToPixelsX(at.width, w);
        w->setGeometry(TwipsToPixelsX(at.left, w), TwipsToPixelsY(at.top, w), width,
                       std::max(w->heightForWidth(width), 0));
        return;
    }
    PlaceTwips(w, at.left, at.top, at.width, at.height);
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) WidenToFit(w);
}

}  // namespace

std::vector<QWidget*> BuildControls(QWidget* parent, std::span<const ControlRow> rows,
                                    const std::optional<QFont>& font) {
    std::vector<QWidget*> made;
    made.reserve(rows.size());
    for (const ControlRow& row : rows) {
        QWidget* w = row.make_(parent, row.member_);
        w->setObjectName(row.name_);
        if (font) w->setFont(*font);
        SetCaption(w, row.caption_);
        SetStart(w, row.flags_);
        Place(w, row.place_, row.flags_);
        made.push_back(w);
    }
    return made;
}

}  // namespace tessera::platform
