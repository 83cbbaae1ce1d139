// Text in the game's bitmap font: one image per character code.
#pragma once
#include <string>

// Draws the text from (x, y), each glyph where the one before ends. A character without
// a glyph is skipped. Returns 0.
int HVKPrint(const std::string& BeSzoveg, int x, int y);
