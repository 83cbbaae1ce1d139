/*
 * Holds an image as floats with colour premultiplied by alpha, composes onto it and saves it as a
 * PNG. Blend and Set multiply the alpha in and At divides it out again, so Draw and ToRgba8 deal
 * in plain colours. SavePng takes those bytes, encodes them in memory and replaces the file on
 * disk only when its content differs.
 */
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  // The io pointer is the vector that EncodePng gave to png_set_write_fn.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp) {}

// PNG bytes of 8-bit RGBA rows; empty on failure.
std::vector<uint8_t> EncodePng(int w, int h, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this setjmp, so a failure in a later png call also
  // ends in this branch, which frees both structs and returns no bytes.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * w * 4));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool SameContent(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened counts as different, so that SavePng goes on to write it.
  if (!in) return false;
  std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return old == bytes;
}

}  // namespace

Color Rgb(int r, int g, int b, float a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

Color Mix(Color from, Color to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
          from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

// A factor above 1 lightens until a channel reaches full: 0.9 * 1.2 gives 1.0. Alpha stays as it
// was.
Color Shade(Color c, float f) { return {Clamp01(c.r * f), Clamp01(c.g * f), Clamp01(c.b * f), c.a}; }

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * height * 4, 0.0f) {}

void Canvas::Blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = Clamp01(c.a) * Clamp01(coverage);
  if (a <= 0.0f) return;
  float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  // Source-over on premultiplied values: white at alpha 0.5 over opaque black gives 0.5 + 0 * 0.5
  // = 0.5 in each colour and 0.5 + 1 * 0.5 = 1 in alpha.
  p[0] = Clamp01(c.r) * a + p[0] * (1.0f - a);
  p[1] = Clamp01(c.g) * a + p[1] * (1.0f - a);
  p[2] = Clamp01(c.b) * a + p[2] * (1.0f - a);
  p[3] = a + p[3] * (1.0f - a);
}

// Replaces the pixel instead of blending, so it can also make an opaque pixel transparent again.
void Canvas::Set(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = Clamp01(c.a);
  float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  p[0] = Clamp01(c.r) * a;
  p[1] = Clamp01(c.g) * a;
  p[2] = Clamp01(c.b) * a;
  p[3] = a;
}

Color Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
  const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  // Without alpha there is no colour to recover, and the division below would be by zero.
  if (p[3] <= 0.0f) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Canvas::Draw(const Canvas& src, int x, int y) {
  for (int sy = 0; sy < src.h_; ++sy) {
    // Blend skips what falls outside, so x and y may be negative or the source may overhang.
    for (int sx = 0; sx < src.w_; ++sx) Blend(x + sx, y + sy, src.At(sx, sy));
  }
}

std::vector<uint8_t> Canvas::ToRgba8() const {
  std::vector<uint8_t> out(px_.size());
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      // PNG wants colour not multiplied by alpha, as At returns it: a stored 0.5 with alpha 0.5
      // becomes 255 with alpha 128.
      Color c = At(x, y);
      uint8_t* o = &out[(static_cast<size_t>(y) * w_ + x) * 4];
      o[3] = To8(c.a);
      // A fully transparent pixel keeps no colour, so equal images give equal bytes.
      if (o[3] == 0) continue;
      o[0] = To8(c.r);
      o[1] = To8(c.g);
      o[2] = To8(c.b);
    }
  }
  return out;
}

bool SavePng(const Canvas& canvas, const std::string& path) {
  std::vector<uint8_t> bytes = EncodePng(canvas.width(), canvas.height(), canvas.ToRgba8());
  if (bytes.empty()) {
    std::fprintf(stderr, "velmora_assets: cannot encode %s\n", path.c_str());
    return false;
  }
  // An unchanged file is left alone and keeps its modification time.
  if (SameContent(path, bytes)) return true;
  // The temporary file lies beside the target, so the rename stays within one file system and
  // readers see either the old image or the new one. The inner block closes the stream, flushing
  // its buffer, before the rename.
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "velmora_assets: cannot write %s\n", temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "velmora_assets: cannot rename %s to %s\n", temp.c_str(), path.c_str());
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
