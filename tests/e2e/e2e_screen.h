// Reading the game's screens back from their pixels: where an image of the game stands, which
// block a board cell shows, and text in the built-in font (plain and stretched).
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "image.h"
#include "x11_display.h"

namespace e2e {

// The images of the game that the test looks for, read from the build's image folder.
struct GameImages {
  std::array<TImagePtr, 8> blocks;  // I J L O S T Z U
  std::array<TImagePtr, 5> team;    // 1 to 4
  TImagePtr palya, looser, winner, cursor, cursorTip, startGame, hostButton, joinButton, startButton, connectTable;
  // False (and the missing file in *why) when one cannot be read.
  bool Load(const std::string& imageDir, std::string* why);
};

constexpr char kBlockLetters[] = "IJLOSTZU";
constexpr int kSlotWidth = 240;
constexpr int kCellPx = 24;

// The share (0 to 1) of the image's opaque pixels that the screen shows at (x, y) as they are
// in the image, each channel within a few units.
double ImageMatch(const ScreenImage& screen, const TImage& image, int x, int y);
bool ImageAt(const ScreenImage& screen, const TImagePtr& image, int x, int y);

// The block that cell (c, r) of board slot 1 to 4 shows: one of kBlockLetters, or ' ' for none.
char CellShown(const ScreenImage& screen, const GameImages& images, int slot, int c, int r);
// The board slot as the screen shows it, rows from the top, one character a cell.
std::array<std::string, 18> SlotShown(const ScreenImage& screen, const GameImages& images, int slot);

// Text in the built-in 8 by 16 font drawn in white from (x, y): `length` characters read
// back, '?' where a cell shows no glyph of the font; trailing blanks removed.
std::string ReadText(const ScreenImage& screen, int x, int y, int length);
// The same for text stretched sx across and sy down, in the colour rgb.
std::string ReadStretchedText(const ScreenImage& screen, int x, int y, float sx, float sy, int length, uint32_t rgb);

// A mouse position that puts the opaque pixel of the cursor tip onto the opaque pixel of a
// button at (bx, by) nearest its middle (opaque also in every image of `alsoOpaque`).
std::pair<int, int> ClickPoint(const GameImages& images, const TImagePtr& button, int bx, int by,
                               const std::vector<TImagePtr>& alsoOpaque = {});

// Writes the screen as a PNG file; false when it could not.
bool SavePng(const ScreenImage& screen, const std::string& path);

}  // namespace e2e
