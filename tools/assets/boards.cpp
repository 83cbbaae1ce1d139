#include "boards.h"

#include <cmath>
#include <vector>

#include "shapes.h"

namespace {

const Color kWell = Rgb(14, 18, 30);
const Color kGrid = Rgb(30, 37, 58);
const Color kSteel = Rgb(98, 112, 140);

// A dark well of cols by rows cells at the canvas's top-left, with a faint line on the
// top and left edge of every cell (the cells drawn later cover their own lines).
void DrawWell(Canvas& c, int cols, int rows) {
  for (int y = 0; y < rows * kCell; ++y) {
    for (int x = 0; x < cols * kCell; ++x) {
      bool line = x % kCell == 0 || y % kCell == 0;
      c.Set(x, y, line ? kGrid : kWell);
    }
  }
}

// A bevelled steel bar filling the box, lit from the top left.
void DrawSteel(Canvas& c, float x0, float y0, float x1, float y1) {
  Fill(c, RoundBox(x0, y0, x1, y1, 3), Shade(kSteel, 0.45f));
  Fill(c, RoundBox(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 2),
       VerticalGradient(y0, Mix(kSteel, Rgb(255, 255, 255), 0.3f), y1, Shade(kSteel, 0.75f)));
  Fill(c, RoundBox(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 1), Shade(kSteel, 0.92f));
}

}  // namespace

Canvas BoardFrame() {
  const int wellW = kBoardColumns * kCell, wellH = kBoardRows * kCell;  // 216 by 432
  const int floorH = 16;
  Canvas c(kSlotWidth, wellH + floorH);
  DrawWell(c, kBoardColumns, kBoardRows);
  // The pillar stands in the middle of the 24-pixel gap, so it reads as the wall between
  // this board and the next one.
  DrawSteel(c, wellW + 4, 0, kSlotWidth - 4, wellH + 4);
  DrawSteel(c, 0, wellH, kSlotWidth, wellH + floorH);
  return c;
}

Canvas PreviewFrame(const Font& bold) {
  const int cols = 4, rows = 3, pillar = 10, floorH = 10;
  const int wellW = cols * kCell, wellH = rows * kCell;
  Canvas c(wellW + pillar + 72, wellH + floorH);
  DrawWell(c, cols, rows);
  DrawSteel(c, wellW, 0, wellW + pillar, wellH + 2);
  DrawSteel(c, 0, wellH, wellW + pillar, wellH + floorH);
  DrawLabel(c, bold, "NEXT", 18, wellW + pillar + 36, wellH / 2.0f,
            Solid(Mix(kSteel, Rgb(255, 255, 255), 0.45f)), 0);
  return c;
}

Canvas ResultMark(const Font& bold, bool won) {
  const int w = kBoardColumns * kCell, h = 88;
  Color accent = won ? Rgb(250, 204, 64) : Rgb(226, 64, 64);
  Canvas c(w, h);
  // A translucent band, so the board below stays visible through it.
  Fill(c, RoundBox(2, 4, w - 2, h - 4, 12), Rgb(6, 8, 16, 0.78f));
  Fill(c, Outline(RoundBox(4, 6, w - 4, h - 6, 10), 1.5f), accent);
  Paint text = VerticalGradient(h / 2.0f - 16, Mix(accent, Rgb(255, 255, 255), 0.55f), h / 2.0f + 16,
                                Shade(accent, 0.9f));
  DrawLabel(c, bold, won ? "WINNER" : "LOST", 34, w / 2.0f, h / 2.0f, text, 3);
  if (won) {
    // A small star on either side of the word.
    for (float cx : {20.0f, w - 20.0f}) {
      std::vector<Point> star;
      for (int i = 0; i < 10; ++i) {
        float r = i % 2 == 0 ? 9.0f : 3.8f, angle = -1.5707964f + i * 0.62831855f;
        star.push_back({cx + r * std::cos(angle), h / 2.0f + r * std::sin(angle)});
      }
      Fill(c, Polygon(star), accent);
    }
  }
  return c;
}
