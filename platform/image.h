// Images loaded from PNG and pixel-exact collision between them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Pixels (0xAARRGGBB) by their alpha: 0, 255, or between.
enum class Coverage { Transparent, Opaque, Partial };

// Calls f(i, j, coverage) for each longest stretch [i, j) of px[0, n) whose pixels share
// their coverage, left to right.
template <class F>
void ForEachCoverage(const uint32_t* px, int n, F f) {
  constexpr uint32_t kSeen = 0x01000000u, kOpaque = 0xFF000000u;
  for (int i = 0, j; i < n; i = j) {
    const uint32_t p = px[i];
    j = i + 1;
    if (p < kSeen) {
      while (j < n && px[j] < kSeen) ++j;
      f(i, j, Coverage::Transparent);
    } else if (p >= kOpaque) {
      while (j < n && px[j] >= kOpaque) ++j;
      f(i, j, Coverage::Opaque);
    } else {
      while (j < n && px[j] >= kSeen && px[j] < kOpaque) ++j;
      f(i, j, Coverage::Partial);
    }
  }
}

// One single-frame RGBA image, held in memory; the display draws straight from it, so
// images load and collide without a display. Its pixels are fixed when it is made, and
// drawing keeps what it works out from them then.
class TImage {
 public:
  TImage(int w, int h, std::vector<uint8_t> rgba);
  const int width, height;
  const std::vector<uint8_t> pixels;  // width * height * 4 bytes, R G B A, rows top to bottom
  uint8_t Alpha(int x, int y) const { return pixels[(static_cast<size_t>(y) * width + x) * 4 + 3]; }

  // For drawing. The pixels as the frame holds them, 0xAARRGGBB (null when `pixels` is
  // short of width * height * 4 bytes).
  const uint32_t* Argb() const { return argb_.get(); }
  // Pixels [x0, x1) of a row, all opaque or all partly transparent.
  struct Run {
    int x0, x1;
    bool opaque;
  };
  // The runs of row y, left to right; every pixel of the row outside them is fully transparent.
  const Run* RunsBegin(int y) const { return runs_.data() + rowRuns_[y]; }
  const Run* RunsEnd(int y) const { return runs_.data() + rowRuns_[y + 1]; }

 private:
  std::unique_ptr<uint32_t[]> argb_;  // filled at once, so not cleared first
  std::vector<Run> runs_;
  std::vector<size_t> rowRuns_;  // row y's runs are runs_[rowRuns_[y]] up to runs_[rowRuns_[y + 1]]
};
using TImagePtr = std::shared_ptr<TImage>;

// Reads a PNG file (16-bit samples stripped to 8; palette, grey and transparency expanded
// to RGBA). Backslashes in the path are folders; a relative path starts at the working
// directory. Null when the file is missing or unreadable.
TImagePtr LoadImage(const std::string& path, int flags = -1);
// Decodes a PNG held in memory; null when it is not a readable PNG.
TImagePtr LoadImageFromMemory(const uint8_t* data, size_t size);
// Null when the size is not positive or rgba holds fewer than width * height * 4 bytes.
TImagePtr CreateImageFromPixels(int width, int height, const std::vector<uint8_t>& rgba);
int ImageWidth(const TImagePtr& image);
int ImageHeight(const TImagePtr& image);

// Pixel-exact overlap of two images, each placed as it would be drawn under the current
// handle, rotation and scale; a pixel counts where its alpha is above 0. 1 or 0.
// Uses a layer of its own and leaves the collision layers alone.
int ImagesCollide(const TImagePtr& a, int ax, int ay, int aframe,
                  const TImagePtr& b, int bx, int by, int bframe);
// Collision layers are the 32 bits of a mask: layer 1 is the mask 1, layer 2 the mask 2,
// the next the mask 4, and so on. CollideImage tests the image, placed and transformed as it
// would be drawn, against the layers of `testMask`, then writes it with `id` into the layers
// of `writeMask`. The ids of the written images that it hits; empty when none.
std::vector<int> CollideImage(const TImagePtr& image, int x, int y, int frame,
                              uint32_t testMask, uint32_t writeMask, int id = 0);
// Empties the layers of the mask; 0 empties every layer.
void ResetCollisions(uint32_t mask = 0);
