#pragma once
// The captions that more than one window shows, kept here because every
// window folder may include the frame's windows: the View menu item that
// brings up the memory window (the frame's menu and every child window's),
// the memory window's own caption (the window, and the frame when it brings
// the window up), the Tools menu of the memory, registers, source, listing
// and disassembler windows, and its Toggle breakpoint item in the memory,
// listing and disassembler windows. UTF-8.

namespace tessera::LocalisedTexts {

inline constexpr const char* MemoryViewerMenuText = "&Memóriaszerkesztő";
inline constexpr const char* MemoryWindowCaption = "Memóriaszerkesztő";
inline constexpr const char* ToolsMenuText = "&Eszközök";
inline constexpr const char* ToggleBreakpointMenuText = "&Töréspont";

}  // namespace tessera::LocalisedTexts
