#pragma once
// The operations every device on the I/O bus answers, and those every
// peripheral answers towards the device it is attached to. A device with
// nothing to do for an operation keeps the do-nothing default. The daisy
// chain's operations are in machine/daisy_chain.h.
#include <cstdint>
#include <memory>

namespace tessera {

// Whether an object that others hold a link to is still open. Device and
// peripheral windows close while other windows keep pointers to them (an
// input peripheral to its owner, a port to its attached peripheral); the
// holders reach them through SafeLink, which turns empty once the object has
// ended its life, so no call ever reaches a closed window. A copy starts a
// life of its own.
class LifeSpan {
public:
    LifeSpan() = default;
    LifeSpan(const LifeSpan&) : LifeSpan() {}
    LifeSpan& operator=(const LifeSpan&) { return *this; }

    // The object is closed: every link to it reads empty from now on.
    void End() { alive_.reset(); }
    std::weak_ptr<const int> Watch() const { return alive_; }

private:
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

// A pointer to a device or peripheral that reads empty once its target has
// closed or been destroyed.
template <class T>
class SafeLink {
public:
    SafeLink() = default;
    SafeLink(T* target) : target_(target) {  // NOLINT: implicit on purpose
        if (target) watch_ = target->Life().Watch();
    }
    T* get() const { return watch_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* target_ = nullptr;
    std::weak_ptr<const int> watch_;
};

class BusDevice {
public:
    virtual ~BusDevice() = default;

    LifeSpan& Life() { return life_; }
    const LifeSpan& Life() const { return life_; }

    // One tick of t time units; the processor passes 2 after every half-step.
    virtual void ClockTick(int /*t*/) {}
    // The byte 0..255 the device drives for an IN from port a.
    virtual int ServiceIORQ_RD(int /*a*/) { return 0; }
    // An OUT of value 0..255 to port a.
    virtual void ServiceIORQ_WR(int /*a*/, int /*value*/) {}

private:
    LifeSpan life_;
};

class Peripheral {
public:
    virtual ~Peripheral() = default;

    LifeSpan& Life() { return life_; }
    const LifeSpan& Life() const { return life_; }

    // A byte 0..255 handed to the peripheral.
    virtual void PortValue(int /*value*/) {}
    // Ticks the peripheral needs before it takes a byte; 0 for input kinds.
    virtual int ReadyDelayValue() const { return 0; }

private:
    LifeSpan life_;
};

}  // namespace tessera
