// Blocks, the large title pieces and the title art.
#pragma once
#include <string>

#include "canvas.h"
#include "text.h"

// The colour of a piece letter "I", "J", "L", "O", "S", "T", "Z", or the garbage "U".
Color PieceColor(char letter);
// A bevelled square block of `size` pixels, opaque to its edges.
Canvas Block(Color base, int size);
// A garbage block: grey stone, set apart from the coloured pieces by its studded face.
Canvas GarbageBlock(int size);
// The whole piece of that letter in its first rotation, each cell `cell` pixels, in a
// canvas cut to the piece; the cells between its arms stay transparent.
Canvas BigPiece(char letter, int cell);
// The title: the game's name in block letters on a floor of blocks as wide as the screen,
// with transparent space above, so that falling title pieces can come to rest on it.
Canvas TitleArt(const Font& bold, int screenWidth);
