#pragma once
// The peripheral models: the LED line, the 7-segment digit,
// the keyboard, the input line and the bit control line; the terminal
// screen is in devices/terminal.h. A port of the parallel device (or a
// channel of the serial device) owns its peripheral model in a
// PeripheralSocket; the peripheral's window is a view over it. A model
// whose window the user closed stays attached (it keeps its last delay);
// an input model whose owner closed delivers nothing (its owner link reads
// empty).
//
// Each kind is one row of the descriptor table (peripherals.cpp): its
// name, its direction, the serial lists that offer it and
// how its model is made. A new kind is its name in PeripheralKind, a model
// class, its row (with the model's header included there) and its window
// (devices/ui/peripheral_windows.h); a model or a window in files of its
// own also takes a line in its folder's build list.
//
//   PeripheralSocket socket(ConnectList::Parallel);
//   socket.Attach(PeripheralKind::InputLine, pio, 0);  // bytes go to pio.Strobe(0, v)
//   auto& line = static_cast<InputLineModel&>(*socket.Model());
//   line.ClickSwitch(3);
//   line.PressSet();                                     // sends 08H
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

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

class PeripheralModel;

// The kinds of peripheral; PeripheralDescriptors() says what each is.
enum class PeripheralKind { None, InputLine, LEDLine, SegmentLED, BitControl, Screen, Keyboard };

// Which way a kind's bytes go: an output kind shows what its device hands
// over, an input kind sends bytes to its owner (which Feedback names).
enum class PeripheralDirection : uint8_t { None, Input, Output };

// The lists of a serial channel that offer a kind.
enum class SerialList : uint8_t { None = 0, Input = 1, Output = 2, Both = Input | Output };

// The connect lists: a parallel port's, and a serial channel's input and
// output lists.
enum class ConnectList { Parallel, SerialInput, SerialOutput };

struct PeripheralDescriptor {
    PeripheralKind kind;
    // The kind's name ("<Nincs kapcsolat>", "Vonal bemenet", ...): its entry
    // in the connect lists, its window's caption and its title box at load.
    const char* name;
    PeripheralDirection direction;
    SerialList serial;
    // A new model of the kind; none for PeripheralKind::None.
    std::shared_ptr<PeripheralModel> (*make)();
};

// Every kind, in the order of a parallel port's connect list, which offers
// them all.
std::span<const PeripheralDescriptor> PeripheralDescriptors();
// The row of kind; the None row for a value that is no kind.
const PeripheralDescriptor& Describe(PeripheralKind kind);
// The kinds a connect list offers, in its order.
std::vector<PeripheralKind> ConnectListKinds(ConnectList list);
bool Offers(ConnectList list, PeripheralKind kind);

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
    // The title box starts with the kind's name.
    explicit PeripheralModel(PeripheralKind kind) : title(Describe(kind).name), kind_(kind) {}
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
    LEDLineModel() : DelayedPeripheral(PeripheralKind::LEDLine) {}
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
    SegmentLEDModel() : DelayedPeripheral(PeripheralKind::SegmentLED) {}
    void PortValue(int value) override;
    bool SegmentRed(int k) const { return (segments_ >> k) & 1; }
    int Segments() const { return segments_; }

private:
    int segments_ = 0xFF;
};

// "Billentyűzet": each typed character is shown and sent in the code page.
class KeyboardModel : public PeripheralModel {
public:
    KeyboardModel() : PeripheralModel(PeripheralKind::Keyboard) {}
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
    InputLineModel() : PeripheralModel(PeripheralKind::InputLine) {}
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
    BitControlModel() : PeripheralModel(PeripheralKind::BitControl) {}
    void PortValue(int value) override;
    void ClickSwitch(int k);
    int OutputValue() const { return outputValue_; }
    bool SwitchOn(int k) const { return (inputValue_ >> k) & 1; }
    bool Lamp(int k) const { return (outputValue_ >> k) & 1; }

private:
    int inputValue_ = 0;
    int outputValue_ = 0;
};

// A device's place for one peripheral: a parallel port, or a serial
// channel's input or output. It holds the model attached, which its
// device hands bytes to and which the panel's window shows.
class PeripheralSocket {
public:
    explicit PeripheralSocket(ConnectList list) : list_(list) {}
    ConnectList List() const { return list_; }
    PeripheralKind Kind() const;
    PeripheralModel* Model() const { return model_.get(); }
    const std::shared_ptr<PeripheralModel>& Shared() const { return model_; }
    // Attaches a new model of kind in place of the one attached (None
    // leaves the socket empty); an input kind sends its bytes to owner
    // under index. A kind the socket's list does not offer changes
    // nothing: false.
    bool Attach(PeripheralKind kind, PeripheralOwner& owner, int index);

private:
    ConnectList list_;
    std::shared_ptr<PeripheralModel> model_;
};

}  // namespace tessera
