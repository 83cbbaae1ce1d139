/*
 * Starts an Xvfb server, reads its screen back and sends it input. XvfbDisplay::Start learns the
 * display number through a pipe and keeps it as ":N", the form in which ReadScreen and Xdotool
 * take a display. Those two each run a command line tool with a limit of 10 seconds, and
 * ReadScreen passes the tool's raw output to DecodeXwd, which turns it into pixels.
 */
#include "x11_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace {

// Reads four bytes, highest first; the caller makes sure that they lie within b. The cast to
// uint8_t keeps a byte above 0x7F from being sign-extended into the higher bits.
uint32_t Big32(const std::string& b, size_t at) {
  const auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])); };
  return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

}  // namespace

bool XvfbDisplay::Start(int width, int height, int depth, int timeoutMs) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return false;
  }
  // The server writes the number of the display it took on descriptor 3, then a line break.
  SpawnOptions o;
  o.argv = {"Xvfb", "-displayfd", "3", "-screen", "0",
            std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth), "-nolisten", "tcp"};
  o.passFd = fds[1];
  const bool started = server_.Start(o);
  // With the test's own copy of the write end closed, read below meets end of file once the server
  // has gone, instead of waiting out the timeout.
  close(fds[1]);
  if (!started) {
    close(fds[0]);
    error_ = "Xvfb: " + server_.Error();
    return false;
  }
  std::string number;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool done = false;
  while (!done) {
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the time left is worked out anew
    // and ends the loop.
    if (poll(&p, 1, left) <= 0) continue;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    if (c == '\n') done = true;
    else number += c;
  }
  close(fds[0]);
  // Digits without their line break count as a failure, as the number may be cut short: "1" could
  // be the start of "12".
  if (!done || number.empty()) {
    std::string said;
    for (const auto& l : server_.ErrLines()) said += l + "\n";
    error_ = "Xvfb reported no display within " + std::to_string(timeoutMs) + " ms; it said:\n" + said;
    server_.Stop();
    return false;
  }
  name_ = ":" + number;
  return true;
}

bool DecodeXwd(const std::string& b, ScreenImage& screen) {
  // The fixed part of an XWD header is 100 bytes, so this covers all the header reads below.
  if (b.size() < 100) return false;
  const uint32_t headerSize = Big32(b, 0), width = Big32(b, 16), height = Big32(b, 20), byteOrder = Big32(b, 28);
  const uint32_t bpp = Big32(b, 44), stride = Big32(b, 48), ncolors = Big32(b, 76);
  // The pixels follow the header and a colour table of 12 bytes an entry: a header of 104 bytes
  // with 256 colours puts them at 104 + 3072 = 3176.
  const size_t data = headerSize + static_cast<size_t>(ncolors) * 12;
  if (bpp != 32 || width == 0 || height == 0 || b.size() < data + static_cast<size_t>(stride) * height) return false;
  screen.width = static_cast<int>(width);
  screen.height = static_cast<int>(height);
  screen.pixels.assign(static_cast<size_t>(width) * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = data + static_cast<size_t>(y) * stride + x * 4;
      const auto q = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])); };
      // Byte order 0 means lowest byte first: 33 22 11 00 becomes 0x00112233. The mask then drops
      // the top byte, which holds no colour.
      const uint32_t v = byteOrder == 0 ? q(0) | q(1) << 8 | q(2) << 16 | q(3) << 24 : Big32(b, at);
      screen.pixels[static_cast<size_t>(y) * width + x] = v & 0xFFFFFF;
    }
  }
  return true;
}

bool ReadScreen(const std::string& display, ScreenImage& screen, std::string* why) {
  std::string dump;
  const int rc = RunTool({"xwd", "-root", "-silent", "-display", display}, {}, 10000, &dump);
  if (rc != 0) {
    if (why) *why = "xwd on " + display + " gave " + std::to_string(rc);
    return false;
  }
  if (!DecodeXwd(dump, screen)) {
    if (why) *why = "xwd on " + display + " wrote " + std::to_string(dump.size()) + " bytes that are no 32-bit dump";
    return false;
  }
  return true;
}

bool Xdotool(const std::string& display, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunTool(argv, {"DISPLAY=" + display}, 10000) == 0;
}
