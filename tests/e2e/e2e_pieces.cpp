/*
 * Models a falling-block board and searches for placements that complete two rows with one
 * landing. PlanDoubleClear tries growing numbers of pieces and several pairs of target rows; for
 * each, Search walks the placements depth first, gets each next board from Drop and takes back its
 * path entry when a branch fails. Boards are plain values, so one branch cannot disturb another.
 * The remaining functions split and build the separated texts of piece messages and roster
 * records.
 */
#include "e2e_pieces.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace e2e {

namespace {

// The highest row, counted from 0 at the top, where a cell of a planned piece may rest before the
// last landing: 18 - 6 = 12.
constexpr int kLowestTopRow = kRows - 6;

// The rule table: the filled squares of frames 1 to 4, column by column.
struct Shape {
  char letter;
  std::array<Cells, 4> frames;
};

// Built once on first use and shared afterwards. Each pair is column, then row, inside the piece's
// 4 by 4 square.
const std::array<Shape, 7>& Shapes() {
  static const std::array<Shape, 7> shapes = {{
      {'I', {{{{0, 2}, {1, 2}, {2, 2}, {3, 2}}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}},
              {{0, 2}, {1, 2}, {2, 2}, {3, 2}}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}}}},
      {'J', {{{{1, 2}, {2, 0}, {2, 1}, {2, 2}}, {{0, 0}, {0, 1}, {1, 1}, {2, 1}},
              {{1, 0}, {1, 1}, {1, 2}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}, {2, 2}}}}},
      {'L', {{{{0, 2}, {1, 2}, {2, 1}, {2, 2}}, {{1, 1}, {1, 2}, {1, 3}, {2, 3}},
              {{0, 1}, {0, 2}, {1, 1}, {2, 1}}, {{1, 1}, {2, 1}, {2, 2}, {2, 3}}}}},
      {'O', {{{{1, 1}, {1, 2}, {2, 1}, {2, 2}}, {{1, 1}, {1, 2}, {2, 1}, {2, 2}},
              {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}}}},
      {'S', {{{{0, 1}, {1, 1}, {1, 2}, {2, 2}}, {{1, 2}, {1, 3}, {2, 1}, {2, 2}},
              {{0, 1}, {1, 1}, {1, 2}, {2, 2}}, {{1, 2}, {1, 3}, {2, 1}, {2, 2}}}}},
      {'T', {{{{1, 1}, {2, 0}, {2, 1}, {2, 2}}, {{0, 1}, {1, 0}, {1, 1}, {2, 1}},
              {{1, 0}, {1, 1}, {1, 2}, {2, 1}}, {{0, 1}, {1, 1}, {1, 2}, {2, 1}}}}},
      {'Z', {{{{0, 2}, {1, 1}, {1, 2}, {2, 1}}, {{1, 1}, {1, 2}, {2, 2}, {2, 3}},
              {{0, 2}, {1, 1}, {1, 2}, {2, 1}}, {{1, 1}, {1, 2}, {2, 2}, {2, 3}}}}},
  }};
  return shapes;
}

bool IsCell(char c) { return c == ' ' || c == 'U' || std::string("IJLOSTZ").find(c) != std::string::npos; }

// An empty cell of row r under a filled one: the row can no longer be completed by a straight drop.
bool Covered(const Board& b, int r) {
  for (int c = 0; c < kCols; ++c) {
    if (b.At(c, r) != ' ') continue;
    for (int above = 0; above < r; ++above)
      if (b.At(c, above) != ' ') return true;
  }
  return false;
}

int EmptyCells(const Board& b, int r) { return static_cast<int>(std::count(b.rows[r].begin(), b.rows[r].end(), ' ')); }

// The search for one pair of target rows, bottom row `base`: every piece but the last leaves
// both open and completes no row; the last completes exactly two. A piece brings at most four
// cells, so a plan that cannot fill the pair with the pieces left is given up early.
struct Search {
  const std::string& letters;
  int base;
  std::set<std::string> dead;

  // Tries piece k in each frame and column and recurses for the next one. On success path holds
  // the placements in order; on failure it is left as it was on entry.
  bool Run(const Board& b, size_t k, int depthLeft, std::vector<Placement>& path) {
    if (depthLeft == 0 || k >= letters.size()) return false;
    // With 2 pieces left at most 8 cells can still come, so a pair with 9 gaps is hopeless.
    if (EmptyCells(b, base) + EmptyCells(b, base - 1) > 4 * depthLeft) return false;
    // A failure can be reused only when the board, the piece index and the number of pieces left
    // all agree, so the key holds all three. The target pair is not part of it, because a Search
    // serves a single base.
    const std::string key = b.Cells() + static_cast<char>('0' + k) + static_cast<char>('0' + depthLeft);
    if (dead.count(key)) return false;
    const char letter = letters[k];
    std::set<std::pair<Cells, int>> tried;
    for (int frame = 1; frame <= 4; ++frame) {
      const Cells cells = FrameCells(letter, frame);
      // x is the left edge of the 4 by 4 square and may be negative, as a frame's empty left
      // columns can hang over the wall. Drop refuses the values that put a filled cell outside.
      for (int x = -3; x < kCols; ++x) {
        int left = kCols;
        for (const auto& cell : cells) left = std::min(left, x + cell.first);
        // Frames of the same shape land alike in the same columns.
        if (!tried.insert({Normalized(cells), left}).second) continue;
        int restY = 0;
        const Placement p{letter, frame, x};
        const std::optional<Board> next = Drop(b, p, kSpawnY, &restY);
        if (!next) continue;
        const int full = next->FullRows();
        if (full == 2) {
          path.push_back(p);
          return true;
        }
        // Drop leaves completed rows on the board instead of removing them, so the boards further
        // down are right only while no row has been completed.
        if (full > 0) continue;
        bool low = true;
        // restY is the row of the square's top edge, so a cell's own row within the square is
        // added to get its board row.
        for (const auto& cell : cells) low = low && restY + cell.second >= kLowestTopRow;
        if (!low || Covered(*next, base) || Covered(*next, base - 1)) continue;
        path.push_back(p);
        if (Run(*next, k + 1, depthLeft - 1, path)) return true;
        path.pop_back();
      }
    }
    // Reached only when no placement led to a plan. Another order of landings that arrives at the
    // same state stops at the lookup above.
    dead.insert(key);
    return false;
  }
};

// A field that does not start with a number reads as 0 and does not make a parse fail.
int ToInt(const std::string& s) { return std::atoi(s.c_str()); }

// Empty fields are kept, so n separators give n + 1 fields: "a,,b" gives "a", "" and "b". sep must
// not be empty, or start would never advance.
std::vector<std::string> Split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + sep.size();
  }
}

}  // namespace

Cells FrameCells(char letter, int frame) {
  if (frame < 1 || frame > 4) return {};
  for (const auto& s : Shapes())
    if (s.letter == letter) return s.frames[frame - 1];
  return {};
}

Cells Normalized(const Cells& cells) {
  if (cells.empty()) return cells;
  int minC = cells.front().first, minR = cells.front().second;
  for (const auto& [c, r] : cells) {
    minC = std::min(minC, c);
    minR = std::min(minR, r);
  }
  Cells out;
  for (const auto& [c, r] : cells) out.push_back({c - minC, r - minR});
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<Board> Board::FromCells(const std::string& cells) {
  // Checked first, so that the row slices below all have their full 9 characters.
  if (cells.size() != static_cast<size_t>(kCols * kRows)) return std::nullopt;
  Board b;
  for (int r = 0; r < kRows; ++r) {
    b.rows[r] = cells.substr(static_cast<size_t>(r) * kCols, kCols);
    for (char c : b.rows[r])
      if (!IsCell(c)) return std::nullopt;
  }
  return b;
}

std::string Board::Cells() const {
  std::string s;
  for (const auto& row : rows) s += row;
  return s;
}

int Board::FullRows() const {
  int n = 0;
  for (const auto& row : rows) n += row.find(' ') == std::string::npos ? 1 : 0;
  return n;
}

int Board::CountOf(char letter) const {
  int n = 0;
  for (const auto& row : rows) n += static_cast<int>(std::count(row.begin(), row.end(), letter));
  return n;
}

std::string Board::Picture() const {
  std::string s;
  for (const auto& row : rows) s += "|" + row + "|\n";
  return s;
}

std::optional<Board> Drop(const Board& board, const Placement& p, int y0, int* restY) {
  const Cells cells = FrameCells(p.letter, p.frame);
  if (cells.empty()) return std::nullopt;
  // Rows above the board count as free, since a piece starts at row -2, but the side walls hold at
  // every height.
  const auto fits = [&](int y) {
    for (const auto& [c, r] : cells) {
      const int col = p.x + c, row = y + r;
      if (col < 0 || col >= kCols || row >= kRows) return false;
      if (row >= 0 && board.At(col, row) != ' ') return false;
    }
    return true;
  };
  if (!fits(y0)) return std::nullopt;
  // The descent always ends, because the floor refuses any frame that has cells.
  int y = y0;
  while (fits(y + 1)) ++y;
  Board out = board;
  for (const auto& [c, r] : cells)
    if (y + r >= 0) out.rows[y + r][p.x + c] = p.letter;
  if (restY) *restY = y;
  return out;
}

std::optional<std::vector<Placement>> PlanDoubleClear(const Board& start, const std::string& letters,
                                                      int maxPieces) {
  // Shorter plans are tried first, and within one length the row pairs 17 and 16, 16 and 15, then
  // 15 and 14.
  for (int depth = 1; depth <= maxPieces; ++depth) {
    for (int base = kRows - 1; base >= kRows - 3; --base) {
      if (Covered(start, base) || Covered(start, base - 1)) continue;
      std::vector<Placement> path;
      // A fresh Search for each pair and depth, because its dead states hold for one base only.
      Search search{letters, base, {}};
      if (search.Run(start, 0, depth, path)) return path;
    }
  }
  return std::nullopt;
}

std::optional<PieceMessage> ParsePieceMessage(const std::string& payload) {
  const std::vector<std::string> f = Split(payload, std::string(1, '\xA4'));
  // Eleven fields are the sender, the letter, the frame and four column and row pairs; the last
  // pair, i = 3, is read from fields 9 and 10.
  if (f.size() != 11 || f[1].size() != 1) return std::nullopt;
  PieceMessage m;
  m.sender = ToInt(f[0]);
  m.letter = f[1][0];
  m.frame = ToInt(f[2]);
  for (int i = 0; i < 4; ++i) m.cells.push_back({ToInt(f[3 + 2 * i]), ToInt(f[4 + 2 * i])});
  return m;
}

std::optional<Record> ParseRecord(const std::string& record) {
  const std::vector<std::string> f = Split(record, ",");
  // The "; " that MakeRecord appends may stay on the last field, as ToInt stops at the first
  // character that is no digit. A comma inside the name raises the count above seven, and the
  // record is refused.
  if (f.size() != 7) return std::nullopt;
  Record r;
  r.id = f[0];
  r.name = f[1];
  r.state = f[2];
  r.team = ToInt(f[3]);
  r.wins = ToInt(f[4]);
  r.losses = ToInt(f[5]);
  r.gameMode = ToInt(f[6]);
  return r;
}

std::string MakeRecord(const Record& r) {
  return r.id + "," + r.name + "," + r.state + "," + std::to_string(r.team) + "," + std::to_string(r.wins) + "," +
         std::to_string(r.losses) + "," + std::to_string(r.gameMode) + "; ";
}

}  // namespace e2e
