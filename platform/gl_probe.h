// Whether OpenGL on the display's window would be drawn by the CPU, in which case the display
// is better shown through the window's own framebuffer. Internal to the platform.
#pragma once

struct SDL_Window;
struct SDL_Renderer;

// True when the window's display offers no direct rendering (an X server without DRI3 and
// DRI2, as Xvfb is): GL there can only be a software rasteriser. Asked of the display in a
// round trip, before any GL driver is started.
bool GlCpuDrawnOnDisplay(SDL_Window* window);
// True for a GL renderer that the CPU draws itself (Mesa's llvmpipe and kin, as in a virtual
// machine), asked of the started renderer.
bool CpuDrawnGl(SDL_Renderer* renderer);
