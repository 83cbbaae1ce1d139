/*
 * Turns virtual-key codes, text and mouse actions into SDL events on SDL's own queue. Each
 * function zeroes an event, fills in its fields and reports failure when Push does. Moves leave
 * their position in shared atomics that later button events read, so a click at a given point
 * needs a move there first.
 */
#include "input_inject.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

#include "input_internal.h"

namespace {

// Events carry the window's id when there is one, so SDL maps their positions to the
// logical size as it does for real input.
Uint32 WindowId() { return DisplayWindowId(); }

// SDL_PushEvent gives 0 for an event that a filter dropped and a negative value on error, so both
// count as failure.
bool Push(SDL_Event& e) { return EnsureSdlEvents() && SDL_PushEvent(&e) == 1; }

bool PushKey(Uint32 type, int vk, bool repeat) {
  int sym, scancode;
  if (!SdlKeyFromVirtualKey(vk, sym, scancode)) return false;
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.key.windowID = WindowId();
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  return Push(e);
}

std::atomic<int> g_pointerX{0}, g_pointerY{0};

}  // namespace

bool InjectKeyDown(int vk, bool repeat) { return PushKey(SDL_KEYDOWN, vk, repeat); }
bool InjectKeyUp(int vk) { return PushKey(SDL_KEYUP, vk, false); }

bool InjectText(const std::string& text) {
  // One event per character keeps every event within SDL's text size.
  for (unsigned char c : text) {
    // A zero byte would end the event's text at once, leaving it empty.
    if (c == 0) continue;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId();
    if (c < 0x80) {
      e.text.text[0] = static_cast<char>(c);
    } else {
      // Codes from 128 up take two UTF-8 bytes: 0xE9 becomes 0xC3 0xA9, ended by the zeroed
      // buffer.
      e.text.text[0] = static_cast<char>(0xC0 | (c >> 6));
      e.text.text[1] = static_cast<char>(0x80 | (c & 0x3F));
    }
    // Characters pushed before the failure stay queued.
    if (!Push(e)) return false;
  }
  return true;
}

bool InjectMouseMove(int x, int y) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = WindowId();
  e.motion.x = x;
  e.motion.y = y;
  // Stored before the push, so later clicks use this position even if the push fails.
  g_pointerX = x;
  g_pointerY = y;
  return Push(e);
}

bool InjectMouseButton(int button, bool down) {
  static const Uint8 kSdlButton[] = {0, SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
  if (button < 1 || button > 3) return false;
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = WindowId();
  e.button.button = kSdlButton[button];
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = g_pointerX;
  e.button.y = g_pointerY;
  return Push(e);
}
