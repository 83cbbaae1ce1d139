/*
 * Turns a screenshot back into board cells and text by comparing its pixels with the game's images
 * and font. GameImages::Load has to succeed first, since CellShown and ClickPoint rely on its
 * images being there. A board cell is decided by the best image match, a text by rebuilding each
 * character's bit pattern and looking it up among the glyphs. ClickPoint uses the same images to
 * work out where the mouse must go to hit a button.
 */
#include "e2e_screen.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "builtin_font.h"

namespace e2e {

namespace {

// The largest difference allowed in each colour channel: 250 passes for 255, 248 does not.
constexpr int kTolerance = 6;

bool Near(uint32_t rgb, int r, int g, int b) {
  return std::abs(static_cast<int>(rgb >> 16 & 0xFF) - r) <= kTolerance &&
         std::abs(static_cast<int>(rgb >> 8 & 0xFF) - g) <= kTolerance &&
         std::abs(static_cast<int>(rgb & 0xFF) - b) <= kTolerance;
}

bool Opaque(const TImagePtr& image, int x, int y) {
  return image && x >= 0 && y >= 0 && x < image->width && y < image->height && image->Alpha(x, y) == 255;
}

// The printable character whose glyph has exactly these rows (bit 7 the leftmost pixel); '?'
// when none has. Rows 0 and 15 are left out: they are blank in the font, and a text drawn
// 15 pixels above another shares a row with it.
char GlyphOf(const std::array<uint8_t, kFontCellH>& rows) {
  // The lowest code wins when two glyphs differ only in the rows left out.
  for (int code = 32; code < 127; ++code) {
    bool same = true;
    for (int y = 1; y < kFontCellH - 1 && same; ++y) same = kBuiltinGlyphs[code][y] == rows[y];
    if (same) return static_cast<char>(code);
  }
  return '?';
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

bool GameImages::Load(const std::string& dir, std::string* why) {
  const auto load = [&](TImagePtr& image, const std::string& file) {
    image = LoadImage(dir + "/" + file);
    if (!image && why) *why += " " + file;
    return image != nullptr;
  };
  bool ok = true;
  const char* blockFiles[] = {"i.png", "j.png", "l.png", "o.png", "s.png", "t.png", "z.png", "u.png"};
  // load stands to the left of && so that it runs even after an earlier failure, and *why ends up
  // naming each file that did not load.
  for (int i = 0; i < 8; ++i) ok = load(blocks[i], blockFiles[i]) && ok;
  // The index is the team number itself, so entry 0 is not filled here.
  for (int t = 1; t <= 4; ++t) ok = load(team[t], "team" + std::to_string(t) + ".png") && ok;
  ok = load(palya, "palya.png") && ok;
  ok = load(looser, "Looser.png") && ok;
  ok = load(winner, "Winner.png") && ok;
  ok = load(cursor, "eger.png") && ok;
  ok = load(cursorTip, "egerhegy.png") && ok;
  ok = load(startGame, "menu/StartGame1.png") && ok;
  ok = load(hostButton, "HostGomb1.png") && ok;
  ok = load(joinButton, "JoinGomb1.png") && ok;
  ok = load(startButton, "StartGomb1.png") && ok;
  ok = load(connectTable, "ConnectTable.png") && ok;
  // The names gathered so far are placed behind the heading, so *why should be empty when Load is
  // called.
  if (!ok && why) *why = "images missing in " + dir + ":" + *why;
  return ok;
}

double ImageMatch(const ScreenImage& screen, const TImage& image, int x, int y) {
  int opaque = 0, same = 0;
  for (int j = 0; j < image.height; ++j) {
    for (int i = 0; i < image.width; ++i) {
      const uint8_t* p = &image.pixels[(static_cast<size_t>(j) * image.width + i) * 4];
      // Only fully opaque pixels are compared, because the others let the background show through.
      if (p[3] != 255) continue;
      ++opaque;
      if (Near(screen.At(x + i, y + j), p[0], p[1], p[2])) ++same;
    }
  }
  // An image without opaque pixels matches nowhere, which also avoids a division by zero.
  return opaque == 0 ? 0.0 : static_cast<double>(same) / opaque;
}

bool ImageAt(const ScreenImage& screen, const TImagePtr& image, int x, int y) {
  // Of 1000 opaque pixels at most 20 may differ, which leaves room for something small drawn over
  // the image.
  return image && ImageMatch(screen, *image, x, y) >= 0.98;
}

char CellShown(const ScreenImage& screen, const GameImages& images, int slot, int c, int r) {
  // Slots count from 1 and lie side by side: column 3 of slot 2 begins at kSlotWidth + 3 *
  // kCellPx.
  const int x = (slot - 1) * kSlotWidth + c * kCellPx, y = r * kCellPx;
  char best = ' ';
  // A block has to match better than 0.9, otherwise the cell reads as empty. On a tie the earlier
  // letter stays.
  double bestMatch = 0.9;
  for (int i = 0; i < 8; ++i) {
    const double m = ImageMatch(screen, *images.blocks[i], x, y);
    if (m > bestMatch) {
      bestMatch = m;
      best = kBlockLetters[i];
    }
  }
  return best;
}

std::array<std::string, 18> SlotShown(const ScreenImage& screen, const GameImages& images, int slot) {
  std::array<std::string, 18> rows;
  for (int r = 0; r < 18; ++r)
    for (int c = 0; c < 9; ++c) rows[r] += CellShown(screen, images, slot, c, r);
  return rows;
}

std::string ReadText(const ScreenImage& screen, int x, int y, int length) {
  std::string text;
  for (int k = 0; k < length; ++k) {
    std::array<uint8_t, kFontCellH> rows{};
    // Each near-white pixel sets one bit, the leftmost in bit 7: gx 0 gives 0x80 and gx 3 gives
    // 0x10.
    for (int gy = 0; gy < kFontCellH; ++gy)
      for (int gx = 0; gx < kFontCellW; ++gx)
        if (Near(screen.At(x + kFontCellW * k + gx, y + gy), 255, 255, 255)) rows[gy] |= 0x80 >> gx;
    text += GlyphOf(rows);
  }
  return TrimRight(text);
}

std::string ReadStretchedText(const ScreenImage& screen, int x, int y, float sx, float sy, int length, uint32_t rgb) {
  std::string text;
  for (int k = 0; k < length; ++k) {
    std::array<uint8_t, kFontCellH> rows{};
    for (int gy = 0; gy < kFontCellH; ++gy) {
      for (int gx = 0; gx < kFontCellW; ++gx) {
        // The middle of the stretched pixel.
        const int px = x + static_cast<int>(sx * (kFontCellW * k + gx) + sx / 2);
        // With sy 2 the font's row 3 covers y + 6 and y + 7 and is sampled at 2 * 3 + 1 = 7.
        // Sampling one point per font pixel gives rows of the same form as unstretched text.
        const int py = y + static_cast<int>(sy * gy + sy / 2);
        if (Near(screen.At(px, py), rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF)) rows[gy] |= 0x80 >> gx;
      }
    }
    text += GlyphOf(rows);
  }
  return TrimRight(text);
}

// Finds the mouse position that puts the cursor's tip on a pixel of the button that is opaque in
// the button and in each image of alsoOpaque, as near the button's middle as possible.
std::pair<int, int> ClickPoint(const GameImages& images, const TImagePtr& button, int bx, int by,
                               const std::vector<TImagePtr>& alsoOpaque) {
  // The scan runs backwards and keeps the last hit, so tx and ty end on the topmost opaque row of
  // the tip image, at its leftmost opaque pixel.
  int tx = 0, ty = 0;
  for (int j = images.cursorTip->height - 1; j >= 0; --j)
    for (int i = images.cursorTip->width - 1; i >= 0; --i)
      if (Opaque(images.cursorTip, i, j)) tx = i, ty = j;
  int best = -1, bu = 0, bv = 0;
  const int cx = button->width / 2, cy = button->height / 2;
  for (int v = 0; v < button->height; ++v) {
    for (int u = 0; u < button->width; ++u) {
      bool all = Opaque(button, u, v);
      for (const auto& other : alsoOpaque) all = all && Opaque(other, u, v);
      // The squared distance is enough for comparing and keeps the sums in whole numbers.
      const int d = (u - cx) * (u - cx) + (v - cy) * (v - cy);
      if (all && (best < 0 || d < best)) best = d, bu = u, bv = v;
    }
  }
  // The tip's offset is taken off: with the button at x 100, the chosen pixel at 20 and the tip at
  // 3, the mouse goes to 117. When no pixel qualifies, bu and bv are still 0 and the tip lands on
  // the button's top left corner.
  return {bx + bu - tx, by + bv - ty};
}

bool SavePng(const ScreenImage& screen, const std::string& path) {
  // Built before setjmp, so that a jump back from libpng does not pass over its construction.
  std::vector<png_byte> row(static_cast<size_t>(screen.width) * 3);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this point, so the branch cleans up after a failed
  // setup and after a failure in the writing calls below.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, screen.width, screen.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const uint32_t p = screen.At(x, y);
      row[x * 3] = p >> 16 & 0xFF;
      row[x * 3 + 1] = p >> 8 & 0xFF;
      row[x * 3 + 2] = p & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

}  // namespace e2e
