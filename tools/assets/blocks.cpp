#include "blocks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The cells of each piece's first rotation, rows top to bottom ('#' filled).
const char* PieceRows(char letter) {
  switch (letter) {
    case 'I': return "####";
    case 'J': return ".#\n.#\n##";
    case 'L': return "..#\n###";
    case 'O': return "##\n##";
    case 'S': return "##.\n.##";
    case 'T': return ".#\n##\n.#";
    case 'Z': return ".##\n##.";
  }
  return "#";
}

std::vector<std::string> SplitRows(const char* text) {
  std::vector<std::string> rows(1);
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      rows.emplace_back();
    } else {
      rows.back() += *p;
    }
  }
  return rows;
}

// Which edge band a pixel of a bevelled square lies in: the nearest edge within `bevel`.
enum class Band { Rim, Top, Left, Bottom, Right, Face };

Band BandOf(int x, int y, int size, int bevel) {
  int left = x, top = y, right = size - 1 - x, bottom = size - 1 - y;
  int nearest = std::min(std::min(left, top), std::min(right, bottom));
  if (nearest == 0) return Band::Rim;
  if (nearest > bevel) return Band::Face;
  // Ties on the corner diagonals go to the lit edges, as light falls from the top left.
  if (top == nearest) return Band::Top;
  if (left == nearest) return Band::Left;
  if (bottom == nearest) return Band::Bottom;
  return Band::Right;
}

}  // namespace

Color PieceColor(char letter) {
  switch (letter) {
    case 'I': return Rgb(38, 198, 232);
    case 'J': return Rgb(48, 98, 226);
    case 'L': return Rgb(244, 138, 30);
    case 'O': return Rgb(242, 206, 38);
    case 'S': return Rgb(68, 190, 74);
    case 'T': return Rgb(158, 72, 208);
    case 'Z': return Rgb(222, 54, 60);
  }
  return Rgb(128, 132, 140);
}

Canvas Block(Color base, int size) {
  Canvas c(size, size);
  int bevel = std::max(2, size / 8);
  Color white = Rgb(255, 255, 255);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Color px;
      switch (BandOf(x, y, size, bevel)) {
        case Band::Rim: px = Shade(base, 0.42f); break;
        case Band::Top: px = Mix(base, white, 0.55f); break;
        case Band::Left: px = Mix(base, white, 0.32f); break;
        case Band::Bottom: px = Shade(base, 0.58f); break;
        case Band::Right: px = Shade(base, 0.72f); break;
        case Band::Face: {
          float t = static_cast<float>(y) / (size - 1);
          px = Shade(base, 1.08f - 0.2f * t);
          // A soft sheen in the upper left of the face.
          float d = std::hypot(x - size * 0.33f, y - size * 0.3f) / size;
          px = Mix(px, white, std::max(0.0f, 0.28f - d) * 0.9f);
          break;
        }
      }
      c.Set(x, y, WithAlpha(px, 1.0f));
    }
  }
  return c;
}

Canvas GarbageBlock(int size) {
  Color stone = PieceColor('U');
  Canvas c = Block(stone, size);
  // Four rivets set the garbage apart from every coloured piece, also for colour-blind eyes.
  float inset = size * 0.3f, r = std::max(1.2f, size / 12.0f);
  for (float cy : {inset, size - inset}) {
    for (float cx : {inset, size - inset}) {
      Fill(c, Circle(cx + 0.6f, cy + 0.6f, r), Shade(stone, 0.5f));
      Fill(c, Circle(cx - 0.3f, cy - 0.3f, r * 0.8f), Mix(stone, Rgb(255, 255, 255), 0.35f));
    }
  }
  return c;
}

Canvas BigPiece(char letter, int cell) {
  std::vector<std::string> rows = SplitRows(PieceRows(letter));
  size_t cols = 0;
  for (const std::string& r : rows) cols = std::max(cols, r.size());
  Canvas c(static_cast<int>(cols) * cell, static_cast<int>(rows.size()) * cell);
  Canvas block = Block(PieceColor(letter), cell);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t col = 0; col < rows[r].size(); ++col) {
      if (rows[r][col] == '#') c.Draw(block, static_cast<int>(col) * cell, static_cast<int>(r) * cell);
    }
  }
  return c;
}

Canvas TitleArt(const Font& bold, int screenWidth) {
  const std::string name = "VELMORA";
  const char letters[] = "IJLOSTZ";  // one piece colour per letter of the name
  const int cell = 16, capCells = 8, gapCells = 1, skyCells = 3, floorCells = 2;
  // Each letter is rendered large, then every cell that its ink mostly covers becomes a block.
  int pixelSize = capCells * cell * 1000 / 729;  // the capital height is about 0.729 em
  std::vector<std::vector<std::vector<bool>>> grids;
  int totalCols = 0;
  for (char ch : name) {
    TextRun run = bold.Render(std::string(1, ch), pixelSize);
    int top = run.baseline - capCells * cell;
    int cols = (run.inkRight - run.inkLeft + cell / 2) / cell;
    std::vector<std::vector<bool>> grid(capCells, std::vector<bool>(cols, false));
    for (int gy = 0; gy < capCells; ++gy) {
      for (int gx = 0; gx < cols; ++gx) {
        float sum = 0;
        for (int y = 0; y < cell; ++y) {
          for (int x = 0; x < cell; ++x) {
            sum += run.mask.At(run.originX + run.inkLeft + gx * cell + x, top + gy * cell + y);
          }
        }
        grid[gy][gx] = sum > cell * cell * 0.5f;
      }
    }
    totalCols += cols;
    grids.push_back(grid);
  }
  totalCols += gapCells * (static_cast<int>(name.size()) - 1);
  int height = (skyCells + capCells + floorCells) * cell;
  Canvas art(screenWidth, height);
  int x = (screenWidth / cell - totalCols) / 2 * cell;
  for (size_t i = 0; i < grids.size(); ++i) {
    Canvas block = Block(PieceColor(letters[i]), cell);
    for (int gy = 0; gy < capCells; ++gy) {
      for (size_t gx = 0; gx < grids[i][gy].size(); ++gx) {
        if (grids[i][gy][gx]) art.Draw(block, x + static_cast<int>(gx) * cell, (skyCells + gy) * cell);
      }
    }
    x += (static_cast<int>(grids[i][0].size()) + gapCells) * cell;
  }
  // The floor spans the whole screen, so a piece that misses the letters still lands.
  Canvas ground = Block(Rgb(78, 86, 104), cell);
  for (int fy = 0; fy < floorCells; ++fy) {
    for (int fx = 0; fx * cell < screenWidth; ++fx) art.Draw(ground, fx * cell, (skyCells + capCells + fy) * cell);
  }
  return art;
}
