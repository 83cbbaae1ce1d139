// The display on a real X server (Xvfb) of 1024 by 768, as the end-to-end tests see it:
// logical coordinates are screen coordinates, both for what is drawn (read back from the
// screen) and for where the pointer is (moved and clicked by xdotool); the frame is shown
// without starting a GL driver, which could only be drawn by the CPU there. Skipped where
// Xvfb, xdotool or xwd is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "graphics.h"
#include "input.h"
#include "input_internal.h"

namespace {

bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A private X server; its display number comes back through a pipe (-displayfd).
class Xvfb {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) return false;
    // Read through the line's end: the server writes it in pieces and stops when the pipe
    // closes before it is done.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The root window through xwd, as 0xRRGGBB; empty when it cannot be read.
std::vector<uint32_t> Screenshot(const std::string& display, int& w, int& h) {
  std::vector<uint8_t> b;
  FILE* p = popen(("xwd -root -silent -display " + display).c_str(), "r");
  if (!p) return {};
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) b.insert(b.end(), buf, buf + n);
  pclose(p);
  if (b.size() < 100) return {};
  const uint32_t headerSize = Big32(b, 0), width = Big32(b, 16), height = Big32(b, 20), byteOrder = Big32(b, 28);
  const uint32_t bpp = Big32(b, 44), stride = Big32(b, 48), ncolors = Big32(b, 76);
  const size_t data = headerSize + size_t(ncolors) * 12;
  if (bpp != 32 || b.size() < data + size_t(stride) * height) return {};
  std::vector<uint32_t> px(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* q = &b[data + size_t(y) * stride + x * 4];
      const uint32_t v = byteOrder == 0 ? uint32_t(q[0]) | q[1] << 8 | q[2] << 16 | uint32_t(q[3]) << 24 : Big32(b, q - b.data());
      px[size_t(y) * width + x] = v & 0xFFFFFF;
    }
  }
  w = int(width);
  h = int(height);
  return px;
}

TEST(GraphicsOnX11, LogicalCoordinatesAreScreenCoordinates) {
  if (!Have("Xvfb") || !Have("xdotool") || !Have("xwd")) GTEST_SKIP() << "needs Xvfb, xdotool and xwd";
  Xvfb server;
  ASSERT_TRUE(server.Start());
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_TRUE(Graphics(1024, 768, 16, 0, 0)) << SDL_GetError() << " on " << server.display();

  // Xvfb offers no direct rendering, so GL there would be drawn by the CPU: the display
  // shows the frame through the window's framebuffer and never starts a GL driver.
  SDL_RendererInfo info{};
  ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(SDL_GetWindowFromID(DisplayWindowId())), &info), 0);
  EXPECT_STREQ(info.name, "software");
  std::ifstream maps("/proc/self/maps");
  std::string glMapped;
  for (std::string line; std::getline(maps, line);)
    for (const char* gl : {"libGL", "libEGL", "_dri.so", "libLLVM"})
      if (line.find(gl) != std::string::npos) glMapped += line + "\n";
  EXPECT_EQ(glMapped, "");

  Cls();
  SetColor(255, 0, 0);
  DrawRect(100, 200, 10, 5);
  SetColor(0, 0, 255);
  DrawRect(1023, 767, 1, 1);
  Flip(-1);
  Flip(-1);  // the server may take a moment to show the first frame of a new window

  int w = 0, h = 0;
  const std::vector<uint32_t> screen = Screenshot(server.display(), w, h);
  ASSERT_EQ(w, 1024);
  ASSERT_EQ(h, 768);
  const auto at = [&](int x, int y) { return screen[size_t(y) * w + x]; };
  EXPECT_EQ(at(100, 200), 0xFF0000u);
  EXPECT_EQ(at(109, 204), 0xFF0000u);
  EXPECT_EQ(at(110, 204), 0x000000u);
  EXPECT_EQ(at(109, 205), 0x000000u);
  EXPECT_EQ(at(99, 200), 0x000000u);
  EXPECT_EQ(at(1023, 767), 0x0000FFu);

  const std::string xdotool = "DISPLAY=" + server.display() + " xdotool ";
  ASSERT_EQ(std::system((xdotool + "mousemove 300 400 click 1").c_str()), 0);
  int hits = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (hits == 0 && std::chrono::steady_clock::now() < give_up) {
    Flip(-1);
    hits = MouseHit(1);
  }
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(MouseX(), 300);
  EXPECT_EQ(MouseY(), 400);

  ASSERT_EQ(std::system((xdotool + "key Escape").c_str()), 0);
  int escapes = 0;
  const auto give_up_key = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (escapes == 0 && std::chrono::steady_clock::now() < give_up_key) {
    Flip(-1);
    escapes = KeyHit(KEY_ESCAPE);
  }
  EXPECT_EQ(escapes, 1);
  EXPECT_EQ(GetChar(), 27);

  // Typed text arrives through the system's text input, one character at a time.
  ASSERT_EQ(std::system((xdotool + "type 10.a").c_str()), 0);
  std::string typed;
  const auto give_up_text = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (typed.size() < 4 && std::chrono::steady_clock::now() < give_up_text) {
    Flip(-1);
    for (int c; (c = GetChar()) != 0;) typed += char(c);
  }
  EXPECT_EQ(typed, "10.a");
  EXPECT_EQ(KeyHit('A'), 1);
  EndGraphics();
}

}  // namespace
