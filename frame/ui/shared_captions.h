#pragma once
// The captions that more than one of the frame's windows show: the View
// menu item that brings up the memory window (the frame's menu and every
// child window's) and the memory window's own caption (the window, and the
// frame when it brings the window up). UTF-8.

namespace tessera::LocalisedTexts {

inline constexpr const char* MemoryViewerMenuText = "&Memóriaszerkesztő";
inline constexpr const char* MemoryWindowCaption = "Memóriaszerkesztő";

}  // namespace tessera::LocalisedTexts
