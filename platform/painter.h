// Painting a frame's queued draws at once. Internal to the platform.
#pragma once
#include <cstdint>
#include <vector>

#include "raster.h"

// Paints queued draws into a frame. It keeps its working space from one frame to the next,
// so a warm frame allocates nothing; one painter serves one frame at a time.
class Painter {
 public:
  // Paints the strokes, in their order, into a frame of width by height pixels (0xAARRGGBB,
  // row by row): the frame that painting each one at once gives.
  void Paint(const std::vector<Stroke>& strokes, uint32_t* frame, int width, int height);

 private:
  void PaintVisible(const std::vector<Stroke>& strokes, uint32_t* frame, int width, int height);

  std::vector<uint64_t> hidden_;      // one bit per frame pixel: a later stroke hides it
  std::vector<Stretch> rest_;         // what each stroke paints over what lies below
  std::vector<size_t> first_, last_;  // stroke k's rest: rest_[first_[k]] up to rest_[last_[k]]
};
