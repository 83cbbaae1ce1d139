// The game's bitmap font: one image per character code 1 to 255.
#pragma once
#include <string>

#include "canvas.h"
#include "text.h"

// The glyph of `code` (1 to 255, read as Latin-1): white ink with antialiased alpha, as
// wide as the character's advance, so that text printed glyph after glyph by image width
// is spaced as the font spaces it, and as tall as the font's line, so that every glyph
// shares one baseline. Control codes (1 to 31, 127 to 159) get a blank glyph one pixel wide.
Canvas GlyphImage(const Font& font, int code);
// The glyph's file name: the fixed prefix, the code in three digits, ".png".
std::string GlyphFileName(int code);
