// Shared by the platform's input, display and input-injection code; not for other layers.
#pragma once

// Starts SDL's event queue once (no display needed). False when SDL cannot start it.
bool EnsureSdlEvents();
// Shows or hides the system cursor as HideMouse/ShowMouse last asked, once a display exists.
void ApplyCursorVisibility();
// Windows virtual-key code of an SDL key (sym, scancode); 0 for a key without one.
int VirtualKeyFromSdl(int sym, int scancode);
// The SDL key (sym, scancode) that gives virtual-key code vk; false when none does.
bool SdlKeyFromVirtualKey(int vk, int& sym, int& scancode);
// SDL's id of the display's window; 0 without a display.
unsigned DisplayWindowId();
