/*
 * Builds team and power-up icons by filling signed-distance shapes onto a canvas in layers, so the
 * order of the calls decides what covers what. Both kinds start with a dark base and a smaller
 * gradient shape on top, which leaves the base showing as a rim. A team icon then gets its number,
 * while a power-up icon gets a gloss and a pictogram chosen by kind. The curved pictograms are
 * sampled into point lists first and thickened by Stroke.
 */
#include "icons.h"

#include <cmath>
#include <vector>

#include "blocks.h"
#include "shapes.h"

namespace {

const Color kWhite = Rgb(255, 255, 255);
constexpr float kPi = 3.14159265f;
// Only the tile follows this constant. The pictograms use literal coordinates around the centre
// (28, 28), so another size would leave them off centre.
constexpr int kPowerUpSize = 56;

// Lays a pictogram with a soft shadow below and to the right.
void Pictogram(Canvas& c, const Sdf& shape, const Paint& paint) {
  // The shadow goes down first so that the shape covers all but its offset edge. Parts that belong
  // together are joined with Union before the call, otherwise the shadow of one would fall on
  // another.
  Fill(c, Shift(shape, 1.5f, 1.5f), Rgb(0, 0, 0, 0.35f));
  Fill(c, shape, paint);
}

// Points along a circular arc about (cx, cy), angles in radians, y pointing down.
std::vector<Point> Arc(float cx, float cy, float r, float from, float to, int steps = 16) {
  // Both ends are included, so 16 steps give 17 points. Because y points down, a growing angle
  // turns clockwise on screen.
  std::vector<Point> pts;
  for (int i = 0; i <= steps; ++i) {
    float a = from + (to - from) * i / steps;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return pts;
}

// A line of wind from x0 to x1 at y that curls back at its end, up or down.
std::vector<Point> Gust(float x0, float x1, float y, float curl, bool up) {
  std::vector<Point> pts = {{x0, y}};
  float cy = up ? y - curl : y + curl;
  // The arc begins at the point of its circle that touches the line, (x1, y), so the stroke has no
  // gap. It then runs three quarters of a turn by way of the right-hand side and ends at the left
  // of the circle.
  std::vector<Point> arc = up ? Arc(x1, cy, curl, kPi / 2, -kPi) : Arc(x1, cy, curl, -kPi / 2, kPi);
  pts.insert(pts.end(), arc.begin(), arc.end());
  return pts;
}

// An almond-shaped eye centred in the icon, with iris and pupil.
void Eye(Canvas& c, Color iris) {
  // The circles' centres are 36 apart, so the lens reaches from y 18 to 38 in the middle. The iris
  // radius of 9.5 fits within that; a radius above 10 would be clipped by the lens.
  Sdf lens = Intersect(Circle(28, 46, 28), Circle(28, 10, 28));
  Pictogram(c, lens, Solid(kWhite));
  Fill(c, Intersect(lens, Circle(28, 28, 9.5f)), iris);
  Fill(c, Circle(28, 28, 4.2f), Rgb(12, 14, 24));
  Fill(c, Circle(25.5f, 25.5f, 1.8f), kWhite);
}

Sdf Hexagon(float cx, float cy, float r) {
  std::vector<Point> pts;
  // The first corner lies at angle 0, so the hexagon points left and right and is flat at top and
  // bottom.
  for (int i = 0; i < 6; ++i) pts.push_back({cx + r * std::cos(i * kPi / 3), cy + r * std::sin(i * kPi / 3)});
  return Polygon(pts);
}

Color PowerUpColor(PowerUp kind) {
  // Without a default case, compilers that check enum switches can report a kind that has no
  // colour here.
  switch (kind) {
    case PowerUp::Blind: return Rgb(92, 58, 136);
    case PowerUp::AntiBlind: return Rgb(30, 168, 214);
    case PowerUp::Slower: return Rgb(34, 138, 118);
    case PowerUp::Faster: return Rgb(232, 118, 28);
    case PowerUp::Wind: return Rgb(58, 96, 172);
    case PowerUp::Confuse: return Rgb(198, 56, 156);
    case PowerUp::NotMore: return Rgb(196, 38, 44);
    case PowerUp::Worm: return Rgb(82, 156, 48);
  }
  return kWhite;
}

}  // namespace

Canvas TeamIcon(const Font& bold, int team) {
  Canvas c(40, 40);
  Sdf shape;
  Color color;
  switch (team) {
    case 1: shape = Circle(20, 20, 18.5f); color = Rgb(222, 60, 60); break;
    case 2: shape = RoundBox(2.5f, 2.5f, 37.5f, 37.5f, 7); color = Rgb(56, 108, 230); break;
    case 3: shape = Polygon({{20, 0.5f}, {39.5f, 20}, {20, 39.5f}, {0.5f, 20}}); color = Rgb(56, 178, 80); break;
    // Team 4 lands here, and so does any number outside 1 to 3.
    default: shape = Hexagon(20, 20, 19.5f); color = Rgb(232, 176, 36); break;
  }
  Fill(c, shape, Shade(color, 0.45f));
  Fill(c, Grow(shape, -2.0f), VerticalGradient(2, Mix(color, kWhite, 0.35f), 38, Shade(color, 0.8f)));
  DrawLabel(c, bold, std::to_string(team), 22, 20, 20, Solid(kWhite), 2);
  return c;
}

Canvas PowerUpIcon(PowerUp kind) {
  const float s = kPowerUpSize;
  Canvas c(kPowerUpSize, kPowerUpSize);
  Color tile = PowerUpColor(kind);
  Fill(c, RoundBox(0, 0, s, s, 11), Shade(tile, 0.4f));
  Fill(c, RoundBox(2, 2, s - 2, s - 2, 9), VerticalGradient(2, Mix(tile, kWhite, 0.3f), s - 2, Shade(tile, 0.75f)));
  Fill(c, Intersect(RoundBox(3, 3, s - 3, s - 3, 8), RoundBox(3, 3, s - 3, s / 2, 3)), Rgb(255, 255, 255, 0.12f));
  switch (kind) {
    case PowerUp::Blind:
      Eye(c, Rgb(120, 90, 170));
      Pictogram(c, Capsule({12, 44}, {44, 12}, 3.2f), Solid(Rgb(250, 70, 70)));
      break;
    case PowerUp::AntiBlind:
      Eye(c, Rgb(40, 120, 200));
      // Negative angles point up, so the three lashes stand above the eye, straight up and 45
      // degrees to either side.
      for (float a : {-kPi / 2, -kPi / 4, -3 * kPi / 4}) {
        Pictogram(c, Capsule({28 + 19 * std::cos(a), 28 + 19 * std::sin(a)},
                             {28 + 25 * std::cos(a), 28 + 25 * std::sin(a)}, 1.6f), Solid(kWhite));
      }
      break;
    case PowerUp::Slower: {
      Sdf glass = Polygon({{17, 13}, {39, 13}, {30, 28}, {39, 43}, {17, 43}, {26, 28}});
      Pictogram(c, Outline(glass, 1.6f), Solid(kWhite));
      // The sand shape is shrunk by 2 against an outline half-width of 1.6, which leaves a thin
      // gap between sand and glass. The boxes cut it to a heap below y 34 and a remainder from 19
      // to 24.
      Fill(c, Intersect(Grow(glass, -2.0f), RoundBox(0, 34, s, s, 0)), Rgb(246, 214, 140));
      Fill(c, Intersect(Grow(glass, -2.0f), RoundBox(0, 19, s, 24, 0)), Rgb(246, 214, 140));
      Pictogram(c, Union(Capsule({14, 12}, {42, 12}, 2.2f), Capsule({14, 44}, {42, 44}, 2.2f)), Solid(kWhite));
      break;
    }
    case PowerUp::Faster:
      Pictogram(c, Polygon({{33, 7}, {15, 31}, {26, 31}, {21, 49}, {41, 23}, {30, 23}, {36, 7}}),
                VerticalGradient(7, Rgb(255, 250, 200), 49, Rgb(255, 220, 80)));
      break;
    case PowerUp::Wind:
      Pictogram(c, Union(Union(Stroke(Gust(9, 34, 21, 5, true), 2.2f), Stroke(Gust(9, 41, 30, 5, true), 2.2f)),
                         Stroke(Gust(13, 31, 39, 4.5f, false), 2.2f)),
                Solid(kWhite));
      break;
    case PowerUp::Confuse: {
      std::vector<Point> spiral;
      for (int i = 0; i <= 120; ++i) {
        // The angle ends at 3.4 pi, or 1.7 turns, and the radius grows from 1.5 to about 27.
        // Neighbouring turns lie about 15 pixels apart, so the stroke does not close up.
        float a = i * 3.4f * kPi / 120, r = 1.5f + a * 2.4f;
        spiral.push_back({28 + r * std::cos(a), 28 + r * std::sin(a)});
      }
      Pictogram(c, Stroke(spiral, 2.3f), Solid(kWhite));
      break;
    }
    case PowerUp::NotMore:
      Pictogram(c, Circle(28, 28, 21), Solid(kWhite));
      c.Draw(Block(PieceColor('L'), 18), 19, 19);
      // Drawn after the block so that the bar crosses it.
      Fill(c, Union(Outline(Circle(28, 28, 17), 2.6f), Capsule({16, 16}, {40, 40}, 2.6f)), Rgb(206, 36, 40));
      break;
    case PowerUp::Worm: {
      std::vector<Point> body;
      for (int i = 0; i <= 40; ++i) {
        float x = 10 + i * 0.75f;
        // One full sine wave over x 10 to 40, swinging 6 pixels about y 33.
        body.push_back({x, 33 + 6 * std::sin((x - 10) / 30 * 2 * kPi)});
      }
      Color pink = Rgb(244, 164, 176);
      Pictogram(c, Union(Stroke(body, 4.2f), Circle(41, 31, 6)), Solid(pink));
      for (int i = 1; i < 6; ++i) {
        // Takes points 7, 14, 21, 28 and 35 of the 41 in the body, so the index stays in range.
        Point p = body[i * 7];
        Fill(c, Capsule({p.x, p.y - 3}, {p.x, p.y + 3}, 0.6f), Shade(pink, 0.7f));
      }
      Fill(c, Circle(43, 29, 1.6f), Rgb(20, 20, 20));
      break;
    }
  }
  return c;
}
