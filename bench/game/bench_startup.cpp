// Start-up of the program itself: from its start to its first main menu frame on the screen
// of a private Xvfb, against the floor, reading every image that the start-up reads one after
// the other on one thread of a fresh process, measured in the same run. The frame is
// recognised on the screen (the opaque pixels of one row of the Start Game item, where the
// menu draws it), so the program runs as a player starts it. Each run has a fresh server; the
// programs take turns run by run, so that they meet the same load.
//   build/bench/game/bench_startup [runs] [folder...]
// A folder holds a `velmora` and the `image` folder that it runs with; by default this build.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "image.h"
#include "startup.h"
#include "x11_display.h"

namespace {

using Steady = std::chrono::steady_clock;

double MsSince(Steady::time_point t) { return std::chrono::duration<double, std::milli>(Steady::now() - t).count(); }

// Where the main menu draws its Start Game item, away from the pointer at the screen's centre.
constexpr int ITEM_X = 150, ITEM_Y = 100;
constexpr double GIVE_UP_MS = 20000;
constexpr const char* IMAGES_ONLY = "--images-only";

// The opaque pixels of one row of the Start Game item: the frame shows them exactly.
struct Marker {
  int row = -1;
  int width = 0;
  std::vector<std::pair<int, uint32_t>> pixels;  // column, 0xRRGGBB
};

// The row with the most opaque pixels that are not black, so that no blank screen passes.
bool MakeMarker(const std::string& folder, Marker& m) {
  const TImagePtr item = LoadImage(folder + "/image/menu/StartGame1.png");
  if (!item) return false;
  int best = 0;
  for (int y = 0; y < item->height; ++y) {
    int lit = 0;
    for (int x = 0; x < item->width; ++x) {
      const uint8_t* p = &item->pixels[(static_cast<size_t>(y) * item->width + x) * 4];
      lit += p[3] == 255 && (p[0] | p[1] | p[2]) != 0;
    }
    if (lit > best) best = lit, m.row = y;
  }
  if (best < 8) return false;
  m.width = item->width;
  for (int x = 0; x < item->width; ++x) {
    const uint8_t* p = &item->pixels[(static_cast<size_t>(m.row) * item->width + x) * 4];
    if (p[3] == 255) m.pixels.push_back({x, uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]});
  }
  return true;
}

bool Shows(Display* x, const Marker& m) {
  XImage* row = XGetImage(x, DefaultRootWindow(x), ITEM_X, ITEM_Y + m.row, m.width, 1, AllPlanes, ZPixmap);
  if (!row) return false;
  bool all = true;
  for (const auto& [column, rgb] : m.pixels) all = all && (XGetPixel(row, column, 0) & 0xFFFFFF) == rgb;
  XDestroyImage(row);
  return all;
}

// Milliseconds from the program's start to its first menu frame; negative, and why, when
// that frame did not come.
double StartToMenu(const std::string& folder, const Marker& m, std::string& why) {
  XvfbDisplay server;
  if (!server.Start()) {
    why = server.Error();
    return -1;
  }
  Display* x = XOpenDisplay(server.Name().c_str());
  if (!x) {
    why = "cannot read the screen of " + server.Name();
    return -1;
  }
  ChildProcess program;
  SpawnOptions o;
  o.argv = {folder + "/velmora"};
  o.cwd = folder;
  o.env = {"DISPLAY=" + server.Name(), "SDL_VIDEODRIVER=x11"};
  const Steady::time_point start = Steady::now();
  double ms = -1;
  if (!program.Start(o)) why = program.Error();
  while (ms < 0 && why.empty()) {
    if (Shows(x, m)) ms = MsSince(start);
    else if (!program.Running()) why = "the program ended before its menu";
    else if (MsSince(start) > GIVE_UP_MS) why = "no menu frame within 20 s";
    else std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  program.Stop();
  for (const std::string& line : program.ErrLines()) why += "\n  " + line;
  XCloseDisplay(x);
  return ms;
}

// Milliseconds to read every image that the start-up reads, one after the other; negative
// when one cannot be read.
double ReadImages(const std::string& folder) {
  const Steady::time_point start = Steady::now();
  for (const std::string& f : StartUpImageFiles())
    if (!LoadImage(folder + "/" + f)) return -1;
  return MsSince(start);
}

// The same in a fresh process of this program, which starts as cold as the game does.
double ImagesAlone(const std::string& self, const std::string& folder) {
  std::string out;
  if (RunTool({self, IMAGES_ONLY, folder}, {}, 60000, &out) != 0) return -1;
  return std::atof(out.c_str());
}

struct Figures {
  std::vector<double> start, floor;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == IMAGES_ONLY) {
    const double ms = ReadImages(argv[2]);
    std::printf("%.3f\n", ms);
    return ms < 0;
  }
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::vector<std::string> folders(argv + std::min(argc, 2), argv + argc);
  if (folders.empty()) folders.push_back(VELMORA_BUILD_DIR);
  for (std::string& f : folders) f = std::filesystem::absolute(f).lexically_normal().string();
  std::vector<Marker> markers(folders.size());
  std::vector<Figures> figures(folders.size());
  for (size_t i = 0; i < folders.size(); ++i) {
    if (!MakeMarker(folders[i], markers[i])) {
      std::fprintf(stderr, "%s: no readable image/menu/StartGame1.png\n", folders[i].c_str());
      return 1;
    }
  }
  for (int r = 0; r < runs; ++r) {
    for (size_t i = 0; i < folders.size(); ++i) {
      std::string why;
      const double ms = StartToMenu(folders[i], markers[i], why);
      if (ms < 0) {
        std::fprintf(stderr, "%s: %s\n", folders[i].c_str(), why.c_str());
        return 1;
      }
      const double floor = ImagesAlone(self, folders[i]);
      if (floor < 0) {
        std::fprintf(stderr, "%s: an image of the start-up cannot be read\n", folders[i].c_str());
        return 1;
      }
      figures[i].start.push_back(ms);
      figures[i].floor.push_back(floor);
    }
  }
  std::printf("start to the first menu frame under Xvfb, and the floor: the %zu start-up images read on one "
              "thread of a fresh process; %d runs, ms\n",
              StartUpImageFiles().size(), runs);
  std::printf("%-40s %9s %9s %9s %9s %9s\n", "program", "min", "median", "floor min", "median", "ratio");
  for (size_t i = 0; i < folders.size(); ++i) {
    const Figures& f = figures[i];
    const double start = Median(f.start), floor = Median(f.floor);
    std::printf("%-40s %9.1f %9.1f %9.1f %9.1f %9.2f\n", (folders[i] + "/velmora").c_str(),
                *std::min_element(f.start.begin(), f.start.end()), start,
                *std::min_element(f.floor.begin(), f.floor.end()), floor, start / floor);
  }
  return 0;
}
