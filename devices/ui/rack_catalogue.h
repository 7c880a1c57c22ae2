#pragma once
// The rack's catalogue: the device windows that the rack's buttons make.
// Each device window's .cpp registers its row with a static object, as the
// frame's windows and the peripheral windows do:
//
//     const tessera::RackRegistration registration{
//         tessera::RackDevice::Latch,
//         {"&LATCH", "Latch", [](tessera::Machine& m, tessera::platform::MdiFrame&) { return new LatchObject(m); }}};
//
// The rack copies the catalogue when it is made and shows one button per
// row, in the order of RackDevice; a test replaces a factory on its own
// rack only (frmVirtualMachine::SetDeviceFactory). A new device is its
// model's files (devices/) and its window's (devices/ui/), its value here,
// and a line in each of the two folders' build lists.
#include <functional>

#include "catalogue/catalogue.h"

namespace tessera {

struct Machine;
class DeviceWindow;
namespace platform {
class MdiFrame;
}

// The rack's devices, in the order of its buttons from left to right.
enum class RackDevice { CTC, PIO, DART, Latch };

// A new device window over the machine; frame is the MDI area in which it
// opens its own windows (its peripherals).
using DeviceWindowFactory = std::function<DeviceWindow*(Machine&, platform::MdiFrame&)>;

struct RackRow {
    // The rack button's caption ("&CTC").
    const char* button = nullptr;
    // The device window's caption ("CTC"); it also names the device in
    // the report of a row without a factory.
    const char* name = nullptr;
    // The device window's factory. Every registered row has one; a row
    // without one ("not built": the rack reports it when its button is
    // pressed) is a state that only tests make, with SetDeviceFactory.
    DeviceWindowFactory make;
};

using RackCatalogue = Catalogue<RackDevice, RackRow>;
using RackRegistration = RackCatalogue::Registration;

}  // namespace tessera
