// Every caption of every window and dialog fits its control: no label,
// button or check box shows its text cut, and no other control covers it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "assembler/ui/limit_dialog.h"
#include "assembler/ui/save_prompt.h"
#include "assembler/ui/source_window.h"
#include "decoder/ui/disassembler_window.h"
#include "devices/ui/dart_window.h"
#include "devices/ui/pio_window.h"
#include "frame/ui/find_dialog.h"
#include "frame/ui/main_form.h"
#include "frame/ui/save_segment_dialog.h"
#include "frame/ui/tests/frame_fixture.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/scoped_hook.h"

namespace tessera {
namespace {

// The text as shown: without the "&" that marks a mnemonic ("&&" shows one).
QString Shown(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The part of control that its text needs, in its parent's coordinates;
// empty when the control shows no single-line text.
QRect TextArea(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull()) return {};
        const QString text = label->textFormat() == Qt::RichText ? QString() : Shown(label->text());
        if (text.isEmpty()) return {};
        const QFontMetrics fm = label->fontMetrics();
        const int width = fm.horizontalAdvance(text) + 2 * label->margin() + 2 * label->frameWidth();
        const QRect r = label->geometry();
        const Qt::Alignment a = label->alignment();
        const int x = a & Qt::AlignRight ? r.right() - width + 1 : a & Qt::AlignHCenter ? r.center().x() - width / 2 : r.x();
        // Vertically, only the rows the letters are drawn on count.
        const int baseline = a & Qt::AlignTop      ? r.y() + fm.ascent()
                             : a & Qt::AlignBottom ? r.bottom() + 1 - fm.descent()
                                                   : r.y() + (r.height() - fm.height()) / 2 + fm.ascent();
        const QRect ink = fm.tightBoundingRect(text);
        return QRect(x, baseline + ink.top(), width, ink.height());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty()) return {};
        const int width = qobject_cast<const QPushButton*>(button)
                              ? button->fontMetrics().horizontalAdvance(Shown(button->text())) + 6
                              : button->sizeHint().width();
        const QRect r = button->geometry();
        if (qobject_cast<const QPushButton*>(button)) return QRect(r.center().x() - width / 2, r.y(), width, r.height());
        if (button->layoutDirection() == Qt::RightToLeft) return QRect(r.right() - width + 1, r.y(), width, r.height());
        return QRect(r.x(), r.y(), width, r.height());
    }
    return {};
}

// Whether w paints over what lies under it: an entry box, a button, a
// picture or a control that fills its background. A plain label or a
// slider leaves the rest of its area see-through.
bool Opaque(const QWidget* w) {
    if (w->autoFillBackground()) return true;
    if (const auto* label = qobject_cast<const QLabel*>(w)) return !label->pixmap().isNull();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

// Every caption of window that is cut or covered, one line each.
std::vector<std::string> CutCaptions(const QWidget* window, const std::string& where) {
    std::vector<std::string> cut;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        const QRect text = TextArea(w);
        if (text.isEmpty()) continue;
        const QString shown = qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text()
                                                             : qobject_cast<const QAbstractButton*>(w)->text();
        const std::string name = where + ": \"" + shown.toStdString() + "\"";
        if (text.width() > w->width()) {
            cut.push_back(name + " needs " + std::to_string(text.width()) + " pixels, has " + std::to_string(w->width()));
            continue;
        }
        // Controls drawn after this one, over it.
        const QObjectList siblings = w->parentWidget()->children();
        for (qsizetype k = siblings.indexOf(const_cast<QWidget*>(w)) + 1; k < siblings.size(); ++k) {
            const auto* other = qobject_cast<const QWidget*>(siblings[k]);
            if (!other || !other->isVisibleTo(window) || other->isWindow() || !Opaque(other)) continue;
            // A frame around the control does not cover it.
            if (other->geometry().contains(w->geometry())) continue;
            if (other->geometry().intersects(text))
                cut.push_back(name + " is covered by " + other->objectName().toStdString());
        }
    }
    return cut;
}

class Captions : public FrameFixture {};

TEST_F(Captions, EveryWindowAndDialogShowsItsCaptionsWhole) {
    std::vector<std::string> cut;
    const auto check = [&](QWidget* w, const std::string& where) {
        ASSERT_NE(w, nullptr) << where;
        const auto found = CutCaptions(w, where);
        cut.insert(cut.end(), found.begin(), found.end());
    };
    frame_->mnuMemoryViewer_Click();
    check(frame_->LoadedWindow(WindowKind::Memory), "memory window");
    frame_->mnuRegisters_Click();
    check(frame_->LoadedWindow(WindowKind::Registers), "registers window");
    frame_->mnuVirtualMachine_Click();
    check(frame_->LoadedWindow(WindowKind::VirtualMachine), "rack");
    {
        // A device this program has no window for is only reported.
        platform::ScopedHook boxes(platform::SetMessageBoxRunner,
                                   [](const platform::MessageBoxRequest&) { return platform::MsgResult::OK; });
        for (WindowKind kind : {WindowKind::LatchObject, WindowKind::CTCObject, WindowKind::PIOObject,
                                WindowKind::DARTObject})
            if (QWidget* device = frame_->AddNewWindow(kind, QStringLiteral("eszköz"))) check(device, "device window");
    }
    // The serial device's labels change with its registers and its tabs:
    // both channels, with every field at the value of its longest name.
    if (auto* dart = qobject_cast<DARTObject*>(frame_->AddNewWindow(WindowKind::DARTObject, QStringLiteral("DART")))) {
        for (int value : {0x00, 0x12, 0xFF}) {
            for (int ch = 0; ch < 2; ++ch)
                for (int r = 0; r < DARTRegisterCount; ++r) dart->DART().SetRegister(ch, static_cast<DARTReg>(r), value);
            for (int tab = 0; tab < 2; ++tab) {
                dart->Tabs()->setCurrentIndex(tab);
                check(dart, "serial device, tab " + std::to_string(tab) + ", registers " + std::to_string(value));
            }
        }
    }
    // The peripheral windows, each as the parallel device opens it.
    if (auto* pio = qobject_cast<PIOObject*>(frame_->AddNewWindow(WindowKind::PIOObject, QStringLiteral("PIO")))) {
        for (int k = 1; k < PeripheralKindCount; ++k) {
            const auto kind = static_cast<PeripheralKind>(k);
            pio->PIO().ChoosePeripheral(0, kind);
            check(pio->PeripheralWindowOf(0), PeripheralEntryText(kind));
        }
    }
    frame_->mnuNewAssemblerSource_Click();
    auto* source = qobject_cast<frmAssemblerSource*>(frame_->AssemblerWindows.Item(QStringLiteral("1")));
    check(source, "source window");
    source->mnuFind_Click();
    check(frame_->FindDialog.data(), "find and replace dialog");
    frame_->FindDialog->close();
    check(frame_->ShowSingleInstance(WindowKind::AssemblerOutput, QStringLiteral("Lefordított kód")), "listing window");
    frmDisassemble* disassembler = OpenDisassemblerAt(*frame_, 0);
    check(disassembler, "disassembler window");
    disassembler->mnuFind_Click();
    check(frame_->FindDialog.data(), "find dialog");
    frame_->FindDialog->close();

    // The modal dialogs, as they are shown.
    platform::ScopedHook modal(platform::SetModalRunner, [&](QDialog& d) {
        check(&d, d.windowTitle().toStdString());
        return int(QDialog::Rejected);
    });
    frame_->mnuAbout_Click();
    frmSaveSegment segment(M().RAM, frame_->CommonDialog1);
    segment.show();
    check(&segment, "Save Segment dialog");
    frmAskSave prompt;
    prompt.show();
    check(&prompt, "save prompt");
    frmLimitDialog limit(nullptr, QStringLiteral("/tmp/egy/nagyon/hosszu/utvonal/a/listahoz/tessera-lista-12345.lst"));
    limit.show();
    check(&limit, "limit dialog");
    frmFindNotFound notFound;
    notFound.show();
    check(&notFound, "not found box");

    EXPECT_TRUE(cut.empty()) << [&] {
        std::string all;
        for (const std::string& line : cut) all += line + "\n";
        return all;
    }();
}

}  // namespace
}  // namespace tessera
