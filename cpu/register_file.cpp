#include "cpu/register_file.h"

namespace tessera {

namespace {
// What clearing a flag clears with it: C, N and P/V also bits 5 and 3,
// H also bit 5, S and Z only themselves.
constexpr int ClearMask(int bit) {
    switch (bit) {
    case kFlagC:
    case kFlagN:
    case kFlagPV: return bit | 0x28;
    case kFlagH: return bit | 0x20;
    default: return bit;
    }
}
}  // namespace

void RegisterFile::WriteFlag(int bit, bool v) { SetF(v ? (f_ | bit) : (f_ & ~ClearMask(bit))); }

void RegisterFile::SetOverflowFlag(bool v) {
    WriteFlag(kFlagPV, v);
    SetPVLetter('V');
}

void RegisterFile::SetParityFlag(int32_t value) {
    WriteFlag(kFlagPV, EvenParity(value));
    SetPVLetter('P');
}

void RegisterFile::ExchangePVLetters() {
    const char t = pvLetter_;
    pvLetter_ = pvLetterAlternate_;
    pvLetterAlternate_ = t;
    if (observer_) {
        observer_->PVLetterWritten(false);
        observer_->PVLetterWritten(true);
    }
}

void RegisterFile::ResetPVLetters() {
    pvLetter_ = 'V';
    pvLetterAlternate_ = 'V';
    if (observer_) {
        observer_->PVLetterWritten(false);
        observer_->PVLetterWritten(true);
    }
}

}  // namespace tessera
