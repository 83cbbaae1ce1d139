// The display and 2D drawing. Every frame is drawn by the CPU into one logical-size
// frame (0xAARRGGBB) through Placement, the mapping that collision uses too, so a pixel
// is drawn exactly where it collides and looks the same on every video driver. Draws are
// painted when the frame is needed. Flip hands the frame to an SDL texture, which the
// renderer scales and letterboxes.
#include "graphics.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "builtin_font.h"
#include "clock.h"
#include "gl_probe.h"
#include "input.h"
#include "input_internal.h"
#include "painter.h"
#include "placement.h"
#include "raster.h"

namespace {

struct Display {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  std::vector<uint32_t> frame;
  Painter painter;  // paints the queued draws into `frame`
  int periodMs = 16;  // shortest time between paced flips
  bool vsync = true;
  bool paced = false;
  int64_t dueMs = 0;       // when the next paced flip may show, on the unwrapped timeline
  int64_t timelineMs = 0;  // clock readings summed by signed steps, so the 32-bit wrap is harmless
  uint32_t lastMillis = 0;
};

struct DrawState {
  uint8_t r = 255, g = 255, b = 255;
  float alpha = 1.0f;
  // Blended by default, so the soft edges of PNG images look as drawn.
  int blend = ALPHABLEND;
  DrawTransform transform;
  uint32_t clsColor = 0xFF000000u;
};

Display g_display;
DrawState g_state;
std::atomic<unsigned> g_windowId{0};  // read by input injection from any thread

uint8_t Clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Draws wait here, in order, until the frame is needed (Flip, GrabFrame), and are then
// painted together: the frame is the same as if each were painted at once.
std::vector<Stroke> g_pending;
constexpr size_t kMostPending = 4096;  // a loop that never shows its frame stays bounded

void PaintPending() {
  Display& d = g_display;
  if (!d.frame.empty()) d.painter.Paint(g_pending, d.frame.data(), d.width, d.height);
  g_pending.clear();
}

// Queues a draw of a source of w by h pixels at (x, y) under transform t and the current
// colour, alpha and blend; `stroke` says what it shows.
void Queue(Stroke&& stroke, float x, float y, double w, double h, const DrawTransform& t) {
  if (g_display.frame.empty()) return;
  stroke.placement = Placement(x, y, w, h, t);
  const Placement& p = stroke.placement;
  if (p.Empty() || p.right <= 0 || p.bottom <= 0 || p.left >= g_display.width || p.top >= g_display.height) return;
  stroke.blend = g_state.blend;
  stroke.alpha = static_cast<uint8_t>(std::lround(g_state.alpha * 255.0f));
  stroke.r = g_state.r;
  stroke.g = g_state.g;
  stroke.b = g_state.b;
  g_pending.push_back(std::move(stroke));
  if (g_pending.size() >= kMostPending) PaintPending();
}

void CloseDisplay() {
  g_pending.clear();
  Display& d = g_display;
  if (d.texture) SDL_DestroyTexture(d.texture);
  if (d.renderer) SDL_DestroyRenderer(d.renderer);
  if (d.window) SDL_DestroyWindow(d.window);
  const bool hadWindow = d.window != nullptr;
  g_windowId = 0;
  d = Display();
  if (hadWindow) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Sleeps until the next paced flip is due; falls back in step when far behind.
void Pace() {
  Display& d = g_display;
  Clock& clock = CurrentClock();
  const uint32_t now = clock.Millis();
  if (!d.paced) {
    d.paced = true;
    d.lastMillis = now;
    d.dueMs = d.timelineMs + d.periodMs;
    return;
  }
  d.timelineMs += static_cast<int32_t>(now - d.lastMillis);
  d.lastMillis = now;
  const int64_t ahead = d.dueMs - d.timelineMs;
  if (ahead > 0) {
    clock.Sleep(static_cast<int>(ahead));
    const uint32_t after = clock.Millis();
    d.timelineMs += static_cast<int32_t>(after - d.lastMillis);
    d.lastMillis = after;
  } else if (ahead < -d.periodMs) {
    d.dueMs = d.timelineMs;  // a slow frame: do not rush the following ones to catch up
  }
  d.dueMs += d.periodMs;
}

}  // namespace

DrawTransform CurrentTransform() { return g_state.transform; }

unsigned DisplayWindowId() { return g_windowId; }

bool Graphics(int width, int height, int /*depth*/, int /*hz*/, int /*flags*/) {
  if (width <= 0 || height <= 0) return false;
  CloseDisplay();
  if (!EnsureSdlEvents() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  Display& d = g_display;
  d.window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                              SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!d.window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The frame is drawn by the CPU already: a GL renderer that the CPU draws too only adds
  // threads that copy it again, several times the cost of the window's own framebuffer.
  // Starting one merely to learn that costs hundreds of milliseconds, so the display is
  // asked first where it can tell.
  if (!GlCpuDrawnOnDisplay(d.window)) {
    d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (d.renderer && CpuDrawnGl(d.renderer)) {
      SDL_DestroyRenderer(d.renderer);
      d.renderer = nullptr;
    }
  }
  if (!d.renderer) {
    // The window's own framebuffer, not a GL texture behind it, for the same reason.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (d.renderer) {
    SDL_RenderSetLogicalSize(d.renderer, width, height);
    // XRGB, as windows are: the frame's top byte is ignored and the copy to the window
    // needs no conversion.
    d.texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  }
  if (!d.texture) {
    CloseDisplay();
    return false;
  }
  SDL_SetTextureScaleMode(d.texture, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_NONE);
  SDL_RendererInfo info;
  d.vsync = SDL_GetRendererInfo(d.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  // Pacing stays on even with vertical sync: some drivers report it and never wait. Its
  // period is a little shorter than the refresh (16 ms at 60 Hz), so a display that does
  // wait sets the pace and is never missed because of it.
  SDL_DisplayMode mode;
  int refresh = 60;
  if (SDL_GetWindowDisplayMode(d.window, &mode) == 0 && mode.refresh_rate > 0) refresh = mode.refresh_rate;
  d.periodMs = std::max(1, 999 / refresh);
  d.width = width;
  d.height = height;
  d.frame.assign(static_cast<size_t>(width) * height, g_state.clsColor);
  g_windowId = SDL_GetWindowID(d.window);
  ApplyCursorVisibility();
  PollSystem();
  return true;
}

void EndGraphics() { CloseDisplay(); }
bool GraphicsOpen() { return g_display.window != nullptr; }
int GraphicsWidth() { return g_display.width; }
int GraphicsHeight() { return g_display.height; }

void Cls() {
  g_pending.clear();  // all of it would be painted over
  FillPixels(g_display.frame.data(), g_display.frame.size(), g_state.clsColor);
}

void SetClsColor(int r, int g, int b) {
  g_state.clsColor = 0xFF000000u | (Clamp255(r) << 16) | (Clamp255(g) << 8) | Clamp255(b);
}

void Flip(int sync) {
  Display& d = g_display;
  if (d.renderer) {
    const bool wantSync = sync != 0;
    if (wantSync != d.vsync) {
      SDL_RenderSetVSync(d.renderer, wantSync ? 1 : 0);
      d.vsync = wantSync;
    }
    PaintPending();
    SDL_UpdateTexture(d.texture, nullptr, d.frame.data(), d.width * 4);
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);
    SDL_RenderCopy(d.renderer, d.texture, nullptr, nullptr);
    SDL_RenderPresent(d.renderer);
    if (wantSync) Pace();
    else d.paced = false;
  }
  PollSystem();
}

void SetColor(int r, int g, int b) {
  g_state.r = Clamp255(r);
  g_state.g = Clamp255(g);
  g_state.b = Clamp255(b);
}

void GetColor(int& r, int& g, int& b) {
  r = g_state.r;
  g = g_state.g;
  b = g_state.b;
}

void SetAlpha(float alpha) { g_state.alpha = std::isnan(alpha) ? 0.0f : std::max(0.0f, std::min(1.0f, alpha)); }
float GetAlpha() { return g_state.alpha; }

void SetBlend(int mode) {
  if (mode >= MASKBLEND && mode <= SHADEBLEND) g_state.blend = mode;
}
int GetBlend() { return g_state.blend; }

void SetHandle(float x, float y) {
  g_state.transform.handleX = x;
  g_state.transform.handleY = y;
}

void GetHandle(float& x, float& y) {
  x = g_state.transform.handleX;
  y = g_state.transform.handleY;
}

void SetTransform(float rotation, float scaleX, float scaleY) {
  SetRotation(rotation);
  SetScale(scaleX, scaleY);
}
void SetRotation(float rotation) { g_state.transform.rotation = rotation; }
void SetScale(float scaleX, float scaleY) {
  g_state.transform.scaleX = scaleX;
  g_state.transform.scaleY = scaleY;
}

void DrawImage(const TImagePtr& image, float x, float y, int frame) {
  if (!image || frame != 0 || image->width <= 0 || image->height <= 0) return;
  if (image->pixels.size() < static_cast<size_t>(image->width) * image->height * 4) return;
  Stroke s;
  s.kind = Stroke::Kind::Image;
  s.image = image;
  Queue(std::move(s), x, y, image->width, image->height, g_state.transform);
}

void DrawRect(float x, float y, float width, float height) {
  // A rectangle given leftwards or upwards reaches back from its corner, turned and
  // scaled with the rest: the same rectangle with its handle moved by the extent.
  DrawTransform t = g_state.transform;
  if (width < 0) t.handleX -= width, width = -width;
  if (height < 0) t.handleY -= height, height = -height;
  Stroke s;
  s.kind = Stroke::Kind::Rect;
  Queue(std::move(s), x, y, width, height, t);
}

void DrawText(const std::string& text, float x, float y) {
  if (text.empty()) return;
  Stroke s;
  s.kind = Stroke::Kind::Text;
  s.text = text;
  Queue(std::move(s), x, y, static_cast<double>(kFontCellW) * text.size(), kFontCellH, g_state.transform);
}

int TextWidth(const std::string& text) { return kFontCellW * static_cast<int>(text.size()); }
int TextHeight(const std::string& /*text*/) { return kFontCellH; }

bool GrabFrame(std::vector<uint32_t>& pixels, int& width, int& height) {
  if (g_display.frame.empty()) return false;
  PaintPending();
  pixels = g_display.frame;
  width = g_display.width;
  height = g_display.height;
  return true;
}
