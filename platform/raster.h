// Painting one draw into the frame: the blend modes, colour and alpha applied to the
// pixels that a Placement covers. Internal to the platform.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics.h"
#include "image.h"
#include "placement.h"

// One draw as it was made: what it shows, where, and the colour, alpha and blend in force
// then. It holds its image (or a copy of its text), so it can be painted later.
struct Stroke {
  enum class Kind { Image, Rect, Text };
  Kind kind = Kind::Rect;
  Placement placement;
  TImagePtr image;   // Kind::Image: an image with its Argb pixels
  std::string text;  // Kind::Text: drawn in the built-in font
  int blend = ALPHABLEND;
  uint8_t alpha = 255;  // the global alpha, 0 to 255
  uint8_t r = 255, g = 255, b = 255;
};

// Paints pixels [x0, x1) of row py, every one of them covered by the stroke (as on its
// Span), into `row`, the frame's row py (0xAARRGGBB).
void PaintSpan(const Stroke& stroke, uint32_t* row, int py, int x0, int x1);

// Pixels [x0, x1) of row y.
struct Stretch {
  int y, x0, x1;
};

// Of pixels [x0, x1) of row py, all covered by the stroke: paints those that come out the
// same whatever lies below them (opaque ones at full alpha, any under SOLIDBLEND) and sets
// their bits in `hidden` (bit x & 63 of word x >> 6 for pixel x), for no draw before the
// stroke can show there; adds to `rest` the stretches of the others that it may change,
// to be painted with PaintSpan over what lies below.
void PaintHiding(const Stroke& stroke, uint32_t* row, uint64_t* hidden, int py, int x0, int x1,
                 std::vector<Stretch>& rest);

// Sets `count` pixels to `colour`.
void FillPixels(uint32_t* pixels, size_t count, uint32_t colour);
