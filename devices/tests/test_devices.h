#pragma once
// For the chain tests: a minimal interrupting device (interrupt sources and
// lamps as given, vector 40H + 2 * source), a serial device's source made to
// ask, and the chain's marks written out for a failure message.
#include <memory>
#include <string>

#include "devices/ctc.h"
#include "devices/dart.h"
#include "devices/interrupting_device.h"
#include "devices/pio.h"

namespace tessera::testing {

class ChainDevice : public InterruptingDevice {
public:
    explicit ChainDevice(Machine& machine, int channels = 4, int lamps = 4)
        : InterruptingDevice(machine, channels, lamps) {}
    // What a device's command does when it takes back a source's request.
    using InterruptingDevice::WithdrawRequest;

protected:
    int ChannelVector(int c) const override { return 0x40 + 2 * c; }
};

inline std::shared_ptr<ChainDevice> LoadedChainDevice(Machine& machine, int channels = 4) {
    auto device = std::make_shared<ChainDevice>(machine, channels, channels);
    device->Load();
    return device;
}

// Has source s of the serial device ask as a program and its peripherals
// would make it: a receive by a key (byte) with the receiver on and an
// interrupt at every character; a transmit by a byte written and handed to
// a LED line with delay 0, with the transmit interrupt on.
inline void RaiseSerialRequest(DARTDevice& dart, DARTSource s, int byte) {
    const bool transmit = s == DARTSource::TransmitA || s == DARTSource::TransmitB;
    const int ch = s == DARTSource::ReceiveA || s == DARTSource::TransmitA ? 0 : 1;
    const int wr1 = dart.Register(ch, DARTReg::WR1);
    if (transmit) {
        dart.ChooseOutputPeripheral(ch, PeripheralKind::LEDLine);
        static_cast<LEDLineModel*>(dart.OutputPeripheral(ch))->SetDelayText("0");
        dart.SetRegister(ch, DARTReg::WR1, wr1 | DARTBit::TxInterruptEnable);
        dart.ServiceIORQ_WR(ch, byte);
        dart.ClockTick(2);
        dart.ClockTick(2);
    } else {
        dart.SetRegister(ch, DARTReg::WR3, dart.Register(ch, DARTReg::WR3) | DARTBit::RxEnable);
        dart.SetRegister(ch, DARTReg::WR1, wr1 | 0x10);
        dart.Strobe(ch, byte);
    }
}

// The chain as it stands, for a failure message: the line, then each
// position held, its device's kind and every source's marks (P pending, S in
// service, - neither), e.g. "line up; 1 CTC [0 P- 1 -- 2 -- 3 --];
// 4 DART [RxA -S TxA P- RxB -- TxB --]".
inline std::string ChainMarks(const Machine& machine) {
    static constexpr const char* kSerialSources[] = {"RxA", "TxA", "RxB", "TxB"};
    std::string text = machine.INTPending ? "line up" : "line down";
    for (int p = 1; p <= DaisyChainPositions; ++p) {
        const auto* device = dynamic_cast<const InterruptingDevice*>(machine.Priority(p));
        if (!device) continue;
        const bool serial = dynamic_cast<const DARTDevice*>(device) != nullptr;
        text += "; " + std::to_string(p) + " ";
        text += dynamic_cast<const CTCDevice*>(device)   ? "CTC"
                : dynamic_cast<const PIODevice*>(device) ? "PIO"
                : serial                                 ? "DART"
                                                         : "device";
        text += " [";
        for (int c = 0; c < device->ChannelCount(); ++c) {
            if (c > 0) text += " ";
            text += serial && c < 4 ? kSerialSources[c] : std::to_string(c);
            text += " ";
            text += device->ChannelPending(c) ? "P" : "-";
            text += device->ChannelInService(c) ? "S" : "-";
        }
        text += "]";
    }
    return text;
}

}  // namespace tessera::testing
