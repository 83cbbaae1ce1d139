// Start-up of the program: the display, the tables, every image, the timers and the
// Buyer mode's power-up bar.
#pragma once
#include <string>
#include <vector>

// The host address offered before anything is typed: a private LAN address.
extern const char* const DEFAULT_HOST_IP;

// The path of the bitmap font's glyph file for a character code (1 to 255).
std::string GlyphFile(int code);

// Every image file that StartUp reads, in the order in which it takes them.
std::vector<std::string> StartUpImageFiles();

// Runs the start-up in order: display, tables, images, timers, hidden system cursor,
// glyphs, team icons, title animation state, random seed, power-up arrays. The image files
// are read on a thread of their own while the display opens, and taken in that order. False when
// the display cannot be opened or an image cannot be read; the reason, naming the file, is
// written to standard error.
bool StartUp();

// After the main menu in the Buyer mode: loads the eight power-up icons and puts record 0
// of each kind on the bar at y 708 (records 1 to 4 off screen). False, with the file
// named on standard error, when an icon cannot be read.
bool BuyerSetup();
