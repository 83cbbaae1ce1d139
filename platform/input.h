// Keyboard and mouse, polled. Key codes are Windows virtual-key codes
// (8 Backspace, 13 Enter, 27 Escape, 32 Space, 37 to 40 the arrows, 48 to 57 digits,
// 65 to 90 letters, 112 onwards F1...). Every query but MouseX and MouseY first handles
// pending window events; those two report the position the handled events left.
#pragma once

enum VirtualKey {
  KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_SHIFT = 16, KEY_CONTROL = 17,
  KEY_ESCAPE = 27, KEY_SPACE = 32, KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40,
  KEY_P = 80
};

// Presses of the key since its last query (the system's auto-repeat does not count).
int KeyHit(int key);
// 1 while the key is held.
int KeyDown(int key);
// The next typed character (1 to 255; 8 Backspace, 13 Enter, 27 Escape), 0 when none.
int GetChar();
// Drops pending presses and typed characters.
void FlushKeys();

// Mouse position in logical display coordinates, as of the last handled events.
int MouseX();
int MouseY();
// Clicks of button 1 (left), 2 (right) or 3 (middle) since its last query.
int MouseHit(int button);
int MouseDown(int button);
void FlushMouse();
void HideMouse();
void ShowMouse();

// Handles pending window events (Flip and every query above call it).
void PollSystem();
