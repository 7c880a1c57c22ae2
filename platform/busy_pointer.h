#pragma once
// The program's busy indicator: the hourglass over every window of the
// program while an operation works.
//
// How windows use it: an operation that may take a while writes
//     platform::SetBusyPointer();  ...work...  platform::SetDefaultPointer();
// The two are a plain set and reset, not a counting stack: a nested
// operation's reset shows the default pointer again at once, exactly as a
// window's single mouse-pointer property would. Setting it twice and
// resetting once leaves the default pointer.
namespace tessera::platform {

void SetBusyPointer();
void SetDefaultPointer();
// Whether the hourglass is shown now (for tests and for code that restores
// the state it found).
bool BusyPointerShown();

}  // namespace tessera::platform
