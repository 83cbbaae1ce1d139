#include "placement.h"

#include <algorithm>
#include <cmath>

namespace {

// Far enough off screen for any placement the game makes; keeps the pixel loops bounded.
constexpr double kLimit = 1 << 20;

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

// The range of X for which a * X + b lies in [0, limit), widened by a pixel on each side.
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

Placement::Placement(double x, double y, double w, double h, const DrawTransform& t) : w_(w), h_(h) {
  const double sx = t.scaleX, sy = t.scaleY, hx = t.handleX, hy = t.handleY;
  if (!(w > 0) || !(h > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(hx) ||
      !std::isfinite(hy) || !std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0 ||
      !std::isfinite(t.rotation))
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

  // Forward: dest = (x, y) + R * S * (src - handle). Inverse: src = handle + S^-1 * R^T * (dest - (x, y)).
  ux_ = c / sx;
  uy_ = s / sx;
  u0_ = hx - (c * x + s * y) / sx;
  vx_ = -s / sy;
  vy_ = c / sy;
  v0_ = hy - (-s * x + c * y) / sy;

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

bool Placement::Texel(int px, int py, int& tx, int& ty) const {
  if (px < left || px >= right || py < top || py >= bottom) return false;
  if (unscaled_) {
    tx = px - left;
    ty = py - top;
    return true;
  }
  const double X = px + 0.5, Y = py + 0.5;
  const double u = ux_ * X + uy_ * Y + u0_;
  const double v = vx_ * X + vy_ * Y + v0_;
  if (!(u >= 0.0 && u < w_ && v >= 0.0 && v < h_)) return false;
  tx = static_cast<int>(u);  // u >= 0, so truncation is floor
  ty = static_cast<int>(v);
  return true;
}

void Placement::Span(int py, int& x0, int& x1) const {
  x0 = x1 = left;
  if (py < top || py >= bottom) return;
  if (unscaled_) {
    x1 = right;
    return;
  }
  const double Y = py + 0.5;
  double ulo, uhi, vlo, vhi;
  SolveRange(ux_, uy_ * Y + u0_, w_, ulo, uhi);
  SolveRange(vx_, vy_ * Y + v0_, h_, vlo, vhi);
  // The ranges are of X = px + 0.5; widened already, so px = X is safe on both ends.
  const double lo = std::max({ulo, vlo, static_cast<double>(left)});
  const double hi = std::min({uhi, vhi, static_cast<double>(right)});
  if (lo >= hi) return;
  x0 = static_cast<int>(lo);
  x1 = static_cast<int>(hi);
}
