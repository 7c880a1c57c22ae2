/*
 * Makes peripheral models from a table of kinds and moves bytes between them and their device. A
 * socket checks that its list offers the kind, makes the model from the table row and, for an
 * input kind, links it to its owner. Bytes from the device then arrive through PortValue, which
 * stores them and redraws, while input models pass theirs through Send to the owner's Strobe. The
 * table's order is also the order of the connect lists.
 */
#include "devices/peripherals.h"

#include <cctype>

#include "devices/terminal.h"
#include "machine/code_page.h"

namespace tessera {

namespace {
template <typename Model>
std::shared_ptr<PeripheralModel> Make() {
    return std::make_shared<Model>();
}

using Direction = PeripheralDirection;

// The None row must stay first, because Describe falls back to row 0.
constexpr PeripheralDescriptor kDescriptors[] = {
    {PeripheralKind::None, "<Nincs kapcsolat>", Direction::None, SerialList::Both, nullptr},
    {PeripheralKind::InputLine, "Vonal bemenet", Direction::Input, SerialList::Input, Make<InputLineModel>},
    {PeripheralKind::LEDLine, "LED sor", Direction::Output, SerialList::Output, Make<LEDLineModel>},
    {PeripheralKind::SegmentLED, "7 szegmenses kijelző", Direction::Output, SerialList::Output, Make<SegmentLEDModel>},
    {PeripheralKind::BitControl, "Bit vezérlés", Direction::Input, SerialList::None, Make<BitControlModel>},
    {PeripheralKind::Screen, "Képernyő", Direction::Output, SerialList::Output, Make<TerminalModel>},
    {PeripheralKind::Keyboard, "Billentyűzet", Direction::Input, SerialList::Input, Make<KeyboardModel>},
};

// The serial list a serial connect list (SerialInput or SerialOutput) stands
// for; the parallel list offers every kind and needs none.
constexpr SerialList SerialListOf(ConnectList serialList) {
    return serialList == ConnectList::SerialInput ? SerialList::Input : SerialList::Output;
}
}  // namespace

std::span<const PeripheralDescriptor> PeripheralDescriptors() { return kDescriptors; }

const PeripheralDescriptor& Describe(PeripheralKind kind) {
    for (const PeripheralDescriptor& row : kDescriptors)
        if (row.kind == kind) return row;
    return kDescriptors[0];
}

bool Offers(ConnectList list, PeripheralKind kind) {
    const PeripheralDescriptor& row = Describe(kind);
    // Describe answers an unknown kind with the None row, so without this test such a kind would
    // count as offered.
    if (row.kind != kind) return false;
    // The serial values are bit flags: Both (3) & Output (2) is nonzero, so None is in either
    // serial list, while BitControl's 0 is in neither.
    return list == ConnectList::Parallel ||
           (static_cast<uint8_t>(row.serial) & static_cast<uint8_t>(SerialListOf(list))) != 0;
}

std::vector<PeripheralKind> ConnectListKinds(ConnectList list) {
    std::vector<PeripheralKind> kinds;
    for (const PeripheralDescriptor& row : kDescriptors)
        if (Offers(list, row.kind)) kinds.push_back(row.kind);
    return kinds;
}

int DelayFromText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t end = text.size();
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Blank text and a lone sign both end here.
    if (i >= end) return 0;
    long value = 0;
    for (size_t k = i; k < end; ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return 0;
        // Adding digits stops once value passes 32767, so it peaks at 327679 and cannot overflow;
        // the loop still runs on, because a later non-digit makes the result 0.
        if (value <= 32767) value = value * 10 + (text[k] - '0');
    }
    if (negative) return 0;
    return value > 32767 ? 32767 : static_cast<int>(value);
}

void PeripheralModel::Send(int value) {
    if (PeripheralOwner* owner = owner_.get()) owner->Strobe(index_, value & 0xFF);
}

void LEDLineModel::PortValue(int value) {
    value_ = value & 0xFF;
    Redraw();
}

void SegmentLEDModel::PortValue(int value) {
    segments_ = value & 0xFF;
    Redraw();
}

bool KeyboardModel::Type(char16_t ch) {
    const int code = CodePageByte(ch);
    if (code <= 0) return false;
    lastKey_ = ch;
    Redraw();
    Send(code);
    return true;
}

void InputLineModel::ClickSwitch(int k) {
    if (k < 0 || k > 7) return;
    switchValue_ ^= 1 << k;
    Redraw();
}

void BitControlModel::PortValue(int value) {
    outputValue_ = value & 0xFF;
    Redraw();
}

void BitControlModel::ClickSwitch(int k) {
    if (k < 0 || k > 7) return;
    inputValue_ ^= 1 << k;
    Redraw();
    // A bit the device has set goes out as 1 whatever its switch says: switches 01H and output 80H
    // send 81H.
    Send(inputValue_ | outputValue_);
}

PeripheralKind PeripheralSocket::Kind() const { return model_ ? model_->Kind() : PeripheralKind::None; }

bool PeripheralSocket::Attach(PeripheralKind kind, PeripheralOwner& owner, int index) {
    if (!Offers(list_, kind)) return false;
    const PeripheralDescriptor& row = Describe(kind);
    // The socket lets go of the old model even when the kind is the same, so the new one starts
    // with default state.
    model_ = row.make ? row.make() : nullptr;
    if (model_ && row.direction == PeripheralDirection::Input) model_->Feedback(&owner, index);
    return true;
}

}  // namespace tessera
