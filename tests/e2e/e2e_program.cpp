/*
 * Runs one program on an X display of its own and drives it through xdotool. Start brings the
 * display up first, because the program's environment is taken from it, and Stop ends the two in
 * reverse order. WaitScreen polls screenshots until a condition holds, which lets a caller see
 * that an input has taken effect.
 */
#include "e2e_program.h"

#include <chrono>
#include <thread>

namespace e2e {

bool GameProgram::Start(const std::string& program, const std::string& workDir, std::string* why) {
  if (!display_.Start()) {
    if (why) *why = label_ + ": " + display_.Error();
    return false;
  }
  SpawnOptions o;
  o.argv = {program};
  o.env = display_.Env();
  // SDL has to draw through X11 for the screenshots and xdotool to reach its window; the dummy
  // audio driver lets it run without a sound device.
  o.env.push_back("SDL_VIDEODRIVER=x11");
  o.env.push_back("SDL_AUDIODRIVER=dummy");
  o.cwd = workDir;
  if (!program_.Start(o)) {
    // The display stays up after this failure until Stop or the destructor ends it.
    if (why) *why = label_ + ": " + program_.Error();
    return false;
  }
  return true;
}

void GameProgram::Stop() {
  program_.Stop();
  display_.Stop();
}

bool GameProgram::Shot(ScreenImage& screen, std::string* why) {
  return ReadScreen(display_.Name(), screen, why);
}

bool GameProgram::WaitScreen(const std::function<bool(const ScreenImage&)>& pred, int ms, ScreenImage* last) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  ScreenImage screen;
  for (;;) {
    // A failed read counts as no match and is tried again until the deadline.
    if (Shot(screen) && pred(screen)) {
      if (last) *last = std::move(screen);
      return true;
    }
    // Tested after the read, so the screen is looked at once even when ms is 0.
    if (std::chrono::steady_clock::now() >= end) {
      if (last) *last = std::move(screen);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool GameProgram::Click(int x, int y) {
  return Xdotool(display_.Name(), {"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

bool GameProgram::ClickHere() { return Xdotool(display_.Name(), {"click", "1"}); }

bool GameProgram::MoveMouse(int x, int y) {
  return Xdotool(display_.Name(), {"mousemove", std::to_string(x), std::to_string(y)});
}

bool GameProgram::Key(const std::string& key, int times) {
  return Xdotool(display_.Name(), {"key", "--repeat", std::to_string(times), "--delay", "30", key});
}

bool GameProgram::KeyDown(const std::string& key) { return Xdotool(display_.Name(), {"keydown", key}); }

bool GameProgram::KeyUp(const std::string& key) { return Xdotool(display_.Name(), {"keyup", key}); }

bool GameProgram::Type(const std::string& text) {
  return Xdotool(display_.Name(), {"type", "--delay", "30", text});
}

std::string GameProgram::Output() const {
  std::string s;
  for (const auto& l : program_.OutLines()) s += "  " + l + "\n";
  const auto err = program_.ErrLines();
  if (!err.empty()) {
    s += "  standard error:\n";
    for (const auto& l : err) s += "  " + l + "\n";
  }
  return s;
}

}  // namespace e2e
