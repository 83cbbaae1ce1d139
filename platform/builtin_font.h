// The built-in 8 by 16 pixel font: one cell for each character code 0 to 255.
#pragma once
#include <cstdint>

constexpr int kFontCellW = 8;
constexpr int kFontCellH = 16;

// True where the glyph of `code` has a pixel at column x, row y of its cell.
bool FontPixel(uint8_t code, int x, int y);
