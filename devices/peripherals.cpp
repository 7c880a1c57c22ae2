#include "devices/peripherals.h"

#include <cctype>

#include "devices/code_page.h"
#include "devices/terminal.h"

namespace tessera {

namespace {
constexpr const char* kEntryTexts[PeripheralKindCount] = {
    "<Nincs kapcsolat>", "Vonal bemenet", "LED sor", "7 szegmenses kijelző", "Bit vezérlés", "Képernyő", "Billentyűzet",
};
}  // namespace

const char* PeripheralEntryText(PeripheralKind kind) { return kEntryTexts[static_cast<int>(kind)]; }

bool PeripheralKindOfText(const std::string& text, PeripheralKind& kind) {
    for (int i = 0; i < PeripheralKindCount; ++i) {
        if (text == kEntryTexts[i]) {
            kind = static_cast<PeripheralKind>(i);
            return true;
        }
    }
    return false;
}

bool IsInputKind(PeripheralKind kind) {
    return kind == PeripheralKind::InputLine || kind == PeripheralKind::BitControl || kind == PeripheralKind::Keyboard;
}

int DelayFromText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t end = text.size();
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= end) return 0;
    long value = 0;
    for (size_t k = i; k < end; ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return 0;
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
    Send(inputValue_ | outputValue_);
}

std::shared_ptr<PeripheralModel> MakePeripheral(PeripheralKind kind) {
    switch (kind) {
    case PeripheralKind::None: return nullptr;
    case PeripheralKind::InputLine: return std::make_shared<InputLineModel>();
    case PeripheralKind::LEDLine: return std::make_shared<LEDLineModel>();
    case PeripheralKind::SegmentLED: return std::make_shared<SegmentLEDModel>();
    case PeripheralKind::BitControl: return std::make_shared<BitControlModel>();
    case PeripheralKind::Screen: return std::make_shared<TerminalModel>();
    case PeripheralKind::Keyboard: return std::make_shared<KeyboardModel>();
    }
    return nullptr;
}

}  // namespace tessera
