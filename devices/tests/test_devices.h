#pragma once
// A minimal interrupting device for the chain tests: channels and lamps as
// given, vector 40H + 2 * channel.
#include <memory>

#include "devices/interrupting_device.h"

namespace tessera::testing {

class ChainDevice : public InterruptingDevice {
public:
    explicit ChainDevice(Machine& machine, int channels = 4, int lamps = 4)
        : InterruptingDevice(machine, channels, lamps) {}
    // What a device's command does when it takes back a channel's request.
    using InterruptingDevice::WithdrawRequest;

protected:
    int ChannelVector(int c) const override { return 0x40 + 2 * c; }
};

inline std::shared_ptr<ChainDevice> LoadedChainDevice(Machine& machine, int channels = 4) {
    auto device = std::make_shared<ChainDevice>(machine, channels, channels);
    device->Load();
    return device;
}

}  // namespace tessera::testing
