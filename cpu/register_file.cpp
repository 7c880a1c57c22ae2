#include "cpu/register_file.h"

namespace tessera {

void RegisterFile::WriteFlag(int bit, bool v) { SetF(v ? (f_ | bit) : (f_ & ~ClearedWith(bit))); }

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
