#pragma once
// The frame's device tables: the port map, the interrupt daisy chain and the
// collection of open device windows. The tables only hold devices; keeping a
// device's ports and position consistent is the device's own task. Each
// table holds the narrowest kind of device that its users call: the port
// map and the collection hold bus devices (IN, OUT and the clock), the
// chain holds devices of the interrupt chain (request, acknowledge and
// release).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessera {

class BusDevice;         // the operations every device answers (machine/bus_device.h)
class DaisyChainDevice;  // and those of the interrupt chain (machine/daisy_chain.h)

// A device that holds no position in the daisy chain records this value.
inline constexpr int16_t NoPriorityPosition = 257;

// A fixed table of device slots. Indexes outside the table read as empty and
// writes there are ignored, so nothing outside the table is ever touched
// (the processor's interrupt acceptance may ask for the position after the
// last one when no device answers).
template <class Device, int N>
class DeviceTable {
public:
    static constexpr int Size = N;
    Device* operator()(int idx) const { return InRange(idx) ? slots_[static_cast<size_t>(idx)] : nullptr; }
    void Set(int idx, Device* device) {
        if (InRange(idx)) slots_[static_cast<size_t>(idx)] = device;
    }

private:
    static bool InRange(int idx) { return idx >= 0 && idx < N; }
    std::array<Device*, N> slots_{};
};

// Slots 0 to 256; only 0 to 255 are ever filled.
using PortMap = DeviceTable<BusDevice, 257>;
// The interrupt daisy chain's positions, 1 (highest) to DaisyChainPositions.
inline constexpr int DaisyChainPositions = 60;
// Slot 0 stays empty.
using PriorityChain = DeviceTable<DaisyChainDevice, DaisyChainPositions + 1>;

// Every open device window, keyed by the decimal text of ComponentCount when
// it was added, iterated in order of addition.
class ComponentList {
public:
    void Add(const std::string& key, BusDevice* device) {
        entries_.emplace_back(key, device);
        ++changes_;
    }
    void Remove(const std::string& key);
    BusDevice* Find(const std::string& key) const;
    bool empty() const { return entries_.empty(); }
    // A snapshot, so that a device may leave the collection while the
    // caller walks it (a device window can close during a clock tick).
    std::vector<BusDevice*> InOrder() const;
    // The same snapshot into the caller's vector, which keeps its storage
    // from call to call (the processor takes one every half-step).
    void InOrder(std::vector<BusDevice*>& out) const {
        out.clear();
        for (const auto& e : entries_) out.push_back(e.second);
    }
    // Counts the additions and removals so far: a caller that keeps a
    // snapshot takes a new one only when this has moved.
    uint64_t Changes() const { return changes_; }
    // Whether device is still in the collection.
    bool Contains(const BusDevice* device) const {
        for (const auto& e : entries_)
            if (e.second == device) return true;
        return false;
    }

private:
    std::vector<std::pair<std::string, BusDevice*>> entries_;
    uint64_t changes_ = 0;
};

}  // namespace tessera
