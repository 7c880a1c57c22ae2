#pragma once
// The captions that more than one window shows, kept here because every
// window folder may include the frame's windows: the View menu item that
// brings up the memory window (the frame's menu and every child window's),
// the memory window's own caption (the window, and the frame when it brings
// the window up), the Tools menu of the memory, registers, source, listing
// and disassembler windows, and its Toggle breakpoint item in the memory,
// listing and disassembler windows; the program's name (the application's,
// the frame's caption and the message boxes' default caption); and the
// captions of the windows that the frame names when it cannot make them
// (the About box, the disassembler, the rack and the source window: the
// window, and the code that asks the frame for it by its kind); the file
// dialogs' filter of RAM images and segments (the memory window's Load and
// Save, the Save Segment dialog). UTF-8.

namespace tessera::LocalisedTexts {

inline constexpr const char* MemoryViewerMenuText = "&Memóriaszerkesztő";
inline constexpr const char* MemoryWindowCaption = "Memóriaszerkesztő";
inline constexpr const char* ToolsMenuText = "&Eszközök";
inline constexpr const char* ToggleBreakpointMenuText = "&Töréspont";
inline constexpr const char* ProgramName = "Quenmark Tessera";
inline constexpr const char* AboutBoxCaption = "A Tessera névjegye";
inline constexpr const char* DisassemblerWindowCaption = "Visszafordítás";
inline constexpr const char* VirtualMachineWindowCaption = "Virtuális gép";
inline constexpr const char* SourceWindowCaption = "Assembler forrás";
inline constexpr const char* RamImageFilter = "RAM tartalom (*.z80)|*.z80|Minden file (*.*)|*.*";

}  // namespace tessera::LocalisedTexts
