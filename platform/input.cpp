// Polled keyboard and mouse state built from SDL's events. The event queue is started on
// first use, without a display, so code that only polls keys (and its tests) works headless.
#include "input.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <mutex>

#include "input_internal.h"

namespace {

constexpr int kKeys = 256;
constexpr int kButtons = 4;  // 1 left, 2 right, 3 middle

struct InputState {
  int keyHits[kKeys] = {};
  bool keyDown[kKeys] = {};
  std::deque<uint8_t> chars;
  int mouseX = 0, mouseY = 0;
  int mouseHits[kButtons] = {};
  bool mouseDown[kButtons] = {};
  bool cursorHidden = false;
};

InputState g_in;

// Keys whose virtual-key code does not follow from the character they type.
struct KeyEntry {
  SDL_Scancode scancode;
  int vk;
};
const KeyEntry kKeyTable[] = {
    {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_TAB, 9}, {SDL_SCANCODE_RETURN, 13}, {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_LSHIFT, 160}, {SDL_SCANCODE_RSHIFT, 161}, {SDL_SCANCODE_LCTRL, 162}, {SDL_SCANCODE_RCTRL, 163},
    {SDL_SCANCODE_LALT, 164}, {SDL_SCANCODE_RALT, 165}, {SDL_SCANCODE_PAUSE, 19}, {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27}, {SDL_SCANCODE_SPACE, 32}, {SDL_SCANCODE_PAGEUP, 33}, {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35}, {SDL_SCANCODE_HOME, 36}, {SDL_SCANCODE_LEFT, 37}, {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39}, {SDL_SCANCODE_DOWN, 40}, {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46}, {SDL_SCANCODE_LGUI, 91}, {SDL_SCANCODE_RGUI, 92}, {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_KP_0, 96}, {SDL_SCANCODE_KP_1, 97}, {SDL_SCANCODE_KP_2, 98}, {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100}, {SDL_SCANCODE_KP_5, 101}, {SDL_SCANCODE_KP_6, 102}, {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104}, {SDL_SCANCODE_KP_9, 105}, {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107}, {SDL_SCANCODE_KP_MINUS, 109}, {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111}, {SDL_SCANCODE_F1, 112}, {SDL_SCANCODE_F2, 113}, {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115}, {SDL_SCANCODE_F5, 116}, {SDL_SCANCODE_F6, 117}, {SDL_SCANCODE_F7, 118},
    {SDL_SCANCODE_F8, 119}, {SDL_SCANCODE_F9, 120}, {SDL_SCANCODE_F10, 121}, {SDL_SCANCODE_F11, 122},
    {SDL_SCANCODE_F12, 123}, {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_SEMICOLON, 186}, {SDL_SCANCODE_EQUALS, 187}, {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189}, {SDL_SCANCODE_PERIOD, 190}, {SDL_SCANCODE_SLASH, 191}, {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_BACKSLASH, 220}, {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

// The codes that stand for either of a pair of modifier keys.
int GenericModifier(int vk) {
  switch (vk) {
    case 160: case 161: return KEY_SHIFT;
    case 162: case 163: return KEY_CONTROL;
    case 164: case 165: return 18;  // Alt
    default: return 0;
  }
}

// The character a key types apart from text input (which SDL gives only for printable ones).
int ControlChar(int vk) {
  switch (vk) {
    case KEY_BACKSPACE: case KEY_TAB: case KEY_ENTER: case KEY_ESCAPE: return vk;
    default: return 0;
  }
}

void PressKey(int vk, bool repeat) {
  if (vk <= 0 || vk >= kKeys) return;
  // The system's auto-repeat types characters again but is not a new press.
  if (!repeat) ++g_in.keyHits[vk];
  g_in.keyDown[vk] = true;
  if (const int generic = GenericModifier(vk)) {
    if (!repeat && !g_in.keyDown[generic]) ++g_in.keyHits[generic];
    g_in.keyDown[generic] = true;
  }
  if (const int c = ControlChar(vk)) g_in.chars.push_back(static_cast<uint8_t>(c));
}

void ReleaseKey(int vk) {
  if (vk <= 0 || vk >= kKeys) return;
  g_in.keyDown[vk] = false;
  if (const int generic = GenericModifier(vk)) {
    const int first = generic == KEY_SHIFT ? 160 : generic == KEY_CONTROL ? 162 : 164;
    g_in.keyDown[generic] = g_in.keyDown[first] || g_in.keyDown[first + 1];
  }
}

// Text input arrives as UTF-8; characters 1 to 255 are kept as one byte each.
void TypeText(const char* utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    unsigned cp;
    int extra;
    if (*p < 0x80) cp = *p, extra = 0;
    else if ((*p & 0xE0) == 0xC0) cp = *p & 0x1F, extra = 1;
    else if ((*p & 0xF0) == 0xE0) cp = *p & 0x0F, extra = 2;
    else if ((*p & 0xF8) == 0xF0) cp = *p & 0x07, extra = 3;
    else { ++p; continue; }
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (*p & 0x3F);
    }
    if (ok && cp >= 1 && cp <= 255) g_in.chars.push_back(static_cast<uint8_t>(cp));
  }
}

// SDL numbers the buttons left 1, middle 2, right 3.
int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

void HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      PressKey(VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode), e.key.repeat != 0);
      break;
    case SDL_KEYUP:
      ReleaseKey(VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode));
      break;
    case SDL_TEXTINPUT:
      TypeText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      g_in.mouseX = e.motion.x;
      g_in.mouseY = e.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      g_in.mouseX = e.button.x;
      g_in.mouseY = e.button.y;
      const int b = ButtonIndex(e.button.button);
      if (!b) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down) ++g_in.mouseHits[b];
      g_in.mouseDown[b] = down;
      break;
    }
    default:
      break;
  }
}

bool ValidKey(int key) { return key > 0 && key < kKeys; }
bool ValidButton(int button) { return button > 0 && button < kButtons; }

}  // namespace

bool EnsureSdlEvents() {
  static std::mutex m;
  static bool started = false;
  std::lock_guard<std::mutex> lock(m);
  if (!started) {
    // SDL would turn SIGINT and SIGTERM into a quit event, which nothing here reads: the
    // program could then no longer be stopped by them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    started = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  }
  return started;
}

void ApplyCursorVisibility() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(g_in.cursorHidden ? SDL_DISABLE : SDL_ENABLE);
}

int VirtualKeyFromSdl(int sym, int scancode) {
  if (sym >= 'a' && sym <= 'z') return sym - 'a' + 'A';
  if (sym >= '0' && sym <= '9') return sym;
  // Other layouts put other characters on these keys; their place decides the code.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return scancode - SDL_SCANCODE_A + 'A';
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return scancode - SDL_SCANCODE_1 + '1';
  if (scancode == SDL_SCANCODE_0) return '0';
  for (const KeyEntry& k : kKeyTable)
    if (k.scancode == scancode) return k.vk;
  return 0;
}

bool SdlKeyFromVirtualKey(int vk, int& sym, int& scancode) {
  if (vk >= 'A' && vk <= 'Z') {
    sym = vk - 'A' + 'a';
    scancode = SDL_SCANCODE_A + (vk - 'A');
    return true;
  }
  if (vk >= '0' && vk <= '9') {
    sym = vk;
    scancode = vk == '0' ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + (vk - '1');
    return true;
  }
  if (vk == KEY_SHIFT) vk = 160;
  if (vk == KEY_CONTROL) vk = 162;
  if (vk == 18) vk = 164;
  for (const KeyEntry& k : kKeyTable) {
    if (k.vk == vk) {
      scancode = k.scancode;
      sym = SDL_SCANCODE_TO_KEYCODE(k.scancode);
      // Keys that type a character carry it as their keycode, as SDL reports them.
      switch (k.scancode) {
        case SDL_SCANCODE_BACKSPACE: sym = SDLK_BACKSPACE; break;
        case SDL_SCANCODE_TAB: sym = SDLK_TAB; break;
        case SDL_SCANCODE_RETURN: sym = SDLK_RETURN; break;
        case SDL_SCANCODE_ESCAPE: sym = SDLK_ESCAPE; break;
        case SDL_SCANCODE_SPACE: sym = SDLK_SPACE; break;
        case SDL_SCANCODE_DELETE: sym = SDLK_DELETE; break;
        default: break;
      }
      return true;
    }
  }
  return false;
}

void PollSystem() {
  if (!EnsureSdlEvents()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

int KeyHit(int key) {
  PollSystem();
  if (!ValidKey(key)) return 0;
  const int n = g_in.keyHits[key];
  g_in.keyHits[key] = 0;
  return n;
}

int KeyDown(int key) {
  PollSystem();
  return ValidKey(key) && g_in.keyDown[key] ? 1 : 0;
}

int GetChar() {
  PollSystem();
  if (g_in.chars.empty()) return 0;
  const int c = g_in.chars.front();
  g_in.chars.pop_front();
  return c;
}

void FlushKeys() {
  PollSystem();
  std::fill(std::begin(g_in.keyHits), std::end(g_in.keyHits), 0);
  g_in.chars.clear();
}

// The position is read as the last handled events left it, without handling more, so that
// a button test never places the cursor tip at a new x with an old y.
int MouseX() { return g_in.mouseX; }

int MouseY() { return g_in.mouseY; }

// Clicks are counted up to the moment of asking: one made while the frame was drawn counts.
int MouseHit(int button) {
  PollSystem();
  if (!ValidButton(button)) return 0;
  const int n = g_in.mouseHits[button];
  g_in.mouseHits[button] = 0;
  return n;
}

int MouseDown(int button) {
  PollSystem();
  return ValidButton(button) && g_in.mouseDown[button] ? 1 : 0;
}

void FlushMouse() {
  PollSystem();
  std::fill(std::begin(g_in.mouseHits), std::end(g_in.mouseHits), 0);
}

void HideMouse() {
  g_in.cursorHidden = true;
  ApplyCursorVisibility();
}

void ShowMouse() {
  g_in.cursorHidden = false;
  ApplyCursorVisibility();
}
