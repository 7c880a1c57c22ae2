#pragma once
// The texts that more than one window shows, each written once; every
// window folder of tessera may include the frame's windows, so each window
// that shows one takes it from here. UTF-8.

namespace tessera::LocalisedTexts {

// The View menu item that brings up the memory window (the frame's menu and
// every child window's) and the memory window's own caption (the window,
// and the frame when it brings the window up).
inline constexpr const char* MemoryViewerMenuText = "&Memóriaszerkesztő";
inline constexpr const char* MemoryWindowCaption = "Memóriaszerkesztő";
// The View menu item that brings up the registers window (the frame's menu
// and every child window's); without its access key, the name under which
// the frame reports the window when it cannot make it.
inline constexpr const char* RegistersMenuText = "&Regiszterek";
// The Tools menu of the memory, registers, source, listing and
// disassembler windows, and its Toggle breakpoint item in the memory,
// listing and disassembler windows.
inline constexpr const char* ToolsMenuText = "&Eszközök";
inline constexpr const char* ToggleBreakpointMenuText = "&Töréspont";
// The program's name: the application's, the frame's caption and the
// message boxes' default caption.
inline constexpr const char* ProgramName = "Quenmark Tessera";
// The captions of windows that the frame names when it cannot make them:
// the window, and the code that asks the frame for it by its kind.
inline constexpr const char* AboutBoxCaption = "A Tessera névjegye";
inline constexpr const char* DisassemblerWindowCaption = "Visszafordítás";
inline constexpr const char* VirtualMachineWindowCaption = "Virtuális gép";
inline constexpr const char* SourceWindowCaption = "Assembler forrás";
// The file dialogs' filter of RAM images and segments: the memory window's
// Load and Save, the Save Segment dialog.
inline constexpr const char* RamImageFilter = "RAM tartalom (*.z80)|*.z80|Minden file (*.*)|*.*";

}  // namespace tessera::LocalisedTexts
