// The built-in 8 by 16 pixel font: one cell for each character code 0 to 255.
#pragma once
#include <cstdint>

constexpr int kFontCellW = 8;
constexpr int kFontCellH = 16;

// Row y of the cell of `code`: bit 7 is the leftmost pixel. Made by tools/fontgen; codes
// below 32 and 127 to 159 are blank.
extern const uint8_t kBuiltinGlyphs[256][kFontCellH];

// True where the glyph of `code` has a pixel at column x, row y of its cell.
inline bool FontPixel(uint8_t code, int x, int y) {
  if (x < 0 || x >= kFontCellW || y < 0 || y >= kFontCellH) return false;
  return (kBuiltinGlyphs[code][y] >> (7 - x)) & 1;
}
