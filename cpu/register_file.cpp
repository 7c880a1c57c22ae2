/*
 * Single-flag writes reach F through one helper, and the two P/V setters also record whether the
 * flag last meant overflow or parity.
 */
#include "cpu/register_file.h"

#include <utility>

namespace tessera {

void RegisterFile::WriteFlag(int bit, bool v) {
    const int f = (*this)[Register::F];
    // Clearing C in FFH leaves D6H, since bits 5 and 3 go with it.
    Set(Register::F, v ? (f | bit) : (f & ~ClearedWith(bit)));
}

void RegisterFile::SetOverflowFlag(bool v) {
    WriteFlag(kFlagPV, v);
    SetPVLetter('V');
}

void RegisterFile::SetParityFlag(int32_t value) {
    WriteFlag(kFlagPV, EvenParity(value));
    SetPVLetter('P');
}

void RegisterFile::ExchangePVLetters() {
    // Only the letters move here; F and F' keep their values.
    std::swap(pvLetter_, pvLetterAlternate_);
    changed_ |= StateChanges::Mark(Shown::PVLetter) | StateChanges::Mark(Shown::PVLetterAlternate);
}

void RegisterFile::ResetPVLetters() {
    pvLetter_ = 'V';
    pvLetterAlternate_ = 'V';
    changed_ |= StateChanges::Mark(Shown::PVLetter) | StateChanges::Mark(Shown::PVLetterAlternate);
}

}  // namespace tessera
