// Where the pixels of an image land on the screen. Drawing and collision both go through
// a Placement, so an image collides exactly where it is drawn. Internal to the platform.
#pragma once

struct DrawTransform {
  float handleX = 0.0f, handleY = 0.0f;  // unscaled source pixels
  float rotation = 0.0f;                 // degrees, clockwise on screen
  float scaleX = 1.0f, scaleY = 1.0f;
};

// The handle, rotation and scale in force (set through graphics.h, display or not).
DrawTransform CurrentTransform();

// The source rectangle [0, w) x [0, h) placed with its handle point at (x, y), then turned
// and stretched about that point. A destination pixel is covered when its centre maps back
// inside the source rectangle, and it shows the source pixel its centre falls in.
class Placement {
 public:
  Placement(double x, double y, double w, double h, const DrawTransform& t);

  bool Empty() const { return left >= right || top >= bottom; }
  // The source pixel that destination pixel (px, py) shows; false when it is not covered.
  bool Texel(int px, int py, int& tx, int& ty) const;
  // Columns [x0, x1) of row py outside which no pixel is covered.
  void Span(int py, int& x0, int& x1) const;
  // Without rotation or scale the mapping is a whole-pixel shift: tx = px - left.
  bool Unscaled() const { return unscaled_; }

  // Destination pixels that may be covered: columns [left, right), rows [top, bottom).
  int left = 0, top = 0, right = 0, bottom = 0;

 private:
  bool unscaled_ = false;
  double w_ = 0, h_ = 0;
  // Source point of a destination point: u = ux * X + uy * Y + u0, v likewise.
  double ux_ = 1, uy_ = 0, u0_ = 0, vx_ = 0, vy_ = 1, v0_ = 0;
};
