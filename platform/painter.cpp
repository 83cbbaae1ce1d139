// Where draws pile up (the title animation lays a thousand pieces over one another), most of
// their pixels are hidden by later draws that paint over them whatever lies below. Such a
// frame is painted from the last draw back to the first, with one bit per frame pixel for
// what is hidden already, so each pixel that no earlier draw can show is painted once.
#include "painter.h"

#include <algorithm>

namespace {

// Calls f(py, x0, x1) for the covered pixels of each row that lie in the frame.
template <class F>
void ForEachSpanInFrame(const Stroke& s, int width, int height, F f) {
  const Placement& p = s.placement;
  p.ForEachSpan(std::max(p.top, 0), std::min(p.bottom, height), [&](int py, int x0, int x1) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width);
    if (x0 < x1) f(py, x0, x1);
  });
}

void PaintAll(const std::vector<Stroke>& strokes, uint32_t* frame, int width, int height) {
  for (const Stroke& s : strokes) {
    ForEachSpanInFrame(s, width, height, [&](int py, int x0, int x1) {
      PaintSpan(s, frame + static_cast<size_t>(py) * width, py, x0, x1);
    });
  }
}

// The first pixel in [x, end) whose bit is `Set`, or end.
template <bool Set>
int NextWith(const uint64_t* bits, int x, int end) {
  while (x < end) {
    const uint64_t word = (Set ? bits[x >> 6] : ~bits[x >> 6]) >> (x & 63);
    if (word) return std::min(end, x + __builtin_ctzll(word));
    x = (x | 63) + 1;
  }
  return end;
}

}  // namespace

// From the last stroke back to the first, each paints its pixels that nothing later hides
// and that come out the same whatever lies below, and hides them from the strokes before
// it; then, from the first to the last, each paints the rest of what it may change over
// what lies below.
void Painter::PaintVisible(const std::vector<Stroke>& strokes, uint32_t* frame, int width, int height) {
  const size_t words = (static_cast<size_t>(width) + 63) / 64;
  hidden_.assign(words * height, 0);
  rest_.clear();
  first_.resize(strokes.size());
  last_.resize(strokes.size());
  for (size_t k = strokes.size(); k-- > 0;) {
    const Stroke& s = strokes[k];
    first_[k] = rest_.size();
    ForEachSpanInFrame(s, width, height, [&](int py, int x0, int x1) {
      uint64_t* row = hidden_.data() + words * py;
      uint32_t* pixels = frame + static_cast<size_t>(py) * width;
      for (int x = NextWith<false>(row, x0, x1); x < x1;) {
        const int end = NextWith<true>(row, x, x1);
        PaintHiding(s, pixels, row, py, x, end, rest_);
        x = NextWith<false>(row, end, x1);
      }
    });
    last_[k] = rest_.size();
  }
  for (size_t k = 0; k < strokes.size(); ++k)
    for (size_t i = first_[k]; i < last_[k]; ++i) {
      const Stretch& v = rest_[i];
      PaintSpan(strokes[k], frame + static_cast<size_t>(v.y) * width, v.y, v.x0, v.x1);
    }
}

void Painter::Paint(const std::vector<Stroke>& strokes, uint32_t* frame, int width, int height) {
  // Finding hidden pixels costs a pass over every draw's rows; it pays where the draws
  // cover the frame several times over, not in a frame of side-by-side boards.
  int64_t area = 0;
  for (const Stroke& s : strokes) {
    const Placement& p = s.placement;
    area += int64_t(std::min(p.right, width) - std::max(p.left, 0)) * (std::min(p.bottom, height) - std::max(p.top, 0));
  }
  if (area > 2 * int64_t(width) * height) PaintVisible(strokes, frame, width, height);
  else PaintAll(strokes, frame, width, height);
}
