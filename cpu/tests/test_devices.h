#pragma once
// Test doubles for the processor's neighbours: a device on the bus and the
// windows that the machine refreshes.
#include <functional>
#include <string>
#include <vector>

#include "machine/bus_device.h"
#include "machine/daisy_chain.h"
#include "machine/machine.h"

namespace tessera::test {

// Records every operation; answers IN with a scripted sequence (the last
// byte repeats) and takes part in the daisy chain as a single channel.
class FakeDevice : public BusDevice, public DaisyChainDevice {
public:
    explicit FakeDevice(std::string name = "", Machine* machine = nullptr) : name(std::move(name)), machine_(machine) {}

    void ClockTick(int t) override {
        ticks.push_back(t);
        if (onTick) onTick();
    }
    int ServiceIORQ_RD(int a) override {
        reads.push_back(a);
        if (answers.empty()) return 0;
        const int v = answers.front();
        if (answers.size() > 1) answers.erase(answers.begin());
        return v;
    }
    void ServiceIORQ_WR(int a, int value) override { writes.push_back({a, value}); }

    // Raises a request: pending, and the processor's line when the device's
    // chain input is enabled.
    void Raise() {
        pending = true;
        if (machine_) machine_->ChainChanged();
    }
    bool INTPending() const override { return pending; }
    int DeviceVector() override {
        ++acknowledged;
        pending = false;
        underService = true;
        return vector;
    }
    bool INTUnderService() const override { return underService; }
    void ReleaseINT() override {
        ++released;
        underService = false;
        if (machine_) machine_->ChainChanged();
    }

    std::string name;
    std::vector<int> ticks;
    std::vector<int> reads;
    std::vector<std::pair<int, int>> writes;
    std::vector<int> answers;
    std::function<void()> onTick;
    bool pending = false;
    bool underService = false;
    int vector = 0;
    int acknowledged = 0;
    int released = 0;

private:
    Machine* machine_;
};

// Leaves the processor's line up with no device of the chain asking: a
// device raised it and then left Priority without a word, which no device of
// the rack does. The processor still copes with such a line.
inline void LeaveLineUpWithNoDeviceAsking(Machine& machine) {
    FakeDevice gone("", &machine);
    machine.Priority.Set(1, &gone);
    gone.Raise();
    machine.Priority.Set(1, nullptr);
}

}  // namespace tessera::test
