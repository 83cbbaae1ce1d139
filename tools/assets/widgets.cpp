/*
 * Draws the interface images as stacks of filled shapes: a dark or tinted base, an inset panel
 * that leaves the base as a border, then details and labels on top. Colours are derived from an
 * accent passed in or from the shared panel and steel tones. Cursor and CursorTip depend on each
 * other through kTipRows: the first paints a solid corner triangle, the second copies exactly
 * those pixels.
 */
#include "widgets.h"

#include <algorithm>
#include <vector>

#include "shapes.h"

namespace {

const Color kWhite = Rgb(255, 255, 255);
const Color kPanelTop = Rgb(34, 43, 72), kPanelBottom = Rgb(16, 20, 36);
const Color kSteel = Rgb(98, 112, 140);

// The size of the arrow's tip that the game tests against buttons: a right triangle of
// this many rows, its corner on the hot spot.
constexpr int kTipRows = 3;

}  // namespace

Canvas Button(const Font& bold, const std::string& label, int w, int h, Color accent) {
  Canvas c(w, h);
  // Each inset layer lowers the radius by its own inset, which keeps the corners concentric. At
  // height 44 the radii are 13.2, 11.2 and 10.2.
  float radius = h * 0.3f;
  Fill(c, RoundBox(0, 0, w, h, radius), Shade(accent, 0.35f));
  Fill(c, RoundBox(2, 2, w - 2, h - 2, radius - 2),
       VerticalGradient(2, Mix(accent, kWhite, 0.3f), h - 2, Shade(accent, 0.7f)));
  // A gloss over the upper half.
  Fill(c, Intersect(RoundBox(3, 3, w - 3, h - 3, radius - 3), RoundBox(3, 3, w - 3, h / 2.0f, 4)),
       Rgb(255, 255, 255, 0.16f));
  DrawLabel(c, bold, label, h / 2, w / 2.0f, h / 2.0f, Solid(kWhite), 2);
  return c;
}

Canvas MenuItem(const Font& bold, const std::string& label, const std::string& subtitle, Color accent) {
  const int w = 400, h = 88;
  Canvas c(w, h);
  Fill(c, RoundBox(0, 0, w, h, 16), Shade(accent, 0.75f));
  Fill(c, RoundBox(3, 3, w - 3, h - 3, 13),
       VerticalGradient(3, Mix(kPanelTop, accent, 0.3f), h - 3, Mix(kPanelBottom, accent, 0.08f)));
  Fill(c, Outline(RoundBox(6, 6, w - 6, h - 6, 10), 0.75f), WithAlpha(accent, 0.8f));
  // The gradient is fixed to the middle of the item, y 26 to 62, and not to the label. A label
  // moved up to make room for a subtitle therefore shows more of its white end.
  Paint text = VerticalGradient(h / 2.0f - 18, kWhite, h / 2.0f + 18, Mix(accent, kWhite, 0.55f));
  if (subtitle.empty()) {
    DrawLabel(c, bold, label, 38, w / 2.0f, h / 2.0f, text, 3);
  } else {
    DrawLabel(c, bold, label, 34, w / 2.0f, h / 2.0f - 10, text, 3);
    DrawLabel(c, bold, subtitle, 15, w / 2.0f, h - 17, Solid(Mix(accent, kWhite, 0.4f)), 0);
  }
  return c;
}

Canvas MessageBox(const Font& bold) {
  const int w = 600, h = 270, bar = 34;
  Canvas c(w, h);
  Fill(c, RoundBox(0, 0, w, h, 14), Shade(kSteel, 0.5f));
  Fill(c, RoundBox(3, 3, w - 3, h - 3, 11), VerticalGradient(bar, kPanelTop, h, kPanelBottom));
  // Intersecting with the body's shape gives the title bar the same rounded upper corners, while
  // its lower edge stays straight at the bar height.
  Fill(c, Intersect(RoundBox(3, 3, w - 3, h - 3, 11), RoundBox(3, 3, w - 3, bar, 0)),
       VerticalGradient(3, Rgb(176, 64, 60), bar, Rgb(112, 34, 36)));
  Fill(c, RoundBox(3, bar, w - 3, bar + 2, 0), Shade(kSteel, 0.5f));
  // Warning sign in the body, left of the text.
  Color amber = Rgb(246, 184, 52);
  Fill(c, Polygon({{62, 76}, {100, 144}, {24, 144}}), Shade(amber, 0.45f));
  // A slightly smaller triangle over the dark one, which leaves a dark border around the sign.
  Fill(c, Polygon({{62, 80}, {96, 141}, {28, 141}}), VerticalGradient(80, Mix(amber, kWhite, 0.3f), 141, amber));
  DrawLabel(c, bold, "!", 40, 62, 118, Solid(Rgb(40, 24, 8)), 0);
  return c;
}

Canvas ConnectTable() {
  const int w = 452, h = 246, header = 38;
  const int columnLines[] = {44, 204, 312, 392};
  Canvas c(w, h);
  Fill(c, RoundBox(0, 0, w, h, 10), Shade(kSteel, 0.55f));
  Fill(c, RoundBox(2, 2, w - 2, h - 2, 8), Rgb(18, 24, 42));
  Fill(c, Intersect(RoundBox(2, 2, w - 2, h - 2, 8), RoundBox(2, 2, w - 2, header, 0)),
       VerticalGradient(2, Rgb(58, 76, 124), header, Rgb(36, 48, 84)));
  // Player row i holds its text at y 50 * i - 1 here and its team icon from 50 * i - 6.
  for (int i = 1; i <= 4; ++i) {
    // Rows start at y 40, 90, 140 and 190. The last one ends at 240, inside the limit of 244,
    // which keeps a taller row off the bottom border. Insetting each by 2 leaves gaps of 4 pixels.
    float top = 50.0f * i - 10, bottom = std::min(top + 50, h - 2.0f);
    Fill(c, RoundBox(4, top + 2, w - 4, bottom - 2, 4), i % 2 ? Rgb(28, 36, 62) : Rgb(22, 29, 50));
  }
  // Drawn after the rows so that the lines run across them and the header. Whole coordinates make
  // each line exactly one pixel wide.
  for (int x : columnLines) Fill(c, RoundBox(x, 6, x + 1, h - 6, 0), Rgb(70, 84, 120, 0.8f));
  return c;
}

Canvas Cursor() {
  Canvas c(18, 27);
  std::vector<Point> arrow = {{0.5f, 0.5f}, {0.5f, 20.5f}, {5.2f, 16.2f}, {9.0f, 24.6f},
                              {12.2f, 23.2f}, {8.6f, 14.9f}, {14.8f, 14.8f}};
  Sdf shape = Polygon(arrow);
  Fill(c, Shift(Grow(shape, 1.0f), 1.5f, 1.5f), Rgb(0, 0, 0, 0.35f));
  // Black grown by 1 under a body shrunk by 0.6 gives an outline about 1.6 pixels wide.
  Fill(c, Grow(shape, 1.0f), Rgb(0, 0, 0));
  Fill(c, Grow(shape, -0.6f), VerticalGradient(0, Rgb(255, 255, 255), 25, Rgb(214, 222, 236)));
  // The tip is solid black to the pixel, so the tip image drawn over it matches exactly.
  for (int y = 0; y < kTipRows; ++y) {
    // Row y sets y + 1 pixels, six in all. This has to stay after the fills, which would otherwise
    // tint the corner.
    for (int x = 0; x <= y; ++x) c.Set(x, y, Rgb(0, 0, 0));
  }
  return c;
}

Canvas CursorTip(const Canvas& cursor) {
  Canvas tip(kTipRows, kTipRows);
  for (int y = 0; y < kTipRows; ++y) {
    // The loop bounds must match those in Cursor. A cursor smaller than the tip would yield
    // transparent pixels, as At returns outside the canvas.
    for (int x = 0; x <= y; ++x) tip.Set(x, y, cursor.At(x, y));
  }
  return tip;
}
