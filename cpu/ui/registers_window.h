#pragma once
// frmRegisters: the registers window, a view over the program's one
// Processor (cpu/processor.h). It shows every register, pair, flag,
// flip-flop and port latch, the memory words at BC, DE, HL, IX, IY and SP,
// the current instruction and the status lamps; it runs the processor
// (Single step, free run from Timer1 at the Speed slider's rate, Bus Req,
// Reset, NMI) and edits its state in place (value labels, bit lamps,
// flip-flop lamps).
//
// The processor outlives the window: it belongs to the workbench, so
// closing the window discards only the display, the timer and the buttons. Every opening runs the load steps, which
// clear the registers and stop the processor; ports, latches and interrupt requests survive and the port frames are
// drawn from them.
//
// One instance, made by the frame's mnuRegisters_Click. While it is open it
// observes the processor and listens to the machine: any write to memory,
// whoever made it, redraws the memory words.
#include <QLabel>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/processor.h"
#include "cpu/register_edit.h"
#include "frame/ui/child_menus.h"
#include "machine/machine.h"
#include "number_text/entry_key.h"
#include "platform/click_label.h"
#include "platform/control_table.h"
#include "platform/mdi.h"

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;

namespace tessera {

class MainForm;

using platform::ClickLabel;

// A lamp: the "LEDon" or "LEDoff" picture, 240 by 240 twips.
class LampImage : public ClickLabel {
    Q_OBJECT
public:
    explicit LampImage(QWidget* parent);
    void SetLit(bool lit);
    bool Lit() const { return lit_; }

private:
    bool lit_ = false;
};

class frmRegisters : public platform::ChildWindow,
                     public SharedMenus,
                     public ProcessorObserver,
                     private MachineListener {
    Q_OBJECT
public:
    // The load steps.
    explicit frmRegisters(MainForm& frame);
    ~frmRegisters() override;

    // Redraws the memory words at BC, DE, HL, IX, IY and SP.
    void ShowMemoryWords();

    // Run control.
    void SingleStep_Click();
    void Timer1_Timer();
    void ApplySpeed();
    void BusRequest_Click();
    void Reset_Click();
    void NMI_Click();

    // In-place editing: the value label of target was clicked; a typed
    // character; the commit.
    void ValueLabel_Click(const EditTarget& target);
    void BitLamp_Click(Register reg, int bit);
    void FlipFlop_Click(Register flipFlop);
    QString EditRadixText() const { return editTarget_.radix == EditRadix::Hex ? "hex" : "dec"; }

    // The value label, lamp or letter named name ("RegADecValue",
    // "RegABit(7)", "RegFPVLabel"), or none.
    QLabel* Control(const QString& name) const;
    // The value label that opens the box for target, or none.
    ClickLabel* TargetLabel(const EditTarget& target) const;

    QGroupBox* FrameBox(const QString& caption) const;

    QLabel* CurrentInstruction;
    QPushButton* SingleStep;
    QPushButton* BusRequest;
    QPushButton* Reset;
    QPushButton* NMI;
    QSlider* Speed;
    QTimer* Timer1;
    QLineEdit* EnterRegisterValue;
    LampImage* M1LED;
    LampImage* BusackLED;
    LampImage* HaltLED;
    LampImage* NMILED;
    LampImage* INTLED;
    LampImage* IFF1Bit;
    LampImage* IFF2Bit;
    LampImage* IMFaBit;
    LampImage* IMFbBit;

    QMenu* mnuTools;
    QAction* mnuINBreak;
    QAction* mnuOUTBreak;
    QAction* mnuRAMWriteBreak;

    // ProcessorObserver: redraws only.
    void StateChanged(const StateChanges& changed) override;
    void BreakRequested() override;

protected:
    void OnUnload() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The labels and lamps of one register or pair.
    struct Views {
        ClickLabel* dec = nullptr;
        ClickLabel* hex = nullptr;
        ClickLabel* idx = nullptr;
        std::array<LampImage*, 8> bits{};
        bool signedForm = false;  // the decimal value shows its negative reading
    };
    // Where a value label stands and how its box opens.
    struct Target {
        EditTarget target;
        ClickLabel* label = nullptr;
        int leftTwips = 0;  // label's left in the window, box offset included
        int topTwips = 0;   // label's top in the window
        EditRange range = EditRange::Dec32;
    };

    void BuildMenus();
    void BuildControls();
    // A value label of a frame: its member, name and place in the frame,
    // and what a click on it edits (none: no click action) with the entry
    // box's offset from the label in twips.
    struct ValueLabel {
        ClickLabel** member;
        QString name;
        platform::TwipsPlace at;
        std::optional<EditTarget> target;
        int boxOffset = 0;
    };
    QGroupBox* AddFrame(const QString& caption, int left, int top, int width, int height = 720);
    // Makes a frame's controls from its table, its value labels last, and
    // opens the entry box from those that edit.
    void FillFrame(QGroupBox* frame, std::vector<platform::ControlRow> rows, const std::vector<ValueLabel>& values);
    void AddTarget(QGroupBox* frame, ClickLabel* label, const ValueLabel& value);
    void ConnectBitLamps(Register reg, const Views& views);
    void BuildRegisterFrames();
    void BuildWordFrames();
    void BuildFlipFlopAndPortFrames();

    Views& ViewsOf(Register r) { return registerViews_[IndexOf(r)]; }
    Views& ViewsOf(RegisterPair p) { return pairViews_[static_cast<size_t>(p)]; }
    void ShowRegister(Register r);
    void ShowValue(Views& views, int32_t v, int hexDigits, int32_t signedLimit);
    void ShowMemoryWord(Views& views, std::string_view name, int32_t p);
    void ShowLamps(const StateChanges& changed);
    // The IN or the OUT frame: the port number and its byte, or the byte
    // alone.
    enum class PortFrame : uint8_t { IN, OUT };
    void ShowPort(PortFrame port, bool onlyValue);
    void SetBusAckViews(bool busAck);
    // One half-step; a break it meets has already stopped free run.
    void Step();
    void MemoryWritten(int32_t first, int32_t last, Origin by) override;

    void Commit();
    const Target* FindTarget(const EditTarget& target) const;

    MainForm& frame_;
    Machine& machine_;
    Processor& cpu_;
    Subscription heard_;
    std::array<Views, kRegisterCount> registerViews_{};
    std::array<Views, kPairCount> pairViews_{};
    Views inViews_, outViews_;
    std::vector<Target> targets_;
    std::map<QString, QGroupBox*> frames_;
    EditTarget editTarget_;
    QLabel* regFPVLabel_ = nullptr;
    QLabel* regFtPVLabel_ = nullptr;
    bool sized_ = false;
};

}  // namespace tessera
