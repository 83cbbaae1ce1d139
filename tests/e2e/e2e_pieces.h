// The game's rules as the end-to-end test plans and checks with them, written from the rule
// tables and not from the game's code: the cells of every rotation frame, a straight drop onto
// a board, full rows, and a plan of placements that clears two rows at once.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

constexpr int kCols = 9;
constexpr int kRows = 18;
constexpr int kSpawnX = 3;
constexpr int kSpawnY = -2;

using Cell = std::pair<int, int>;  // column, row
using Cells = std::vector<Cell>;

// The four filled squares of frame 1 to 4 of a piece ("IJLOSTZ"), within its 4 by 4 square,
// column by column; empty for any other letter or frame.
Cells FrameCells(char letter, int frame);
// The cells moved so that the leftmost column and the top row are 0, sorted.
Cells Normalized(const Cells& cells);

// A board as it travels in a board message: rows from the top, " " for an empty cell.
struct Board {
  std::array<std::string, kRows> rows;
  Board() { rows.fill(std::string(kCols, ' ')); }
  // From the 162 cells of a board message (without the sender's number); nothing when the
  // text is not 162 cells of " ", a piece letter or "U".
  static std::optional<Board> FromCells(const std::string& cells);
  std::string Cells() const;
  char At(int c, int r) const { return rows[r][c]; }
  int FullRows() const;
  int CountOf(char letter) const;
  // The board as 18 lines between bars, for messages.
  std::string Picture() const;
  bool operator==(const Board& o) const { return rows == o.rows; }
  bool operator!=(const Board& o) const { return rows != o.rows; }
};

// Where a piece is to come to rest: its frame and the column of its square's left edge.
struct Placement {
  char letter = ' ';
  int frame = 1;
  int x = kSpawnX;
};

// The board after the piece falls straight down from its square's row y0 and lands (its
// cells above the top row dropped), and the row its square came to rest on; nothing when it
// does not fit where it starts.
std::optional<Board> Drop(const Board& board, const Placement& p, int y0 = kSpawnY, int* restY = nullptr);

// Placements for the pieces `letters` (the first is the one falling now) after which the last
// landing completes exactly two rows and none before it completes any, all kept within the
// bottom six rows; nothing when no such plan of at most maxPieces pieces exists.
std::optional<std::vector<Placement>> PlanDoubleClear(const Board& start, const std::string& letters,
                                                      int maxPieces = 8);

// A falling-piece message split: sender, letter, frame and the four cells on the board.
struct PieceMessage {
  int sender = 0;
  char letter = ' ';
  int frame = 0;
  Cells cells;
};
std::optional<PieceMessage> ParsePieceMessage(const std::string& payload);

// One roster record "Id,Name,State,Team,WinNumber,LostNumber,GameMode; " split.
struct Record {
  std::string id, name, state;
  int team = 0, wins = 0, losses = 0, gameMode = 0;
};
std::optional<Record> ParseRecord(const std::string& record);
std::string MakeRecord(const Record& r);

}  // namespace e2e
