// velmora_assets OUT_DIR [FONT_DIR]: draws every image the game loads into OUT_DIR (with
// menu/ and fonts/ below it), using the DejaVu fonts of FONT_DIR for every text.
// Exit status 0 when all files were written, 1 otherwise.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bitmap_font.h"
#include "blocks.h"
#include "boards.h"
#include "icons.h"
#include "widgets.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kButtonW = 180, kButtonH = 44;

// Pairs a file name with a deferred drawing. Nothing is rendered until main calls draw, so the
// images need not all be in memory together.
struct Output {
  std::string path;  // below the output folder
  std::function<Canvas()> draw;
};

// The closures outlive this function. Those that use the font hold a reference to the caller's
// object, so it must live until the last draw. Colours, letters and loop counters are local and
// are therefore captured by value; capturing them by reference would leave them dangling.
std::vector<Output> Outputs(const Font& bold) {
  std::vector<Output> out;
  for (char letter : std::string("IJLOSTZ")) {
    // Maps 'J' to "j", which gives j.png for the single block and jnagy.png for the whole piece.
    std::string lower(1, static_cast<char>(letter - 'A' + 'a'));
    out.push_back({lower + ".png", [=] { return Block(PieceColor(letter), kCell); }});
    out.push_back({lower + "nagy.png", [=] { return BigPiece(letter, kCell); }});
  }
  out.push_back({"u.png", [] { return GarbageBlock(kCell); }});
  out.push_back({"ConnectTable.png", [] { return ConnectTable(); }});
  out.push_back({"eger.png", [] { return Cursor(); }});
  // Draws the cursor afresh and cuts the tip from it, so a change to Cursor reaches both images.
  out.push_back({"egerhegy.png", [] { return CursorTip(Cursor()); }});
  const Color blue = Rgb(52, 110, 214), green = Rgb(52, 164, 84), orange = Rgb(226, 128, 32),
              red = Rgb(196, 62, 58), cyan = Rgb(36, 170, 206);
  out.push_back({"JoinGomb1.png", [&, blue] { return Button(bold, "Join", kButtonW, kButtonH, blue); }});
  out.push_back({"HostGomb1.png", [&, orange] { return Button(bold, "Host", kButtonW, kButtonH, orange); }});
  out.push_back({"StartGomb1.png", [&, green] { return Button(bold, "Start", kButtonW, kButtonH, green); }});
  out.push_back({"reset.png", [&, red] { return Button(bold, "Reset", kButtonW, kButtonH, red); }});
  out.push_back({"OkGomb.png", [&, blue] { return Button(bold, "OK", 120, kButtonH, blue); }});
  out.push_back({"palya.png", [] { return BoardFrame(); }});
  out.push_back({"prev.png", [&] { return PreviewFrame(bold); }});
  out.push_back({"TitleApa.png", [&] { return TitleArt(bold, kScreenWidth); }});
  out.push_back({"MessageBox.png", [&] { return MessageBox(bold); }});
  out.push_back({"Winner.png", [&] { return ResultMark(bold, true); }});
  out.push_back({"Looser.png", [&] { return ResultMark(bold, false); }});
  out.push_back({"menu/StartGame1.png", [&, green] { return MenuItem(bold, "Start Game", "", green); }});
  out.push_back({"menu/Options1.png", [&, blue] { return MenuItem(bold, "Options", "", blue); }});
  out.push_back({"menu/Exit1.png", [&, red] { return MenuItem(bold, "Exit", "", red); }});
  out.push_back({"menu/Sucker1.png", [&, cyan] { return MenuItem(bold, "Sucker Mode", "the normal game", cyan); }});
  out.push_back({"menu/Buyer1.png",
                 [&, orange] { return MenuItem(bold, "Buyer Mode", "with the power-up bar", orange); }});
  for (int team = 1; team <= 4; ++team) {
    out.push_back({"team" + std::to_string(team) + ".png", [&, team] { return TeamIcon(bold, team); }});
  }
  const std::pair<const char*, PowerUp> powerUps[] = {
      {"blind.png", PowerUp::Blind},     {"antiblind.png", PowerUp::AntiBlind},
      {"slower.png", PowerUp::Slower},   {"faster.png", PowerUp::Faster},
      {"wind.png", PowerUp::Wind},       {"confuse.png", PowerUp::Confuse},
      {"notmore.png", PowerUp::NotMore}, {"worm.png", PowerUp::Worm}};
  for (const auto& [file, kind] : powerUps) {
    // A plain copy, because lambdas could not capture a structured binding before C++20. A
    // reference would also point into the local table, which is gone by the time the image is
    // drawn.
    PowerUp k = kind;
    out.push_back({file, [k] { return PowerUpIcon(k); }});
  }
  // Code 0 is left out, which makes 255 glyph files.
  for (int code = 1; code <= 255; ++code) {
    out.push_back({"fonts/" + GlyphFileName(code), [&, code] { return GlyphImage(bold, code); }});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: velmora_assets OUT_DIR [FONT_DIR]\n");
    return 1;
  }
  fs::path outDir = argv[1];
  fs::path fontDir = argc == 3 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
  try {
    // The font is opened before any folder is created, so a wrong font folder ends the run without
    // touching the output. The constructor's exception is caught below.
    Font bold((fontDir / "DejaVuSans-Bold.ttf").string());
    // The empty name stands for the output folder itself. Folders that already exist are not an
    // error.
    for (const char* sub : {"", "menu", "fonts"}) fs::create_directories(outDir / sub);
    bool ok = true;
    // SavePng stands on the left of && so that it runs even after an earlier failure; with the
    // operands swapped, the first failed file would stop all later ones from being written. An
    // exception, by contrast, ends the loop at once, and files already written stay.
    for (const Output& o : Outputs(bold)) ok = SavePng(o.draw(), (outDir / o.path).string()) && ok;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora_assets: %s\n", e.what());
    return 1;
  }
}
