// Buttons, menu items, the message box, the lobby table and the mouse cursor.
#pragma once
#include <string>

#include "canvas.h"
#include "text.h"

// A rounded button of w by h pixels with a centred label; transparent around its corners.
Canvas Button(const Font& bold, const std::string& label, int w, int h, Color accent);
// A main-menu plaque with a large label and, when not empty, a small line below it.
Canvas MenuItem(const Font& bold, const std::string& label, const std::string& subtitle, Color accent);
// The message box, drawn at (200, 200): a caption bar on top (the caption is printed at
// (120, 0) inside it), a body whose text is printed at (120, 100), room for the OK button
// at (400, 200) and a warning sign on the left.
Canvas MessageBox(const Font& bold);
// The lobby table's background, drawn at (1, 1) with alpha 0.8: a header band behind the
// column names at y 20, one band per player row i around y 50 * i, and column lines
// between the ID, Name, Win/Lost, State and team icon columns.
Canvas ConnectTable();
// The arrow cursor, its hot spot at the top-left pixel.
Canvas Cursor();
// The few opaque pixels at the arrow's tip, equal to those of the arrow, that the game
// tests against buttons.
Canvas CursorTip(const Canvas& cursor);
