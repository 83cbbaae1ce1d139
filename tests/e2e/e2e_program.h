// One program of the game as a person plays it: on a display of its own, seen through
// screenshots and driven by mouse clicks and key presses.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "x11_display.h"

namespace e2e {

class GameProgram {
 public:
  explicit GameProgram(std::string label) : label_(std::move(label)) {}
  GameProgram(const GameProgram&) = delete;
  GameProgram& operator=(const GameProgram&) = delete;
  ~GameProgram() { Stop(); }

  // Starts a display and the program on it, in workDir (where its image folder is); false
  // (and why in *why) when either did not start.
  bool Start(const std::string& program, const std::string& workDir, std::string* why);
  // Ends the program's process group, then the display.
  void Stop();

  const std::string& Label() const { return label_; }
  ChildProcess& Process() { return program_; }

  // The screen now; false (and why in *why) when it cannot be read.
  bool Shot(ScreenImage& screen, std::string* why = nullptr);
  // Reads the screen until pred holds or ms pass; the last screen read is left in *last.
  bool WaitScreen(const std::function<bool(const ScreenImage&)>& pred, int ms, ScreenImage* last);

  bool Click(int x, int y);
  // A click where the pointer stands.
  bool ClickHere();
  bool MoveMouse(int x, int y);
  // xdotool key names: "Up", "Escape", "BackSpace" ...
  bool Key(const std::string& key, int times = 1);
  bool KeyDown(const std::string& key);
  bool KeyUp(const std::string& key);
  bool Type(const std::string& text);

  // The program's standard output and standard error, for messages.
  std::string Output() const;

 private:
  std::string label_;
  XvfbDisplay display_;
  ChildProcess program_;
};

}  // namespace e2e
