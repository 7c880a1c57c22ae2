#pragma once
// The peripheral models: the LED line, the 7-segment digit,
// the keyboard, the input line and the bit control line; the terminal
// screen is in devices/terminal.h. A port of the parallel device (or a
// channel of the serial device) owns its peripheral model; the
// peripheral's window is a view over it. A model whose window the user
// closed stays attached (it keeps its last delay); an input model whose
// owner closed delivers nothing (its owner link reads empty).
//
//   auto line = MakePeripheral(PeripheralKind::InputLine);
//   line->Feedback(&pio, 0);                       // bytes go to pio.Strobe(0, v)
//   static_cast<InputLineModel&>(*line).ClickSwitch(3);
//   static_cast<InputLineModel&>(*line).PressSet();  // sends 08H
#include <array>
#include <memory>
#include <string>

#include "machine/bus_device.h"

namespace tessera {

// The device an input peripheral sends its bytes to.
class PeripheralOwner {
public:
    virtual ~PeripheralOwner() = default;
    // An input byte from the peripheral of port or channel index.
    virtual void Strobe(int index, int value) = 0;
    virtual LifeSpan& Life() = 0;
};

// The entries of a connect list, in its order.
enum class PeripheralKind { None, InputLine, LEDLine, SegmentLED, BitControl, Screen, Keyboard };
inline constexpr int PeripheralKindCount = 7;
// The entry text ("<Nincs kapcsolat>", "Vonal bemenet", ...).
const char* PeripheralEntryText(PeripheralKind kind);
// The kind of an entry text; false when the text is none of them.
bool PeripheralKindOfText(const std::string& text, PeripheralKind& kind);
// Whether the kind sends bytes to its owner.
bool IsInputKind(PeripheralKind kind);

// A delay box text as a number of ticks: a whole number clamped to
// 0..32767; an empty box or any other text gives 0.
int DelayFromText(const std::string& text);

// What a peripheral model asks its window to redraw.
class PeripheralView {
public:
    virtual ~PeripheralView() = default;
    virtual void PeripheralRedraw() {}
};

class PeripheralModel : public Peripheral {
public:
    explicit PeripheralModel(PeripheralKind kind) : kind_(kind) {}
    PeripheralKind Kind() const { return kind_; }

    // Input kinds: the owner and the index their bytes go to.
    void Feedback(PeripheralOwner* owner, int index) {
        owner_ = SafeLink<PeripheralOwner>(owner);
        index_ = index;
    }
    bool HasOwner() const { return static_cast<bool>(owner_); }
    int OwnerIndex() const { return index_; }

    // The window's view; the window drops itself with SetView(nullptr).
    void SetView(PeripheralView* view) { view_ = view; }

    // The title box (editable, read by nothing).
    std::string title;

protected:
    void Send(int value);
    void Redraw() {
        if (view_) view_->PeripheralRedraw();
    }

private:
    PeripheralKind kind_;
    SafeLink<PeripheralOwner> owner_;
    int index_ = 0;
    PeripheralView* view_ = nullptr;
};

// The output kinds with a delay box "&Késleltetés" ("60" at load).
class DelayedPeripheral : public PeripheralModel {
public:
    using PeripheralModel::PeripheralModel;
    const std::string& DelayText() const { return delayText_; }
    void SetDelayText(std::string text) {
        delayText_ = std::move(text);
        delay_ = DelayFromText(delayText_);
    }
    int ReadyDelayValue() const override { return delay_; }

private:
    std::string delayText_ = "60";
    int delay_ = 60;
};

// "LED sor": eight lamps and the value label.
class LEDLineModel : public DelayedPeripheral {
public:
    LEDLineModel() : DelayedPeripheral(PeripheralKind::LEDLine) { title = "LED sor"; }
    void PortValue(int value) override;
    int Value() const { return value_; }
    bool Lamp(int k) const { return (value_ >> k) & 1; }

private:
    int value_ = 0;
};

// "7 szegmenses kijelző": segment k is red when bit k of the last byte is
// set, grey when clear; every segment is red until the first byte.
class SegmentLEDModel : public DelayedPeripheral {
public:
    SegmentLEDModel() : DelayedPeripheral(PeripheralKind::SegmentLED) { title = "7 szegmenses kijelző"; }
    void PortValue(int value) override;
    bool SegmentRed(int k) const { return (segments_ >> k) & 1; }
    int Segments() const { return segments_; }

private:
    int segments_ = 0xFF;
};

// "Billentyűzet": each typed character is shown and sent in the code page.
class KeyboardModel : public PeripheralModel {
public:
    KeyboardModel() : PeripheralModel(PeripheralKind::Keyboard) { title = "Billentyűzet"; }
    // A typed character: false (nothing sent, nothing shown) when the code
    // page lacks it or it is 0.
    bool Type(char16_t ch);
    char16_t LastKey() const { return lastKey_; }

private:
    char16_t lastKey_ = 0;
};

// "Vonal bemenet": eight switches, sent when "&Beállít" is pressed.
class InputLineModel : public PeripheralModel {
public:
    InputLineModel() : PeripheralModel(PeripheralKind::InputLine) { title = "Vonal bemenet"; }
    void ClickSwitch(int k);
    void PressSet() { Send(switchValue_); }
    int SwitchValue() const { return switchValue_; }
    bool SwitchOn(int k) const { return (switchValue_ >> k) & 1; }

private:
    int switchValue_ = 0;
};

// "Bit vezérlés": input switches above output lamps; each switch click
// sends the switches Or the output byte.
class BitControlModel : public PeripheralModel {
public:
    BitControlModel() : PeripheralModel(PeripheralKind::BitControl) { title = "Bit vezérlés"; }
    void PortValue(int value) override;
    void ClickSwitch(int k);
    int InputValue() const { return inputValue_; }
    int OutputValue() const { return outputValue_; }
    bool SwitchOn(int k) const { return (inputValue_ >> k) & 1; }
    bool Lamp(int k) const { return (outputValue_ >> k) & 1; }

private:
    int inputValue_ = 0;
    int outputValue_ = 0;
};

// A new model of the kind; none for PeripheralKind::None.
std::shared_ptr<PeripheralModel> MakePeripheral(PeripheralKind kind);

}  // namespace tessera
