// Where the pixels of an image land on the screen. Drawing and collision both go through
// a Placement, so an image collides exactly where it is drawn. Internal to the platform.
#pragma once
#include <algorithm>
#include <cstdint>

struct DrawTransform {
  float handleX = 0.0f, handleY = 0.0f;  // unscaled source pixels
  float rotation = 0.0f;                 // degrees, clockwise on screen
  float scaleX = 1.0f, scaleY = 1.0f;
};

// Division rounded down, for a divisor above 0.
inline int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0); }

// The handle, rotation and scale in force (set through graphics.h, display or not).
DrawTransform CurrentTransform();

// The source rectangle [0, w) x [0, h) placed with its handle point at (x, y), then turned
// and stretched about that point. A destination pixel is covered when its centre maps back
// inside the source rectangle, and it shows the source pixel its centre falls in. The map
// back is kept in fixed point, so stepping along a row gives exactly what Texel gives.
class Placement {
 public:
  Placement() = default;  // empty
  Placement(double x, double y, double w, double h, const DrawTransform& t);

  bool Empty() const { return left >= right || top >= bottom; }
  // The source pixel that destination pixel (px, py) shows; false when it is not covered.
  bool Texel(int px, int py, int& tx, int& ty) const {
    if (px < left || px >= right || py < top || py >= bottom) return false;
    if (unscaled_) {
      tx = px - left;
      ty = py - top;
      return true;
    }
    return SourceTexel(RowU(py) + ux_ * px, RowV(py) + vx_ * px, tx, ty);
  }
  // Columns [x0, x1) of row py: exactly the pixels of the row that are covered (x0 >= x1
  // when none is).
  void Span(int py, int& x0, int& x1) const;
  // Without rotation or scale the mapping is a whole-pixel shift: tx = px - left.
  bool Unscaled() const { return unscaled_; }

  // For loops along a row of a placement that is not Unscaled: the source point of pixel
  // (0, py) is (RowU, RowV), and each pixel to the right adds (StepU, StepV).
  int64_t RowU(int py) const { return uy_ * py + u0_; }
  int64_t RowV(int py) const { return vy_ * py + v0_; }
  int64_t StepU() const { return ux_; }
  int64_t StepV() const { return vx_; }
  bool SourceTexel(int64_t u, int64_t v, int& tx, int& ty) const {
    if (u < 0 || u >= w_ || v < 0 || v >= h_) return false;
    tx = Whole(u);
    ty = Whole(v);
    return true;
  }
  // The source pixel of a source point that lies inside the source (as on a Span).
  static int Whole(int64_t u) { return static_cast<int>(u >> kFraction); }

  // Destination pixels that may be covered: columns [left, right), rows [top, bottom).
  int left = 0, top = 0, right = 0, bottom = 0;

  // Calls f(py, x0, x1) with the span of each row py of [y0, y1) in turn, each exactly as
  // Span gives it, with no division per row: a pile of turned pieces asks for a hundred
  // thousand rows a frame.
  template <class F>
  void ForEachSpan(int y0, int y1, F f) const {
    if (unscaled_ || Empty()) {
      for (int py = y0; py < y1; ++py) {
        int x0, x1;
        Span(py, x0, x1);
        f(py, x0, x1);
      }
      return;
    }
    SpanAxis u(ux_, RowU(y0), uy_, w_), v(vx_, RowV(y0), vy_, h_);
    for (int py = y0; py < y1; ++py, u.Step(), v.Step()) {
      int x0 = left, x1 = left;
      if (py >= top && py < bottom) Clip(u.First(), u.End(), v.First(), v.End(), x0, x1);
      f(py, x0, x1);
    }
  }

 private:
  // The columns px whose source coordinate a * px + b lies in [0, limit), b growing by a
  // fixed step from row to row. With d = |a|, n = b for a above 0 (else limit - 1 - b) and
  // limit - 1 = Q d + R, they are [-floor(n / d), floor((limit - 1 - n) / d) + 1), and
  // floor((limit - 1 - n) / d) is Q - floor(n / d), less one where n mod d exceeds R.
  struct SpanAxis {
    SpanAxis(int64_t a, int64_t b0, int64_t rowStep, int64_t extent)
        : flat(a == 0), b(b0), step(rowStep), limit(extent) {
      if (flat) return;
      d = a > 0 ? a : -a;
      const int64_t n = a > 0 ? b0 : limit - 1 - b0, nStep = a > 0 ? rowStep : -rowStep;
      q = FloorDiv(n, d);
      r = n - q * d;
      dq = FloorDiv(nStep, d);
      dr = nStep - dq * d;
      Q = FloorDiv(limit - 1, d);
      R = limit - 1 - Q * d;
    }
    int64_t First() const { return flat ? (b >= 0 && b < limit ? -kFar : 1) : -q; }
    int64_t End() const { return flat ? (b >= 0 && b < limit ? kFar : 0) : Q - q - (r > R) + 1; }
    void Step() {
      b += step;
      q += dq;
      r += dr;
      const bool carry = r >= d;
      r -= carry ? d : 0;
      q += carry;
    }
    bool flat;  // a is 0: every column or none, by b alone
    int64_t b, step, limit;
    int64_t q = 0, r = 0, d = 1, dq = 0, dr = 0, Q = 0, R = 0;  // n = q d + r, 0 <= r < d
  };
  static constexpr int64_t kFar = int64_t(1) << 40;  // beyond any column
  // Columns [ulo, uhi) and [vlo, vhi) within [left, right), as [x0, x1); x0 = x1 = left when none.
  void Clip(int64_t ulo, int64_t uhi, int64_t vlo, int64_t vhi, int& x0, int& x1) const {
    const int64_t lo = std::max(std::max(ulo, vlo), static_cast<int64_t>(left));
    const int64_t hi = std::min(std::min(uhi, vhi), static_cast<int64_t>(right));
    x0 = x1 = left;
    if (lo >= hi) return;
    x0 = static_cast<int>(lo);
    x1 = static_cast<int>(hi);
  }

  static constexpr int kFraction = 32;  // bits after the point
  bool unscaled_ = false;
  // Source extent and the map back of pixel centres: u = ux * px + uy * py + u0, v likewise.
  int64_t w_ = 0, h_ = 0;
  int64_t ux_ = 0, uy_ = 0, u0_ = 0, vx_ = 0, vy_ = 0, v0_ = 0;
};
