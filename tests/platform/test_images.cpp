// PNG loading: every colour type the files may use, Windows-style paths, bad files, and
// many files read side by side. Runs without a display, as game tests do.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "graphics.h"
#include "image.h"
#include "image_batch.h"

namespace {

namespace fs = std::filesystem;

// One PNG to write and the pixels expected back from it. Rows carry no length of their own, so
// data must hold the same number of bytes for each row, padding bits included.
struct PngSpec {
  const char* name;
  int width, height;
  int colorType, bitDepth;
  bool interlaced;
  std::vector<uint8_t> data;  // packed rows as stored in the file (big-endian samples)
  std::vector<png_color> palette;
  std::vector<uint8_t> trnsAlpha;  // palette transparency
  // A flag of its own is needed because an all-zero trns is a valid colour, black, and could not
  // mean "none".
  bool trnsColor;                  // transparency by colour (grey or RGB)
  png_color_16 trns;
  // Left empty where a test compares the image another way; ExpectPixels would then fail on the
  // pixel count.
  std::vector<uint32_t> want;      // RGBA, row by row
};

// Writes the spec with libpng and returns false if the file cannot be opened, written or closed.
bool WritePng(const std::string& path, const PngSpec& s) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error jumps back here with a non-zero result, so the cleanup below serves each png_
  // call that follows. The row vectors are created after this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
  if (!s.trnsAlpha.empty())
    png_set_tRNS(png, info, s.trnsAlpha.data(), static_cast<int>(s.trnsAlpha.size()), nullptr);
  if (s.trnsColor) {
    png_color_16 t = s.trns;
    png_set_tRNS(png, info, nullptr, 0, &t);
  }
  // Writes the header chunks set so far, so palette and transparency have to be set before this
  // call and the pixel rows after it.
  png_write_info(png, info);
  // Bytes per row come from the data itself, which also suits packed depths: three 4-bit samples
  // take 2 bytes in one row.
  const size_t stride = s.data.size() / s.height;
  std::vector<png_bytep> rows;
  // libpng takes non-const row pointers, so the rows point into this copy, which must stay alive
  // and unresized until the image is written.
  std::vector<uint8_t> copy = s.data;
  for (int y = 0; y < s.height; ++y) rows.push_back(copy.data() + y * stride);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
  return std::fclose(f) == 0;
}

png_color_16 Grey(uint16_t g) {
  png_color_16 c{};
  c.gray = g;
  return c;
}

png_color_16 Colour(uint16_t r, uint16_t g, uint16_t b) {
  png_color_16 c{};
  c.red = r, c.green = g, c.blue = b;
  return c;
}

// Gives each test a folder of its own under the working directory, removed afterwards.
class ImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The += joins without a separator, giving one folder such as
    // pngtest_MissingOrUnreadableFilesGiveNull. The path stays relative, which the Windows path
    // test relies on.
    dir_ = fs::path("pngtest_") += ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an interrupted earlier run may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string In(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// A failed ASSERT here leaves only this helper, so the calling test goes on to its next check.
void ExpectPixels(const TImagePtr& img, const PngSpec& s) {
  ASSERT_TRUE(img) << s.name;
  ASSERT_EQ(ImageWidth(img), s.width) << s.name;
  ASSERT_EQ(ImageHeight(img), s.height) << s.name;
  // Four bytes per pixel; checked first because the loop below indexes the buffer by the expected
  // count.
  ASSERT_EQ(img->pixels.size(), s.want.size() * 4) << s.name;
  for (size_t i = 0; i < s.want.size(); ++i) {
    const uint32_t got = uint32_t(img->pixels[i * 4]) << 24 | uint32_t(img->pixels[i * 4 + 1]) << 16 |
                         uint32_t(img->pixels[i * 4 + 2]) << 8 | img->pixels[i * 4 + 3];
    EXPECT_EQ(got, s.want[i]) << s.name << ", pixel " << i;
  }
}

TEST_F(ImagesTest, EveryColourTypeBecomesEightBitRgba) {
  const std::vector<png_color> pal = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {250, 240, 230}};
  // Low depths are stretched to the full range: the 4-bit grey 5 becomes 5 * 17 = 85, or 0x55. A
  // transparent grey is given at the file's own depth, so Grey(5) matches that sample before
  // stretching. The packed byte 0x1B holds the 2-bit samples 0, 1, 2, 3. Palette entries beyond
  // the tRNS list are opaque, as index 3 shows.
  const PngSpec specs[] = {
      {"rgba 8", 2, 1, PNG_COLOR_TYPE_RGBA, 8, false, {1, 2, 3, 4, 250, 251, 252, 253}, {}, {}, false, {},
       {0x01020304, 0xFAFBFCFD}},
      {"rgb 8", 2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 7, 8, 9}, {}, {}, false, {},
       {0x010203FF, 0x070809FF}},
      {"rgb 16 stripped to its high bytes", 1, 1, PNG_COLOR_TYPE_RGB, 16, false, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00},
       {}, {}, false, {}, {0x12ABFFFF}},
      {"rgba 16", 1, 1, PNG_COLOR_TYPE_RGBA, 16, false, {0x80, 1, 0x40, 2, 0x20, 3, 0x10, 4}, {}, {}, false, {},
       {0x80402010}},
      {"rgb with transparent colour", 2, 1, PNG_COLOR_TYPE_RGB, 8, false, {5, 6, 7, 5, 6, 8}, {}, {}, true,
       Colour(5, 6, 7), {0x05060700, 0x050608FF}},
      {"palette with tRNS", 3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 3}, pal, {0, 128}, false, {},
       {0x0A141E00, 0x28323C80, 0xFAF0E6FF}},
      {"palette 2-bit", 4, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {0x1B}, pal, {}, false, {},
       {0x0A141EFF, 0x28323CFF, 0x46505AFF, 0xFAF0E6FF}},
      {"grey 1-bit", 8, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0xB0}, {}, {}, false, {},
       {0xFFFFFFFF, 0x000000FF, 0xFFFFFFFF, 0xFFFFFFFF, 0x000000FF, 0x000000FF, 0x000000FF, 0x000000FF}},
      {"grey 2-bit", 4, 1, PNG_COLOR_TYPE_GRAY, 2, false, {0x1B}, {}, {}, false, {},
       {0x000000FF, 0x555555FF, 0xAAAAAAFF, 0xFFFFFFFF}},
      {"grey 4-bit", 3, 1, PNG_COLOR_TYPE_GRAY, 4, false, {0x05, 0xF0}, {}, {}, false, {},
       {0x000000FF, 0x555555FF, 0xFFFFFFFF}},
      {"grey 4-bit with transparent grey", 2, 1, PNG_COLOR_TYPE_GRAY, 4, false, {0x5F}, {}, {}, true, Grey(5),
       {0x55555500, 0xFFFFFFFF}},
      {"grey 8 with transparent grey", 2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {7, 8}, {}, {}, true, Grey(7),
       {0x07070700, 0x080808FF}},
      {"grey 16", 1, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0xC3, 0x21}, {}, {}, false, {}, {0xC3C3C3FF}},
      {"grey alpha 8", 1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {100, 50}, {}, {}, false, {}, {0x64646432}},
      {"grey alpha 16", 1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {100, 9, 50, 9}, {}, {}, false, {},
       {0x64646432}},
      {"interlaced rgba", 3, 3, PNG_COLOR_TYPE_RGBA, 8, true,
       {1, 0, 0, 255, 2, 0, 0, 255, 3, 0, 0, 255, 4, 0, 0, 255, 5, 0, 0, 0, 6, 0, 0, 255, 7, 0, 0, 255, 8, 0, 0, 255,
        9, 0, 0, 9},
       {}, {}, false, {},
       {0x010000FF, 0x020000FF, 0x030000FF, 0x040000FF, 0x05000000, 0x060000FF, 0x070000FF, 0x080000FF,
        0x09000009}},
  };
  int n = 0;
  for (const PngSpec& s : specs) {
    const std::string path = In("case" + std::to_string(n++) + ".png");
    ASSERT_TRUE(WritePng(path, s)) << s.name;
    ExpectPixels(LoadImage(path, -1), s);

    std::ifstream in(path, std::ios::binary);
    // The same file is decoded again from memory and must give the same pixels. The extra
    // parentheses around the first iterator keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectPixels(LoadImageFromMemory(bytes.data(), bytes.size()), s);
  }
}

TEST_F(ImagesTest, WindowsPathsResolveFromTheWorkingDirectory) {
  const PngSpec s{"dot", 1, 1, PNG_COLOR_TYPE_RGBA, 8, false, {9, 8, 7, 6}, {}, {}, false, {}, {0x09080706}};
  ASSERT_TRUE(WritePng(In("sub/i.png"), s));
  const std::string dir = dir_.string();
  // Four spellings of one file: backslashes with and without a leading dot, forward slashes, and
  // an absolute path.
  ExpectPixels(LoadImage(".\\" + dir + "\\sub\\i.png"), s);
  ExpectPixels(LoadImage(dir + "\\sub\\i.png"), s);
  ExpectPixels(LoadImage("./" + dir + "/sub/i.png"), s);
  ExpectPixels(LoadImage(fs::absolute(In("sub/i.png")).string()), s);
}

TEST_F(ImagesTest, MissingOrUnreadableFilesGiveNull) {
  // 4 by 4 pixels of 3 bytes make the 48 bytes; no expected pixels are listed, since this file is
  // only checked for loading at all.
  const PngSpec s{"good", 4, 4, PNG_COLOR_TYPE_RGB, 8, false, std::vector<uint8_t>(48, 77), {}, {}, false, {}, {}};
  ASSERT_TRUE(WritePng(In("good.png"), s));
  std::ifstream in(In("good.png"), std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The undamaged file has to load first, or the failures below would prove nothing about the
  // damage.
  ASSERT_TRUE(LoadImage(In("good.png")));

  const auto write = [&](const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(In(name), std::ios::binary) << bytes;
    return In(name);
  };
  struct Case {
    const char* name;
    std::string path;
  };
  std::string corrupt = good;
  // XOR with a non-zero value is sure to change the byte, while the file keeps its length.
  corrupt[good.size() / 2] ^= 0x5A;
  // The cuts fall inside PNG structures: 20 bytes keep the signature, the header chunk's length
  // and type and just the width. Dropping the last 20 removes the 12-byte end chunk, the data
  // chunk's 4-byte checksum and 4 bytes of its compressed data.
  const Case cases[] = {
      {"missing", In("nothing.png")},
      {"a folder", In("sub")},
      {"empty", write("empty.png", "")},
      {"not a png", write("text.png", "this is no image at all")},
      {"signature only", write("sig.png", good.substr(0, 8))},
      {"cut in the header", write("head.png", good.substr(0, 20))},
      {"cut in the data", write("cut.png", good.substr(0, good.size() - 20))},
      {"corrupt data", write("corrupt.png", corrupt)},
  };
  for (const Case& c : cases) EXPECT_FALSE(LoadImage(c.path)) << c.name;
  EXPECT_FALSE(LoadImageFromMemory(nullptr, 0));
  // The buffer holds the whole good file, but the length given covers just the signature, so the
  // decoder must stop there.
  EXPECT_FALSE(LoadImageFromMemory(reinterpret_cast<const uint8_t*>(good.data()), 8));
}

// Two nulls count as the same, so files that cannot be read compare equal when both loaders refuse
// them.
bool SameImage(const TImagePtr& a, const TImagePtr& b) {
  if (!a || !b) return !a && !b;
  return a->width == b->width && a->height == b->height && a->pixels == b->pixels;
}

TEST_F(ImagesTest, ABatchGivesEachFileTheImageThatLoadImageGives) {
  // Each file differs from every other in size or pixels; a few cannot be read.
  std::vector<std::string> paths;
  for (int i = 0; i < 60; ++i) {
    // The width grows with i, so a batch that mixed up two files would show in the size alone. The
    // expected pixels stay empty because LoadImage supplies the reference.
    PngSpec s{"file", 100 + i, 80, PNG_COLOR_TYPE_RGBA, 8, false, {}, {}, {}, false, {}, {}};
    for (int k = 0; k < s.width * s.height * 4; ++k) s.data.push_back(static_cast<uint8_t>(i * 7 + k));
    paths.push_back(In("f" + std::to_string(i) + ".png"));
    ASSERT_TRUE(WritePng(paths.back(), s));
  }
  // Unreadable entries sit among good ones, at positions 20 and 40, to show that a failure does
  // not shift or stop the files after it.
  paths.insert(paths.begin() + 20, In("nothing.png"));
  std::ofstream(In("text.png")) << "no image";
  paths.insert(paths.begin() + 40, In("text.png"));
  paths.push_back(paths[5]);  // named twice
  const PngSpec extra{"extra", 1, 1, PNG_COLOR_TYPE_RGBA, 8, false, {1, 2, 3, 4}, {}, {}, false, {}, {0x01020304}};
  ASSERT_TRUE(WritePng(In("extra.png"), extra));

  // In order, files are mostly waited for while the reader reads them; last first, most are
  // read here before the reader comes to them.
  for (const bool inOrder : {true, false}) {
    // A new batch for each direction, so the second pass does not find images the first has
    // already loaded.
    ImageBatch batch(paths);
    for (size_t k = 0; k < paths.size(); ++k) {
      const std::string& path = paths[inOrder ? k : paths.size() - 1 - k];
      EXPECT_TRUE(SameImage(batch.Get(path), LoadImage(path))) << path << (inOrder ? " in order" : " last first");
    }
    EXPECT_FALSE(batch.Get(In("nothing.png")));
    EXPECT_FALSE(batch.Get(In("text.png")));
    // This compares the pointers, not the pixels: asking twice must hand out one and the same
    // image.
    EXPECT_EQ(batch.Get(paths[0]), batch.Get(paths[0]));
    ExpectPixels(batch.Get(In("extra.png")), extra);  // not in the batch: read at once
  }
}

TEST_F(ImagesTest, NullImagesMeasureZeroAndBadPixelBuffersAreRefused) {
  EXPECT_EQ(ImageWidth(nullptr), 0);
  EXPECT_EQ(ImageHeight(nullptr), 0);
  // 2 by 2 pixels need 16 bytes, so 15 is one short; below, a zero width is refused whatever the
  // buffer holds.
  EXPECT_FALSE(CreateImageFromPixels(2, 2, std::vector<uint8_t>(15)));
  EXPECT_FALSE(CreateImageFromPixels(0, 2, std::vector<uint8_t>(16)));
  const auto img = CreateImageFromPixels(2, 2, std::vector<uint8_t>(16, 3));
  ASSERT_TRUE(img);
  EXPECT_EQ(ImageWidth(img), 2);
  EXPECT_EQ(ImageHeight(img), 2);
}

TEST_F(ImagesTest, DrawingWithoutADisplayDoesNothing) {
  // The rest holds only while no display is open, so a suite sharing this process must have ended
  // its own before this runs.
  ASSERT_FALSE(GraphicsOpen());
  const auto img = CreateImageFromPixels(1, 1, {1, 2, 3, 255});
  Cls();
  DrawImage(img, 0, 0);
  DrawRect(0, 0, 10, 10);
  DrawText("text", 0, 0);
  Flip(-1);
  std::vector<uint32_t> px;
  int w = -1, h = -1;
  EXPECT_FALSE(GrabFrame(px, w, h));
  EXPECT_EQ(GraphicsWidth(), 0);
}

}  // namespace
