#include "placement.h"

#include <algorithm>
#include <cmath>

namespace {

// Far enough off screen for any placement the game makes; keeps the pixel loops bounded.
constexpr double kLimit = 1 << 18;
// The largest source extent whose fixed-point form fits (a text of millions of characters).
constexpr double kMaxExtent = 1 << 28;

int ClampToInt(double v) { return static_cast<int>(std::max(-kLimit, std::min(kLimit, v))); }

// Quarter turns are exact, so a turned image keeps its straight edges on whole pixels.
void SinCos(float degrees, double& s, double& c) {
  double d = std::fmod(static_cast<double>(degrees), 360.0);
  if (d < 0) d += 360.0;
  if (d == 0.0) { s = 0; c = 1; }
  else if (d == 90.0) { s = 1; c = 0; }
  else if (d == 180.0) { s = 0; c = -1; }
  else if (d == 270.0) { s = -1; c = 0; }
  else {
    const double r = d * 3.14159265358979323846 / 180.0;
    s = std::sin(r);
    c = std::cos(r);
  }
}

// Division rounded up, for a divisor above 0.
int64_t CeilDiv(int64_t a, int64_t b) { return a / b + (a % b != 0 && a > 0); }

// The whole numbers px with 0 <= a * px + b < limit, as [lo, hi) (lo >= hi when none).
// The operands stay far below the limits of int64_t (see the bounds of the constructor).
void SolveRange(int64_t a, int64_t b, int64_t limit, int64_t& lo, int64_t& hi) {
  if (a == 0) {
    const bool inside = b >= 0 && b < limit;
    lo = inside ? -static_cast<int64_t>(kLimit) : 1;
    hi = inside ? static_cast<int64_t>(kLimit) : 0;
  } else if (a > 0) {
    lo = CeilDiv(-b, a);
    hi = FloorDiv(limit - 1 - b, a) + 1;
  } else {
    lo = CeilDiv(b - (limit - 1), -a);
    hi = FloorDiv(b, -a) + 1;
  }
}

}  // namespace

Placement::Placement(double x, double y, double w, double h, const DrawTransform& t) {
  const double sx = t.scaleX, sy = t.scaleY, hx = t.handleX, hy = t.handleY;
  if (!(w > 0) || !(h > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(hx) ||
      !std::isfinite(hy) || !std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0 ||
      !std::isfinite(t.rotation) || w > kMaxExtent || h > kMaxExtent)
    return;  // stays empty

  double s, c;
  SinCos(t.rotation, s, c);
  if (s == 0 && c == 1 && sx == 1 && sy == 1) {
    // Pixel centres X = px + 0.5 with 0 <= X - x + hx < w.
    unscaled_ = true;
    left = ClampToInt(std::ceil(x - hx - 0.5));
    right = ClampToInt(std::ceil(x - hx - 0.5 + w));
    top = ClampToInt(std::ceil(y - hy - 0.5));
    bottom = ClampToInt(std::ceil(y - hy - 0.5 + h));
    return;
  }

  // Forward: dest = (x, y) + R * S * (src - handle). Back: src = handle + S^-1 * R^T * (dest - (x, y)),
  // taken at pixel centres (px + 0.5, py + 0.5).
  const double ux = c / sx, uy = s / sx, vx = -s / sy, vy = c / sy;
  const double u0 = hx - (c * x + s * y) / sx + 0.5 * (ux + uy);
  const double v0 = hy - (-s * x + c * y) / sy + 0.5 * (vx + vy);
  // Beyond these the fixed-point sums could overflow: such an image is a speck (scaled
  // below 1/1024) or lies far away.
  constexpr double kMaxStep = 1 << 10, kMaxBase = 1 << 27;
  if (std::fabs(ux) > kMaxStep || std::fabs(uy) > kMaxStep || std::fabs(vx) > kMaxStep ||
      std::fabs(vy) > kMaxStep || std::fabs(u0) > kMaxBase || std::fabs(v0) > kMaxBase)
    return;
  const double one = static_cast<double>(int64_t(1) << kFraction);
  // A pixel centre that falls exactly on a texel edge belongs to the texel after it (so a
  // 2.5 times stretch gives rows of 2, 3, 2, 3 ... pixels). Steps such as 1 / 2.5 are not
  // exact in binary; a nudge far above their rounding keeps such edges where they belong.
  const int64_t nudge = int64_t(1) << (kFraction - 16);
  ux_ = std::llround(ux * one);
  uy_ = std::llround(uy * one);
  u0_ = std::llround(u0 * one) + nudge;
  vx_ = std::llround(vx * one);
  vy_ = std::llround(vy * one);
  v0_ = std::llround(v0 * one) + nudge;
  w_ = std::llround(w * one);
  h_ = std::llround(h * one);

  double minX = kLimit, maxX = -kLimit, minY = kLimit, maxY = -kLimit;
  const double cu[4] = {0, w, 0, w}, cv[4] = {0, 0, h, h};
  for (int i = 0; i < 4; ++i) {
    const double du = (cu[i] - hx) * sx, dv = (cv[i] - hy) * sy;
    const double X = x + c * du - s * dv, Y = y + s * du + c * dv;
    minX = std::min(minX, X);
    maxX = std::max(maxX, X);
    minY = std::min(minY, Y);
    maxY = std::max(maxY, Y);
  }
  left = ClampToInt(std::floor(minX) - 1);
  right = ClampToInt(std::ceil(maxX) + 1);
  top = ClampToInt(std::floor(minY) - 1);
  bottom = ClampToInt(std::ceil(maxY) + 1);
}

void Placement::Span(int py, int& x0, int& x1) const {
  x0 = x1 = left;
  if (py < top || py >= bottom) return;
  if (unscaled_) {
    x1 = right;
    return;
  }
  // Solved in the same fixed point as SourceTexel, so the span is exact.
  int64_t ulo, uhi, vlo, vhi;
  SolveRange(ux_, RowU(py), w_, ulo, uhi);
  SolveRange(vx_, RowV(py), h_, vlo, vhi);
  Clip(ulo, uhi, vlo, vhi, x0, x1);
}
