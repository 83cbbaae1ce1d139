// Where the pixels of an image land on the screen. Drawing and collision both go through
// a Placement, so an image collides exactly where it is drawn. Internal to the platform.
#pragma once
#include <cstdint>

struct DrawTransform {
  float handleX = 0.0f, handleY = 0.0f;  // unscaled source pixels
  float rotation = 0.0f;                 // degrees, clockwise on screen
  float scaleX = 1.0f, scaleY = 1.0f;
};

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

 private:
  static constexpr int kFraction = 32;  // bits after the point
  bool unscaled_ = false;
  // Source extent and the map back of pixel centres: u = ux * px + uy * py + u0, v likewise.
  int64_t w_ = 0, h_ = 0;
  int64_t ux_ = 0, uy_ = 0, u0_ = 0, vx_ = 0, vy_ = 0, v0_ = 0;
};
