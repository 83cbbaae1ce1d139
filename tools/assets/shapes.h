// Antialiased shapes for the asset tool, described by signed distance: negative inside,
// positive outside, in pixels. Pixel (x, y) is sampled at its centre (x + 0.5, y + 0.5).
#pragma once
#include <functional>
#include <vector>

#include "canvas.h"

using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<Color(float x, float y)>;

struct Point {
  float x, y;
};

Sdf Circle(float cx, float cy, float r);
// Axis-aligned box from (x0, y0) to (x1, y1) with corners rounded by `radius`.
Sdf RoundBox(float x0, float y0, float x1, float y1, float radius);
// A segment from a to b thickened to `radius` on every side.
Sdf Capsule(Point a, Point b, float radius);
// A closed polygon (any winding); the even-odd rule decides inside.
Sdf Polygon(std::vector<Point> points);
// A polyline thickened to `radius`.
Sdf Stroke(std::vector<Point> points, float radius);
Sdf Union(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf cut);
// The band of half-width `half` around the shape's edge.
Sdf Outline(Sdf s, float half);
// Grows the shape by `by` pixels (shrinks for negative values).
Sdf Grow(Sdf s, float by);
Sdf Shift(Sdf s, float dx, float dy);

// A single colour everywhere.
Paint Solid(Color c);
// From `top` at y0 to `bottom` at y1, held beyond them.
Paint VerticalGradient(float y0, Color top, float y1, Color bottom);

// Lays the paint over every pixel of the canvas, weighted by the shape's coverage.
void Fill(Canvas& canvas, const Sdf& shape, const Paint& paint);
void Fill(Canvas& canvas, const Sdf& shape, Color color);
