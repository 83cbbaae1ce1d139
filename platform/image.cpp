// PNG images through libpng, read from memory by stream callbacks.
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// A read cursor over bytes that the caller owns and must keep alive until decoding ends. pos never
// passes size, because ReadFromMemory checks before it advances.
struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Subtracting keeps the test free of overflow for a huge count: with size 100 and pos 90, a
  // count of 11 fails. png_error does not return; it goes through OnError to the setjmp in Decode.
  if (count > r->size - r->pos) png_error(png, "truncated");
  std::memcpy(out, r->data + r->pos, count);
  r->pos += count;
}

// Errors come back to the setjmp in Decode; warnings are of no use to the caller.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

struct Decoded {
  png_uint_32 width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
};

// Fills `out` (which lives in the caller, so nothing here needs unwinding after a longjmp).
bool Decode(MemoryReader* reader, Decoded* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // A libpng error from here on resumes at this line with a nonzero value. png and info were set
  // before it and stay unchanged until they are destroyed, so they can still be freed here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, reader, ReadFromMemory);
  png_read_info(png, info);

  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  // These requests together turn each accepted PNG format into 8-bit R G B A; they only take
  // effect through png_read_update_info, so they must come before it.
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Opaque where the file has no alpha at all.
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  // The row pointers below assume four bytes a pixel, 40 for a width of 10; a longer row would be
  // written past its place.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(out->width) * 4) png_error(png, "unexpected layout");
  try {
    out->rgba.resize(static_cast<size_t>(out->width) * out->height * 4);
    out->rows.resize(out->height);
  } catch (const std::bad_alloc&) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // The rows point into rgba, which must not be resized after this. At width 10, row 3 starts at
  // byte 120.
  for (png_uint_32 y = 0; y < out->height; ++y) out->rows[y] = out->rgba.data() + static_cast<size_t>(y) * out->width * 4;
  png_read_image(png, out->rows.data());
  // Reads on to the end chunk, so a file cut off after its pixels is refused too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

TImage::TImage(int w, int h, std::vector<uint8_t> rgba) : width(w), height(h), pixels(std::move(rgba)) {
  // Leaves Argb() null and the row table empty, so RunsBegin and RunsEnd must not be called on
  // such an image.
  if (w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * h * 4) return;
  const size_t count = static_cast<size_t>(w) * h;
  argb_.reset(new uint32_t[count]);
  const uint8_t* p = pixels.data();
  for (size_t i = 0; i < count; ++i, p += 4)
    argb_[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  rowRuns_.reserve(static_cast<size_t>(h) + 1);
  for (int y = 0; y < h; ++y) {
    rowRuns_.push_back(runs_.size());
    // Alphas 0, 0, 255, 255, 128 give the runs [2, 4) opaque and [4, 5) not opaque. A fully
    // transparent row adds none, so its start equals the next row's.
    ForEachCoverage(argb_.get() + static_cast<size_t>(y) * w, w, [this](int x0, int x1, Coverage c) {
      if (c != Coverage::Transparent) runs_.push_back(Run{x0, x1, c == Coverage::Opaque});
    });
  }
  // The extra entry gives RunsEnd an end for the last row.
  rowRuns_.push_back(runs_.size());
}

TImagePtr LoadImageFromMemory(const uint8_t* data, size_t size) {
  // The size is tested first because the signature check reads eight bytes.
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
  MemoryReader reader{data, size, 0};
  Decoded decoded;
  if (!Decode(&reader, &decoded) || decoded.width == 0 || decoded.height == 0) return nullptr;
  return std::make_shared<TImage>(static_cast<int>(decoded.width), static_cast<int>(decoded.height),
                                  std::move(decoded.rgba));
}

TImagePtr LoadImage(const std::string& path, int /*flags*/) {
  // The game writes Windows paths (".\image\i.png"): a backslash separates folders.
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return nullptr;
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  // fread returns 0 both at the end and on an error; only ferror, asked before the file is closed,
  // tells them apart.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return nullptr;
  return LoadImageFromMemory(bytes.data(), bytes.size());
}

TImagePtr CreateImageFromPixels(int width, int height, const std::vector<uint8_t>& rgba) {
  // The sign tests come first, since a negative size would turn into a huge unsigned one.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return nullptr;
  // Surplus bytes are dropped: a 2 by 2 image given 20 bytes keeps 16.
  return std::make_shared<TImage>(width, height,
                                  std::vector<uint8_t>(rgba.begin(), rgba.begin() + static_cast<size_t>(width) * height * 4));
}

int ImageWidth(const TImagePtr& image) { return image ? image->width : 0; }
int ImageHeight(const TImagePtr& image) { return image ? image->height : 0; }
