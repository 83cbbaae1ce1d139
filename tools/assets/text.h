// Text for the asset tool, rendered by FreeType from a font file.
#pragma once
#include <string>
#include <vector>

#include "canvas.h"
#include "shapes.h"

// Coverage of rendered ink, 0..1 per pixel.
struct Mask {
  int width = 0, height = 0;
  std::vector<float> cover;
  float At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : cover[static_cast<size_t>(y) * width + x];
  }
};

// A rendered line of text. The pen starts at (originX, baseline) inside the mask.
struct TextRun {
  Mask mask;
  int originX = 0, baseline = 0;
  int advance = 0;         // pen travel over the whole line
  int inkLeft = 0, inkRight = 0;  // ink columns relative to the pen start, right exclusive
};

class Font {
 public:
  // Opens a font file; throws std::runtime_error naming the file when FreeType cannot.
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Renders `text`, one byte per character read as a Latin-1 code, with kerning,
  // leaving `pad` empty pixels around the ink.
  TextRun Render(const std::string& text, int pixelSize, int pad = 0) const;
  // Height of the capital "H" above the baseline at that size.
  int CapHeight(int pixelSize) const;
  // Line box of the size: pixels above and below the baseline.
  void LineBox(int pixelSize, int& ascent, int& descent) const;
  // True when the font maps the code to a glyph of its own.
  bool HasGlyph(unsigned code) const;
  // One glyph in a cell as wide as its advance and as tall as the line box, the baseline
  // `ascent` rows down; ink outside the cell is cut off.
  Mask GlyphCell(unsigned code, int pixelSize) const;

 private:
  struct Impl;
  Impl* impl_;
};

// Lays the ink of a run over the canvas with the pen start at (penX, baseline).
void DrawRun(Canvas& canvas, const TextRun& run, int penX, int baseline, const Paint& paint);
// The mask grown by `radius` pixels in every direction (a soft outline or shadow).
Mask Dilate(const Mask& mask, float radius);
// Text centred on (cx, cy): the ink horizontally, the capital height vertically; with a
// dark shadow `shadow` pixels down and right when shadow > 0.
void DrawLabel(Canvas& canvas, const Font& font, const std::string& text, int pixelSize, float cx,
               float cy, const Paint& paint, int shadow = 2);
