#pragma once
// Test programs and data put into memory byte by byte, shared by every test
// that builds a memory image by hand (test files are compiled together in
// batches, so a helper that two files both need lives here once).
//
//   Poke(machine.RAM, 0x0000, {0x3E, 0x42, 0xD3, 0x20});  // LD A,42H / OUT (20H),A
#include <cstdint>
#include <vector>

#include "machine/ram.h"

namespace tessera {

// Stores bytes from address on; addresses wrap like the memory's own. The
// machine's listeners are not told.
inline void Poke(Ram& ram, int32_t address, const std::vector<int>& bytes) {
    for (int b : bytes) ram.Store(address++, b);
}

}  // namespace tessera
