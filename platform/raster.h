// Painting one draw into the frame: the blend modes, colour and alpha applied to the
// pixels that a Placement covers. Internal to the platform.
#pragma once
#include <cstdint>
#include <string>

#include "graphics.h"
#include "image.h"
#include "placement.h"

// One draw as it was made: what it shows, where, and the colour, alpha and blend in force
// then. It holds its image (or a copy of its text), so it can be painted later.
struct Stroke {
  enum class Kind { Image, Rect, Text };
  Kind kind = Kind::Rect;
  Placement placement;
  TImagePtr image;   // Kind::Image: an image of width * height * 4 bytes
  std::string text;  // Kind::Text: drawn in the built-in font
  int blend = ALPHABLEND;
  float alpha = 1.0f;
  uint8_t r = 255, g = 255, b = 255;
};

// Paints the part of the stroke that lies in rows [y0, y1) of a frame of width by height
// pixels (0xAARRGGBB, row by row). Rows apart are independent, so a stroke may be painted
// band by band, in any order of bands.
void PaintRows(const Stroke& stroke, uint32_t* frame, int width, int height, int y0, int y1);
