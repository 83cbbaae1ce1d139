/*
 * Represents shapes as closures that return a signed distance and paints as closures that return a
 * colour, both in canvas coordinates. Combinators capture copies of their operands, so a composed
 * shape owns its parts and can outlive them. Nothing is drawn until Fill evaluates the closures
 * pixel by pixel.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

float SegmentDistance(Point p, Point a, Point b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len2 = dx * dx + dy * dy;
  // Projects p onto the line and clamps to the segment. From (0, 0) to (10, 0), the point (13, 4)
  // gives t = 1.3, clamped to 1, and distance 5. A segment of zero length counts as the point a.
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
  t = std::min(1.0f, std::max(0.0f, t));
  float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Sdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf RoundBox(float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // The half extents are those of the inner box that the radius is added back to, so the radius
  // must not exceed half the shorter side.
  float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return [=](float x, float y) {
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Sdf Capsule(Point a, Point b, float radius) {
  return [=](float x, float y) { return SegmentDistance({x, y}, a, b) - radius; };
}

Sdf Polygon(std::vector<Point> points) {
  return [pts = std::move(points)](float x, float y) {
    float best = std::numeric_limits<float>::max();
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      best = std::min(best, SegmentDistance({x, y}, pts[j], pts[i]));
      // Counts crossings to the right of the point. The strict test on one side counts a shared
      // corner once and skips horizontal edges, which would divide by zero.
      if ((pts[i].y > y) != (pts[j].y > y) &&
          x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
        inside = !inside;
      }
    }
    return inside ? -best : best;
  };
}

Sdf Stroke(std::vector<Point> points, float radius) {
  return [pts = std::move(points), radius](float x, float y) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < pts.size(); ++i) best = std::min(best, SegmentDistance({x, y}, pts[i - 1], pts[i]));
    return best - radius;
  };
}

Sdf Union(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Intersect(Sdf a, Sdf b) {
  // The edge is exact, but outside a corner the value can be less than the true distance, so
  // growing the result keeps such corners sharp.
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Sdf Subtract(Sdf a, Sdf cut) {
  return [=](float x, float y) { return std::max(a(x, y), -cut(x, y)); };
}

Sdf Outline(Sdf s, float half) {
  return [=](float x, float y) { return std::fabs(s(x, y)) - half; };
}

Sdf Grow(Sdf s, float by) {
  return [=](float x, float y) { return s(x, y) - by; };
}

Sdf Shift(Sdf s, float dx, float dy) {
  // Moving the shape right means sampling it further left, hence the minus signs.
  return [=](float x, float y) { return s(x - dx, y - dy); };
}

Paint Solid(Color c) {
  return [=](float, float) { return c; };
}

Paint VerticalGradient(float y0, Color top, float y1, Color bottom) {
  return [=](float, float y) {
    // y0 and y1 must differ.
    float t = (y - y0) / (y1 - y0);
    return Mix(top, bottom, std::min(1.0f, std::max(0.0f, t)));
  };
}

void Fill(Canvas& canvas, const Sdf& shape, const Paint& paint) {
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // A ramp one pixel wide centred on the edge: distance -0.5 is full, 0 is half, 0.5 is
      // nothing. Straight edges on whole coordinates therefore come out crisp.
      float coverage = std::min(1.0f, std::max(0.0f, 0.5f - shape(px, py)));
      if (coverage > 0.0f) canvas.Blend(x, y, paint(px, py), coverage);
    }
  }
}

void Fill(Canvas& canvas, const Sdf& shape, Color color) { Fill(canvas, shape, Solid(color)); }
