// The asset tool's drawing surface: float RGBA pixels, premultiplied, composited source-over.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
  float r, g, b, a;
};

// A colour from 0..255 channels.
Color Rgb(int r, int g, int b, float a = 1.0f);
// Linear mix: t = 0 gives `from`, 1 gives `to`.
Color Mix(Color from, Color to, float t);
// Channels times `f` (alpha kept), clamped to 0..1.
Color Shade(Color c, float f);
Color WithAlpha(Color c, float a);

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }
  // Lays `c` over the pixel with the given coverage (0..1); pixels outside are ignored.
  void Blend(int x, int y, Color c, float coverage = 1.0f);
  // Replaces the pixel; pixels outside are ignored.
  void Set(int x, int y, Color c);
  // The pixel with straight alpha; transparent outside the canvas.
  Color At(int x, int y) const;
  // Lays `src` over this canvas with its top-left corner at (x, y).
  void Draw(const Canvas& src, int x, int y);
  // 8-bit RGBA, straight alpha, rows top to bottom.
  std::vector<uint8_t> ToRgba8() const;

 private:
  int w_, h_;
  std::vector<float> px_;  // premultiplied r, g, b, a per pixel
};

// Encodes the canvas as an 8-bit RGBA PNG with no time stamp, so that equal pixels give
// equal bytes. Writes through a temporary file and a rename; an existing file with the
// same bytes is left untouched. False, with a message on standard error, on failure.
bool SavePng(const Canvas& canvas, const std::string& path);
