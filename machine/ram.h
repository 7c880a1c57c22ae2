#pragma once
// The main program's simulated 64 KB Z80 memory.
//
// Single bytes are read through Read (or the call operator) and written
// through Write (or Store); the whole memory is replaced by Load, which the
// machine's LoadImage calls for the memory window's Zero and Load, and read
// as one image through Bytes(), which the saves write.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tessera {

class Ram {
public:
    static constexpr int32_t Size = 65536;
    // The whole memory's bytes, from address 0000H on.
    using Image = std::array<uint8_t, Size>;

    // The byte at the low 16 bits of address; any 32-bit address is accepted.
    int Read(int32_t address) const { return bytes_[static_cast<uint32_t>(address) & 0xFFFFu]; }
    int operator()(int32_t address) const { return Read(address); }

    // Stores the low 8 bits of value at the address wrapped to 16 bits, and
    // leaves the caller's address variable wrapped too: the processor hands
    // the same variable on to the memory window's refresh after an indexed
    // store.
    void Write(int32_t& address, int value) {
        address = static_cast<int32_t>(static_cast<uint32_t>(address) & 0xFFFFu);
        bytes_[static_cast<size_t>(address)] = static_cast<uint8_t>(value & 0xFF);
    }
    // For callers whose address is not a variable of their own.
    void Store(int32_t address, int value) { Write(address, value); }

    void Zero() { bytes_.fill(0); }
    void Load(const Image& image) { bytes_ = image; }
    const Image& Bytes() const { return bytes_; }

private:
    Image bytes_{};
};

using RamImage = Ram::Image;

}  // namespace tessera
