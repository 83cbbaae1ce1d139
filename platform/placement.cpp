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

// The range of px for which a * px + b lies in [0, limit), widened by a pixel on each side.
void SolveRange(double a, double b, double limit, double& lo, double& hi) {
  if (a == 0.0) {
    if (b >= 0.0 && b < limit) { lo = -kLimit; hi = kLimit; }
    else { lo = 1; hi = 0; }
    return;
  }
  double p = (0.0 - b) / a, q = (limit - b) / a;
  if (p > q) std::swap(p, q);
  lo = std::floor(p) - 1;
  hi = std::ceil(q) + 1;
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
  // The fixed-point values are exact in doubles, so a zero step decides exactly; other
  // ranges are widened by a pixel, and Texel has the last word.
  double ulo, uhi, vlo, vhi;
  SolveRange(static_cast<double>(ux_), static_cast<double>(RowU(py)), static_cast<double>(w_), ulo, uhi);
  SolveRange(static_cast<double>(vx_), static_cast<double>(RowV(py)), static_cast<double>(h_), vlo, vhi);
  const double lo = std::max({ulo, vlo, static_cast<double>(left)});
  const double hi = std::min({uhi, vhi, static_cast<double>(right)});
  if (lo >= hi) return;
  x0 = static_cast<int>(lo);
  x1 = static_cast<int>(hi);
}
