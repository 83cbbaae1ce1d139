// Shared set-up of the screen tests: the program just after its start-up on a headless
// display, with a fake clock, a recording network, and input fed to the screens frame by
// frame through SDL's event queue.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "clock.h"
#include "graphics.h"
#include "image.h"
#include "input.h"
#include "input_inject.h"
#include "menus.h"
#include "net_recorder.h"
#include "screen_state.h"
#include "startup.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&clock);
    SetGameNet(&net);
    ASSERT_TRUE(StartUp());
    MoveTo(1010, 5);  // over nothing
    FlushKeys();
    FlushMouse();
    SetMenuFrameHook([this] { FrameShown(); });
  }
  void TearDown() override {
    SetMenuFrameHook({});
    FlushKeys();
    FlushMouse();
    SetGameNet(nullptr);
    SetClock(nullptr);
  }

  // Input for the frames to come: the first step runs after the next frame is shown, and
  // so on, one step a frame.
  void AfterFrames(std::vector<std::function<void()>> steps) {
    for (auto& s : steps) script.push_back(std::move(s));
  }

  // The mouse readers see only handled events; these are handled at once, as the flip
  // that ended the frame before would have handled them.
  static void MoveTo(int x, int y) {
    ASSERT_TRUE(InjectMouseMove(x, y));
    PollSystem();
  }
  static void Click(int x, int y) {
    MoveTo(x, y);
    ASSERT_TRUE(InjectMouseButton(1, true));
    ASSERT_TRUE(InjectMouseButton(1, false));
    PollSystem();
  }
  static void Click(std::pair<int, int> at) { Click(at.first, at.second); }
  static void PressKey(int vk) {
    ASSERT_TRUE(InjectKeyDown(vk));
    ASSERT_TRUE(InjectKeyUp(vk));
  }

  // A mouse position from which the cursor tip covers an opaque pixel of the image placed
  // at (x, y): its middle, which every button has opaque.
  static std::pair<int, int> On(const TImagePtr& image, int x, int y) {
    EXPECT_GT(image->Alpha(image->width / 2, image->height / 2), 0);
    return {x + image->width / 2, y + image->height / 2};
  }
  // A mouse position inside the image's box from which the tip covers none of its opaque
  // pixels: a transparent spot of the button.
  static std::pair<int, int> OnTransparent(const TImagePtr& image, int x, int y) {
    for (int py = 0; py < image->height; ++py) {
      for (int px = 0; px < image->width; ++px) {
        if (TipClear(image, px, py)) return {x + px, y + py};
      }
    }
    ADD_FAILURE() << "no transparent spot on the button";
    return {x, y};
  }

  // The displayed frame's pixel at (x, y) as 0xRRGGBB.
  static uint32_t At(int x, int y) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(GrabFrame(px, w, h));
    return px[static_cast<size_t>(y) * w + x] & 0xFFFFFFu;
  }
  // An image's own colour at (x, y) as 0xRRGGBB.
  static uint32_t ColourOf(const TImagePtr& image, int x, int y) {
    const uint8_t* p = &image->pixels[(static_cast<size_t>(y) * image->width + x) * 4];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }

  FakeClock clock{5000};
  RecordingNet net;
  std::deque<std::function<void()>> script;
  int shown = 0;  // frames shown by EndMenuFrame

 private:
  static bool TipClear(const TImagePtr& image, int px, int py) {
    for (int ty = 0; ty < Screens.EgerHegyImage->height; ++ty) {
      for (int tx = 0; tx < Screens.EgerHegyImage->width; ++tx) {
        if (Screens.EgerHegyImage->Alpha(tx, ty) == 0) continue;
        const int ix = px + tx, iy = py + ty;
        if (ix < image->width && iy < image->height && image->Alpha(ix, iy) > 0) return false;
      }
    }
    return true;
  }

  void FrameShown() {
    ++shown;
    if (!script.empty()) {
      auto step = std::move(script.front());
      script.pop_front();
      step();
      return;
    }
    // A screen that should have ended keeps looping: stop it rather than hang the test.
    if (++idle > 300) throw std::runtime_error("the screen is still running after its input ran out");
  }
  int idle = 0;
};
