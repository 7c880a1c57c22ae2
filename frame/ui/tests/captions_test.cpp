// Every caption of every window and dialog fits its control: no label,
// button or check box shows its text cut, and no other control covers it;
// every control lies inside what the window shows, and the title bar of a
// window in the frame shows its whole caption. The device panels and the
// peripheral windows are checked in the states that show their longest
// texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "assembler/ui/limit_dialog.h"
#include "assembler/ui/source_window.h"
#include "decoder/ui/disassembler_window.h"
#include "devices/ui/ctc_window.h"
#include "devices/ui/dart_window.h"
#include "devices/ui/latch_window.h"
#include "devices/ui/pio_window.h"
#include "devices/ui/virtual_machine_window.h"
#include "frame/ui/find_dialog.h"
#include "frame/ui/main_form.h"
#include "frame/ui/memory_window.h"
#include "frame/ui/save_prompt.h"
#include "frame/ui/save_segment_dialog.h"
#include "frame/ui/tests/frame_fixture.h"
#include "machine/machine.h"
#include "platform/dialog_frame.h"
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
        const int x = a & Qt::AlignRight     ? r.right() - width + 1
                      : a & Qt::AlignHCenter ? r.center().x() - width / 2
                                             : r.x();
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
        if (qobject_cast<const QPushButton*>(button))
            return QRect(r.center().x() - width / 2, r.y(), width, r.height());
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

// The part of window that is seen: all of it, or for a window in the
// frame's MDI area the part inside its frame.
QRect ShownArea(const QWidget* window) {
    QRect area = window->rect();
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget()))
        area &= sub->contentsRect().translated(-window->pos());
    return area;
}

// The title bar of the window's frame in the MDI area, laid out as the
// frame lays it out, and the caption checked against its label part in the
// frame's title font, or a fixed dialog's width against what its caption
// needs; empty when the whole caption shows.
std::string CutTitle(const QWidget* window, const std::string& where) {
    // A fixed dialog's title bar, drawn by the window manager.
    if (window->isWindow() && platform::KeepsFixedDialogFrame(*window)) {
        const int needs = platform::FixedDialogCaptionWidth(*window);
        if (window->width() >= needs) return {};
        return where + ": the title \"" + window->windowTitle().toStdString() + "\" needs " + std::to_string(needs) +
               " pixels, has " + std::to_string(window->width());
    }
    const auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget());
    if (!sub || sub->windowTitle().isEmpty()) return {};
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = sub->windowState() | QStyle::State_Active;
    bar.state |= QStyle::State_Active;
    bar.text = sub->windowTitle();
    // The frame draws its title bar 4 pixels inside its edges.
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub);
    bar.rect = QRect(4, 4, sub->width() - 8, height);
    const int room = sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, sub).width();
    const int needs = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(sub->windowTitle());
    if (needs <= room) return {};
    return where + ": the title \"" + sub->windowTitle().toStdString() + "\" needs " + std::to_string(needs) +
           " pixels, has " + std::to_string(room);
}

// Every caption of window that is cut or covered, one line each; with
// whole, also every control that lies outside what the window shows.
std::vector<std::string> CutCaptions(const QWidget* window, const std::string& where, bool whole = false) {
    std::vector<std::string> cut;
    if (std::string title = CutTitle(window, where); !title.empty()) cut.push_back(title);
    const QRect shown = ShownArea(window);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        if (whole && !shown.contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            cut.push_back(where + ": " + w->metaObject()->className() + " " + w->objectName().toStdString() +
                          " lies outside the window");
        const QRect text = TextArea(w);
        if (text.isEmpty()) continue;
        const QString shown = qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text()
                                                             : qobject_cast<const QAbstractButton*>(w)->text();
        const std::string name = where + ": \"" + shown.toStdString() + "\"";
        if (text.width() > w->width()) {
            cut.push_back(name + " needs " + std::to_string(text.width()) + " pixels, has " +
                          std::to_string(w->width()));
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
    const auto check = [&](QWidget* w, const std::string& where, bool whole = false) {
        ASSERT_NE(w, nullptr) << where;
        const auto found = CutCaptions(w, where, whole);
        cut.insert(cut.end(), found.begin(), found.end());
    };
    frame_->mnuMemoryViewer_Click();
    check(frame_->LoadedWindow(WindowKind::Memory), "memory window");
    frame_->mnuRegisters_Click();
    check(frame_->LoadedWindow(WindowKind::Registers), "registers window");
    frame_->mnuVirtualMachine_Click();
    auto* rack = qobject_cast<frmVirtualMachine*>(frame_->LoadedWindow(WindowKind::VirtualMachine));
    check(rack, "rack");

    // A device panel or peripheral window as it opens, then in each state
    // that shows some of its longest texts (its layout settled each time):
    // the window holds every control whole.
    using States = std::vector<std::pair<std::string, std::function<void()>>>;
    const auto checkStates = [&](QWidget* w, const std::string& where, const States& states) {
        ASSERT_NE(w, nullptr) << where;
        check(w, where + ", as it opens", true);
        for (const auto& [name, apply] : states) {
            apply();
            QCoreApplication::processEvents();
            check(w, where + ", " + name, true);
        }
    };

    auto* latch = qobject_cast<LatchObject*>(rack->CreateDeviceWindow(RackDevice::Latch));
    checkStates(latch, "latch", {{"every lamp lit, address FF", [latch] {
                                      latch->Latch().SetLatchValue(0xFF);
                                      latch->Latch().SetPortAddress(0xFF);
                                  }}});

    auto* ctcWindow = qobject_cast<CTCObject*>(rack->CreateDeviceWindow(RackDevice::CTC));
    const auto setControlBits = [ctcWindow](bool set) {
        CTCDevice& ctc = ctcWindow->CTC();
        for (int c = 0; c < CTCDevice::Channels; ++c)
            for (int bit = 1; bit <= 7; ++bit)
                if (ctc.ControlBit(c, bit) != set) ctc.ClickControlBit(c, bit);
    };
    checkStates(ctcWindow, "counter/timer",
                {{"every control bit clear, counters FF, every lamp lit",
                  [&] {
                      setControlBits(false);
                      CTCDevice& ctc = ctcWindow->CTC();
                      for (int c = 0; c < CTCDevice::Channels; ++c) {
                          ctc.ApplyEntry({EntryTarget::Field::TimeConstant, c}, "FF");
                          ctc.ApplyEntry({EntryTarget::Field::DownCounter, c}, "FF");
                          ctc.RequestInterrupt(c);
                          if (c + 1 < CTCDevice::Channels) ctc.ClickLink(c);
                      }
                      ctc.ApplyEntry({EntryTarget::Field::Vector, 0}, "F8");
                      ctc.ApplyEntry({EntryTarget::Field::Address, 0}, "FC");
                  }},
                 {"every control bit set", [&] { setControlBits(true); }}});

    auto* pioWindow = qobject_cast<PIOObject*>(rack->CreateDeviceWindow(RackDevice::PIO));
    States pioStates;
    for (int mode = 0; mode < 4; ++mode) {
        pioStates.push_back({"mode " + std::to_string(mode) + ", every register bit set, interrupts enabled", [=] {
                                 PIODevice& pio = pioWindow->PIO();
                                 for (int p = 0; p < 2; ++p) {
                                     pio.SetPortMode(p, mode << 6);
                                     pio.SetIOControl(p, 0xFF);
                                     pio.SetInterruptVector(p, 0xFE);
                                     pio.SetInterruptControl(p, 0xF0);
                                     pio.SetMaskControl(p, 0xFF);
                                     pio.WriteReady(p, 0xFF);
                                     pio.RequestInterrupt(p);
                                 }
                                 pio.EnterAddress(0xFC);
                             }});
    }
    pioStates.push_back({"interrupt control clear", [=] {
                             for (int p = 0; p < 2; ++p) pioWindow->PIO().SetInterruptControl(p, 0);
                         }});
    checkStates(pioWindow, "parallel device", pioStates);

    // The serial device's labels change with its registers and its tabs:
    // both channels, with every field at the value of its longest name.
    auto* dart = qobject_cast<DARTObject*>(rack->CreateDeviceWindow(RackDevice::DART));
    States dartStates;
    for (int value : {0x00, 0x12, 0xFF}) {
        for (int tab = 0; tab < 2; ++tab) {
            dartStates.push_back({"tab " + std::to_string(tab) + ", registers " + std::to_string(value), [=] {
                                      DARTDevice& d = dart->DART();
                                      for (int ch = 0; ch < 2; ++ch)
                                          for (int r = 0; r < DARTRegisterCount; ++r)
                                              d.SetRegister(ch, static_cast<DARTReg>(r), value);
                                      d.SetInterruptVector(value);
                                      d.SetPortAddress(value);
                                      d.RequestInterrupt(0);
                                      dart->Tabs()->setCurrentIndex(tab);
                                  }});
        }
    }
    checkStates(dart, "serial device", dartStates);

    // The peripheral windows, each as the parallel device opens it and with
    // every lamp and switch on.
    for (const PeripheralDescriptor& row : PeripheralDescriptors()) {
        const PeripheralKind kind = row.kind;
        if (kind == PeripheralKind::None) continue;
        pioWindow->PIO().ChoosePeripheral(0, kind);
        PeripheralModel& model = *pioWindow->PIO().Attached(0);
        checkStates(pioWindow->PeripheralWindowOf(0), row.name,
                    {{"every lamp and switch on", [&model, kind] {
                          model.PortValue(0xFF);
                          for (int bit = 0; bit < 8; ++bit) {
                              if (kind == PeripheralKind::InputLine)
                                  static_cast<InputLineModel&>(model).ClickSwitch(bit);
                              if (kind == PeripheralKind::BitControl)
                                  static_cast<BitControlModel&>(model).ClickSwitch(bit);
                          }
                          if (kind == PeripheralKind::Keyboard) static_cast<KeyboardModel&>(model).Type(u'W');
                      }}});
    }
    frame_->mnuNewAssemblerSource_Click();
    auto* source = qobject_cast<frmAssemblerSource*>(frame_->AssemblerWindows.Item(QStringLiteral("1")));
    check(source, "source window");
    source->mnuFind_Click();
    check(frame_->FindDialog.data(), "find and replace dialog");
    frame_->FindDialog->close();
    check(frame_->ShowSingleInstance(WindowKind::AssemblerOutput, QStringLiteral("Lefordított kód")), "listing window");
    frmDisassemble* disassembler = dynamic_cast<frmDisassemble*>(OpenDisassemblerAt(*frame_, 0));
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

// Under a window manager the dialogs of fixed size show a title bar with the
// close button only, as each one is shown.
TEST_F(FrameFixture, FixedDialogsShowAClosingButtonOnly) {
    std::vector<std::string> shown;
    const auto check = [&](QWidget* d, const std::string& name) {
        ASSERT_NE(d, nullptr) << name;
        shown.push_back(name);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowMinMaxButtonsHint) << name;
        EXPECT_TRUE(d->windowFlags().testFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint)) << name;
        EXPECT_TRUE(platform::KeepsFixedDialogFrame(*d)) << name;
    };
    platform::ScopedHook modal(platform::SetModalRunner, [&](QDialog& d) {
        check(&d, d.windowTitle().toStdString());
        return int(QDialog::Rejected);
    });
    frame_->mnuAbout_Click();
    platform::MsgBox(QStringLiteral("Üzenet"), platform::MsgButtons::OKCancel, platform::MsgIcon::Information,
                     QStringLiteral("Üzenetablak"));
    ShowFindNotFound(frame_.get());
    QString response;
    AskSave(frame_.get(), response);
    ShowLimitDialog(frame_.get());
    frame_->mnuMemoryViewer_Click();
    auto* memory = qobject_cast<Memory*>(frame_->LoadedWindow(WindowKind::Memory));
    ASSERT_NE(memory, nullptr);
    memory->mnuSaveSegment_Click();
    frame_->mnuNewAssemblerSource_Click();
    auto* source = qobject_cast<frmAssemblerSource*>(frame_->AssemblerWindows.Item(QStringLiteral("1")));
    ASSERT_NE(source, nullptr);
    source->mnuFind_Click();
    check(frame_->FindDialog.data(), "Keresés és csere");
    EXPECT_EQ(shown, (std::vector<std::string>{"A Tessera névjegye", "Üzenetablak", "Keresés",
                                               "Az állomány megváltozott !", "Microsoft Vezérlő Korlátozási Hiba",
                                               "Memóriaszegmens mentése", "Keresés és csere"}));
}

}  // namespace
}  // namespace tessera
