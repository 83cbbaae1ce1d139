// A private X server for a test (Xvfb on the first free display number, which the server
// reports itself), what its screen shows read back through xwd, and input sent through xdotool.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "child_process.h"

class XvfbDisplay {
 public:
  // Starts a server of width x height x depth; false (and why in Error()) when it did not
  // report its display within timeoutMs.
  bool Start(int width = 1024, int height = 768, int depth = 24, int timeoutMs = 15000);
  void Stop() { server_.Stop(); }
  // ":N", or "" before Start.
  const std::string& Name() const { return name_; }
  const std::string& Error() const { return error_; }
  // The environment a program needs to draw on this display.
  std::vector<std::string> Env() const { return {"DISPLAY=" + name_}; }

 private:
  ChildProcess server_;
  std::string name_;
  std::string error_;
};

// One screenshot: pixels as 0xRRGGBB, row by row from the top.
struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  bool Empty() const { return pixels.empty(); }
  // The pixel at (x, y); 0 outside the screen.
  uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(y) * width + x];
  }
};

// The root window of the display through xwd; false (and why in *why) when it cannot be read.
bool ReadScreen(const std::string& display, ScreenImage& screen, std::string* why = nullptr);
// Decodes an xwd dump of 32 bits a pixel; false when it is not one.
bool DecodeXwd(const std::string& dump, ScreenImage& screen);

// Runs xdotool on the display with these arguments; true when it succeeded.
bool Xdotool(const std::string& display, const std::vector<std::string>& args);
