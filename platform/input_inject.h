// Test seam: pushes real SDL input events, as the window system would, so that tests drive
// KeyHit, KeyDown, GetChar and the mouse without a keyboard or mouse (and without SDL
// headers). Works with or without a display; thread-safe.
#pragma once
#include <string>

// A key by its virtual-key code (16, 17 and 18 stand for the left Shift, Ctrl and Alt).
// `repeat` marks the system's auto-repeat of a held key. False when vk has no key.
bool InjectKeyDown(int vk, bool repeat = false);
bool InjectKeyUp(int vk);
// Typed text, one byte per character (codes 1 to 255), as the system's text input.
bool InjectText(const std::string& text);
// Pointer position in window pixels (the logical size while the window has that size).
bool InjectMouseMove(int x, int y);
// Button 1 left, 2 right, 3 middle, pressed or released at the current pointer position.
bool InjectMouseButton(int button, bool down);
