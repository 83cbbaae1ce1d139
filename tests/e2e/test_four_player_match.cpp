// Four players on one machine, as people play: three programs of the game, each on an X
// display of its own and driven with mouse clicks and key presses, and the test's own player,
// which speaks the wire protocol through the networking library. The host starts a match; one
// player clears two rows at once; the garbage rows reach the players of the other team and not
// its team mate; a player tops out, the other team wins, and the lobby counts the results.
// Every step waits for what the programs show or send, and fails with what it saw. Screens of
// the steps are kept in the build folder's e2e-screens.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e_peer.h"
#include "e2e_pieces.h"
#include "e2e_program.h"
#include "e2e_screen.h"
#include "private_network.h"

namespace {

using namespace e2e;
using Clock = std::chrono::steady_clock;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

constexpr int kPort = 22233;
constexpr const char* kScreensDir = "e2e-screens";
// How long a program may take to show or send what it was made to: the waits end as soon as
// it does, and a loaded machine slows the programs while nothing is wrong.
constexpr int kShowMs = 15000;

// Codes of the game's messages.
constexpr int kStart = 5, kRoster = 6, kNumber = 7, kTeam = 9, kResult = 11, kBoard = 20, kPiece = 21,
              kPenalty = 22, kStatus = 24;

// The players, numbered in the order they join; Dora is the test's own.
struct Player {
  std::string name;
  int number;
};
const Player kHana{"Hana", 1}, kAnna{"Anna", 2}, kBela{"Bela", 3}, kDora{"Dora", 4};

// The board slot that shows `player` on the program of player `own`: its own in slot 1, the
// others after it in ascending order.
int SlotOf(int own, int player) {
  if (player == own) return 1;
  int slot = 2;
  for (int n = 1; n < player; ++n) slot += n != own ? 1 : 0;
  return slot;
}

int SlotX(int slot) { return (slot - 1) * kSlotWidth; }

std::string Picture(const std::array<std::string, 18>& rows) {
  std::string s;
  for (const auto& r : rows) s += "|" + r + "|\n";
  return s;
}

// Two pictures side by side: what was expected, what the screen or the wire showed.
std::string SideBySide(const std::string& left, const std::string& right) {
  std::string out, l = left, r = right;
  while (!l.empty() || !r.empty()) {
    const size_t a = l.find('\n'), b = r.find('\n');
    std::string la = l.substr(0, a), rb = r.substr(0, b);
    la.resize(14, ' ');
    out += "    " + la + rb + "\n";
    l = a == std::string::npos ? "" : l.substr(a + 1);
    r = b == std::string::npos ? "" : r.substr(b + 1);
  }
  return out;
}

// One row of the lobby table as it should read; team 0 for no icon.
struct TableRow {
  std::string id, name, score, state;
  int team;
};

std::vector<TableRow> Lobby(const std::vector<std::pair<std::string, int>>& scoresAndTeams) {
  const std::vector<Player> players = {kHana, kAnna, kBela, kDora};
  std::vector<TableRow> rows;
  for (size_t i = 0; i < scoresAndTeams.size(); ++i)
    rows.push_back({std::to_string(players[i].number), players[i].name, scoresAndTeams[i].first, "Ready",
                    scoresAndTeams[i].second});
  while (rows.size() < 4) rows.push_back({"0", "Not Connected", "0/0", "None", 0});
  return rows;
}

class FourPlayerMatch : public ::testing::Test {
 protected:
  void TearDown() override {
    peer.Stop();
    for (GameProgram* p : programs) {
      ScreenImage s;
      if (HasFailure() && p->Shot(s)) SavePng(s, std::string(kScreensDir) + "/last-" + p->Label() + ".png");
      p->Stop();
    }
  }

  // The network the programs meet on: a private one, or else the machine's with the port free.
  AssertionResult Network() {
    std::string why;
    if (EnterPrivateNetwork(&why)) return AssertionSuccess();
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(kPort);
    const bool free = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (s >= 0) close(s);
    if (free) return AssertionSuccess();
    return AssertionFailure() << "no private network (" << why << ") and port " << kPort
                              << " is taken on this machine";
  }

  AssertionResult StartPrograms() {
    const std::string program = VELMORA_PROGRAM;
    const std::string dir = program.substr(0, program.rfind('/'));
    std::string why;
    if (!images.Load(dir + "/image", &why)) return AssertionFailure() << why;
    mkdir(kScreensDir, 0755);
    for (GameProgram* p : programs)
      if (!p->Start(program, dir, &why)) return AssertionFailure() << why;
    return AssertionSuccess();
  }

  AssertionResult Fail(GameProgram& p, const ScreenImage& s, const std::string& what) {
    const std::string file = std::string(kScreensDir) + "/failed-" + p.Label() + ".png";
    if (!s.Empty()) SavePng(s, file);
    const int ended = p.Process().WaitExit(0);
    // A screen that stays the same while the program runs tells of a program that waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ScreenImage later;
    const bool still = ended < 0 && !s.Empty() && p.Shot(later) && later.pixels == s.pixels;
    return AssertionFailure() << p.Label() << ": " << what << "\n(screen in " << file << ")\n"
                              << (ended >= 0 ? "the program has ended with " + std::to_string(ended) + "\n" : "")
                              << (still ? "its screen did not change in 0.5 s\n" : "") << "its output:\n"
                              << p.Output();
  }

  AssertionResult WireFail(const std::string& what, size_t from) {
    return AssertionFailure() << what << "\nthe test's player received:\n" << Describe(peer.Log(), from);
  }

  void Keep(GameProgram& p, const std::string& step) {
    ScreenImage s;
    if (p.Shot(s)) SavePng(s, std::string(kScreensDir) + "/" + step + "-" + p.Label() + ".png");
  }
  void KeepAll(const std::string& step) {
    for (GameProgram* p : programs) Keep(*p, step);
  }

  // --- Menus and the connection screen ---

  // Moves the pointer, waits until the program draws its cursor there, then clicks in place, as
  // a person does. The program reads the pointer's x and y, and then the clicks, each after
  // taking the events that came meanwhile: a click made while the pointer jumps could be
  // taken at a mix of the old and the new place.
  AssertionResult PointAndClick(GameProgram& p, std::pair<int, int> at) {
    p.MoveMouse(at.first, at.second);
    ScreenImage s;
    const auto there = [&](const ScreenImage& sc) { return ImageMatch(sc, *images.cursor, at.first, at.second) > 0.9; };
    if (!p.WaitScreen(there, kShowMs, &s))
      return Fail(p, s, "the cursor is not drawn at (" + std::to_string(at.first) + ", " + std::to_string(at.second) + ")");
    p.ClickHere();
    return AssertionSuccess();
  }

  // Clicks at `at` until done() holds. A click that comes while the program draws a frame is
  // dropped by that frame's end, as a person's would be: it is made again while the screen
  // still shows what it showed before (stillBefore), and waited for otherwise.
  AssertionResult ClickUntil(GameProgram& p, std::pair<int, int> at, const std::function<bool()>& done,
                             const std::function<bool(const ScreenImage&)>& stillBefore, const std::string& what) {
    ScreenImage s;
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (AssertionResult r = PointAndClick(p, at); !r) return r;
      for (const auto end = Clock::now() + std::chrono::milliseconds(2500); Clock::now() < end;) {
        if (done()) return AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (p.Shot(s) && stillBefore(s)) continue;
      // A join that gets no answer gives up after 25 seconds.
      for (const auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end;) {
        if (done()) return AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      break;
    }
    p.Shot(s);
    return Fail(p, s, what);
  }

  bool ScreenShows(GameProgram& p, const std::function<bool(const ScreenImage&)>& pred) {
    ScreenImage s;
    return p.Shot(s) && pred(s);
  }

  bool MainMenu(const ScreenImage& s) { return ImageAt(s, images.startGame, 150, 100); }
  // Either button will do: the cursor that clicked one hides a part of it.
  bool ConnectionScreen(const ScreenImage& s) {
    return ImageAt(s, images.hostButton, 100, 650) || ImageAt(s, images.joinButton, 100, 700);
  }
  bool LobbyScreen(const ScreenImage& s) { return ReadText(s, 10, 20, 2) == "ID"; }
  // The connection screen while its frames run: its title animation moves. A program inside
  // hosting or joining shows its last frame unchanged, and a click then would come to the
  // screen after it (Start of the lobby lies where Host was).
  bool ConnectionScreenRuns(GameProgram& p, const ScreenImage& s) {
    if (!ConnectionScreen(s)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ScreenImage later;
    return p.Shot(later) && ConnectionScreen(later) && later.pixels != s.pixels;
  }

  AssertionResult ToConnectionScreen(GameProgram& p) {
    ScreenImage s;
    if (!p.WaitScreen([&](const ScreenImage& sc) { return MainMenu(sc); }, 30000, &s))
      return Fail(p, s, "the main menu's Start Game never showed at (150, 100)");
    return ClickUntil(
        p, ClickPoint(images, images.startGame, 150, 100),
        [&] { return ScreenShows(p, [&](const ScreenImage& sc) { return ConnectionScreen(sc); }); },
        [&](const ScreenImage& sc) { return MainMenu(sc); },
        "after clicks on Start Game, no Host and Join buttons at (100, 650) and (100, 700)");
  }

  // Fills the name box (top 650) and, when given, the address box (top 700). A click on a box
  // that the program dropped sends the typing to the other box, so both are read back and
  // typed again until both hold their text.
  AssertionResult FillBoxes(GameProgram& p, const std::string& name, const std::string& address = "") {
    std::vector<std::pair<int, std::string>> boxes = {{650, name}};
    if (!address.empty()) boxes.insert(boxes.begin(), {700, address});
    std::string shown;
    ScreenImage s;
    const auto holds = [&](const ScreenImage& sc, int top, const std::string& text) {
      shown = ReadStretchedText(sc, 450, top, 2.0f, 2.5f, 15, 0xC80000);
      return shown == text;
    };
    for (int attempt = 0; attempt < 4; ++attempt) {
      for (const auto& [top, text] : boxes) {
        if (p.Shot(s) && holds(s, top, text)) continue;
        // At the box's right end the cursor hides no typed text.
        if (AssertionResult r = PointAndClick(p, {680, top + 15}); !r) return r;
        p.Key("BackSpace", 16);
        p.Type(text);
        p.WaitScreen([&](const ScreenImage& sc) { return holds(sc, top, text); }, 3000, &s);
      }
      bool all = p.Shot(s);
      for (const auto& [top, text] : boxes) all = all && holds(s, top, text);
      if (all) return AssertionSuccess();
    }
    return Fail(p, s, "the boxes do not take the typing; the last one read shows \"" + shown + "\"");
  }

  // --- The lobby ---

  std::string TableDiff(const ScreenImage& s, const std::vector<TableRow>& rows) {
    std::string d;
    const std::vector<std::pair<int, std::string>> headers = {{10, "ID"}, {50, "Name"}, {210, "Win/Lost"}, {320, "State"}};
    for (const auto& [x, text] : headers)
      if (ReadText(s, x, 20, static_cast<int>(text.size())) != text) d += "  no header \"" + text + "\"\n";
    for (int i = 1; i <= 4; ++i) {
      const TableRow& e = rows[i - 1];
      const int y = 50 * i;
      const std::string id = ReadText(s, 10, y, 1), name = ReadText(s, 50, y, 15), score = ReadText(s, 230, y, 8),
                        state = ReadText(s, 320, y, 10);
      int team = 0;
      for (int t = 1; t <= 4; ++t)
        if (ImageAt(s, images.team[t], 400, y - 5)) team = t;
      if (id != e.id || name != e.name || score != e.score || state != e.state || team != e.team)
        d += "  row " + std::to_string(i) + " reads [" + id + "|" + name + "|" + score + "|" + state + "|team " +
             std::to_string(team) + "], not [" + e.id + "|" + e.name + "|" + e.score + "|" + e.state + "|team " +
             std::to_string(e.team) + "]\n";
      const std::string status = ReadText(s, 900, 600 + 20 * i, 15);
      if (status != e.id + ":" + e.state) d += "  status line " + std::to_string(i) + " reads \"" + status + "\"\n";
    }
    return d;
  }

  AssertionResult ShowsTable(GameProgram& p, const std::vector<TableRow>& rows) {
    ScreenImage s;
    std::string d;
    if (!p.WaitScreen([&](const ScreenImage& sc) { return (d = TableDiff(sc, rows)).empty(); }, kShowMs, &s))
      return Fail(p, s, "the lobby table is not as expected:\n" + d);
    return AssertionSuccess();
  }

  AssertionResult Join(GameProgram& p, const Player& player) {
    if (AssertionResult r = FillBoxes(p, player.name, "127.0.0.1"); !r) return r;
    const std::string accepted = "DebugLog:HOST - new player joined! ID: " + std::to_string(player.number) + " ";
    std::string name;
    const auto inTable = [&](const ScreenImage& sc) {
      name = ReadText(sc, 50, 50 * player.number, 15);
      return name == player.name;
    };
    if (AssertionResult r = ClickUntil(
            p, ClickPoint(images, images.joinButton, 100, 700), [&] { return ScreenShows(p, inTable); },
            [&](const ScreenImage& sc) { return ConnectionScreenRuns(p, sc); },
            "after clicks on Join, its own row " + std::to_string(player.number) + " reads \"" + name + "\"");
        !r)
      return r << "\nthe host's output:\n" << hana.Output();
    p.MoveMouse(1000, 400);
    if (hana.Process().WaitForLine([&](const std::string& l) { return l == accepted; }, kShowMs).empty())
      return Fail(hana, ScreenImage(), "no line \"" + accepted + "\" after " + player.name + " joined");
    return AssertionSuccess();
  }

  AssertionResult ClickTeam(GameProgram& p, const Player& player, int newTeam) {
    const size_t mark = peer.Size();
    const auto sent = [&] {
      return peer.WaitFor([&](const WireMessage& m) { return m.type == kTeam && m.from == player.number; }, 0, mark)
          .has_value();
    };
    if (AssertionResult r = ClickUntil(p,
                                       ClickPoint(images, images.team[1], 400, 50 * player.number,
                                                  {images.team[2], images.team[3], images.team[4]}),
                                       sent, [&](const ScreenImage& sc) { return LobbyScreen(sc); },
                                       "no team record (code 9) came after clicks on the team icon");
        !r)
      return r;
    p.MoveMouse(1000, 400);
    const std::string record = MakeRecord({std::to_string(player.number), player.name, "Ready", newTeam, 0, 0, 0});
    if (!peer.WaitFor(
            [&](const WireMessage& m) { return m.type == kTeam && m.from == player.number && m.data == record; }, 100,
            mark))
      return WireFail(p.Label() + "'s team record is not \"" + record + "\"", mark);
    return AssertionSuccess();
  }

  // --- The match ---

  // The latest board a player sent up to log index `before`; an empty board when none.
  Board LatestBoard(int player, size_t before = SIZE_MAX) {
    Board b;
    const std::vector<WireMessage> log = peer.Log();
    for (size_t i = 0; i < log.size() && i < before; ++i) {
      if (log[i].type != kBoard || log[i].from != player || log[i].data.size() != 163) continue;
      if (const std::optional<Board> got = Board::FromCells(log[i].data.substr(1))) b = *got;
    }
    return b;
  }

  // What differs between a slot on screen and a board: a block where the board has one, and no
  // garbage block where it has none (a falling piece may stand on empty cells). "" when alike.
  std::string BoardDiff(const ScreenImage& s, int slot, const Board& board) {
    const std::array<std::string, 18> shown = SlotShown(s, images, slot);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        const char want = board.At(c, r), got = shown[r][c];
        if ((want != ' ' && got != want) || (want == ' ' && got == 'U'))
          return "  slot " + std::to_string(slot) + " differs at column " + std::to_string(c) + ", row " +
                 std::to_string(r) + " (expected, shown):\n" + SideBySide(board.Picture(), Picture(shown));
      }
    }
    return "";
  }

  // Waits until the program shows, in the slot of `player`, the latest board that player sent
  // (or `fixed`, when given).
  AssertionResult ShowsBoard(GameProgram& p, int own, int player, const std::optional<Board>& fixed = std::nullopt) {
    ScreenImage s;
    std::string d;
    const int slot = SlotOf(own, player);
    const auto same = [&](const ScreenImage& sc) {
      return (d = BoardDiff(sc, slot, fixed ? *fixed : LatestBoard(player))).empty();
    };
    if (!p.WaitScreen(same, kShowMs, &s)) return Fail(p, s, "the board of player " + std::to_string(player) + ":\n" + d);
    return AssertionSuccess();
  }

  // The latest piece message of a player from log index `from` on.
  std::optional<PieceMessage> LatestPiece(int player, size_t from) {
    std::optional<PieceMessage> latest;
    const std::vector<WireMessage> log = peer.Log();
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].type == kPiece && log[i].from == player) latest = ParsePieceMessage(log[i].data);
    return latest;
  }

  static int LeftColumn(const Cells& cells) {
    int left = kCols;
    for (const auto& c : cells) left = std::min(left, c.first);
    return left;
  }

  // Steers the falling piece of `p` (player `number`) to the planned frame and column by key
  // presses, watching its piece messages, then holds Down until its board message tells the
  // landing: `board` with the piece dropped straight, which `board` then becomes. `cursor` is
  // the log index after the previous landing; it is moved past this one.
  AssertionResult PlacePiece(GameProgram& p, int number, const Placement& target, Board& board, size_t& cursor) {
    const auto mine = [&](int type) {
      return [=](const WireMessage& m) { return m.type == type && m.from == number; };
    };
    const std::optional<WireMessage> spawned = peer.WaitFor(mine(kPiece), kShowMs, cursor);
    if (!spawned) return WireFail(p.Label() + " sent no piece message for its next piece", cursor);
    const std::optional<PieceMessage> first = ParsePieceMessage(spawned->data);
    if (!first || first->letter != target.letter)
      return WireFail(p.Label() + "'s next piece is not the " + std::string(1, target.letter) +
                          " of the host's sequence",
                      cursor);
    // A new piece is placed in frame 1 with its square's corner at column 3, row -2.
    Cells spawnCells;
    for (const auto& [c, r] : FrameCells(target.letter, 1)) spawnCells.push_back({kSpawnX + c, kSpawnY + r});
    if (first->cells != spawnCells) return WireFail(p.Label() + "'s new piece is not where pieces start", cursor);
    const Cells goalShape = Normalized(FrameCells(target.letter, target.frame));
    int goalLeft = kCols;
    for (const auto& c : FrameCells(target.letter, target.frame)) goalLeft = std::min(goalLeft, target.x + c.first);

    for (int presses = 0;; ++presses) {
      const std::optional<PieceMessage> now = LatestPiece(number, spawned->index);
      if (!now) return WireFail("a piece message of " + p.Label() + " could not be read", spawned->index);
      const Cells shape = Normalized(now->cells);
      const int left = LeftColumn(now->cells);
      if (shape == goalShape && left == goalLeft) break;
      if (presses > 20)
        return WireFail(p.Label() + "'s piece did not reach frame " + std::to_string(target.frame) + ", column " +
                            std::to_string(target.x) + " after 20 key presses",
                        spawned->index);
      const std::string key = shape != goalShape ? "Up" : left < goalLeft ? "Right" : "Left";
      const size_t mark = peer.Size();
      p.Key(key);
      // The press shows in a piece message of another shape or column; a landing would end it.
      const auto moved = [&](const WireMessage& m) {
        if (m.from != number) return false;
        if (m.type == kBoard) return true;
        if (m.type != kPiece) return false;
        const std::optional<PieceMessage> pm = ParsePieceMessage(m.data);
        return pm && (Normalized(pm->cells) != shape || LeftColumn(pm->cells) != left);
      };
      const std::optional<WireMessage> seen = peer.WaitFor(moved, 1500, mark);
      if (seen && seen->type == kBoard)
        return WireFail(p.Label() + "'s piece landed before it was in place", cursor);
      // After the first message of a piece, the frame it names is the one its cells show.
      const std::optional<PieceMessage> turned = seen ? ParsePieceMessage(seen->data) : std::nullopt;
      if (turned && Normalized(turned->cells) != Normalized(FrameCells(turned->letter, turned->frame)))
        return WireFail(p.Label() + "'s piece message names a frame that its cells do not show", mark);
    }

    const size_t mark = peer.Size();
    p.KeyDown("Down");
    const std::optional<WireMessage> landed = peer.WaitFor(mine(kBoard), kShowMs, mark);
    p.KeyUp("Down");
    if (!landed) return WireFail(p.Label() + "'s piece did not land while Down was held", mark);
    const std::optional<Board> got =
        landed->data.size() == 163 && landed->data[0] == '0' + number ? Board::FromCells(landed->data.substr(1))
                                                                      : std::nullopt;
    if (!got) return WireFail(p.Label() + " sent a board message that is no board of its own", landed->index);
    const std::optional<Board> expected = Drop(board, target);
    if (!expected || *got != *expected)
      return AssertionFailure() << p.Label() << "'s board after the " << target.letter << " in frame " << target.frame
                                << " at column " << target.x << " (expected, sent):\n"
                                << SideBySide(expected ? expected->Picture() : "", got->Picture());
    board = *got;
    cursor = landed->index + 1;
    return AssertionSuccess();
  }

  // Waits for a record message (code 9, 11 or 24) of a player, from log index `from` on.
  AssertionResult Sends(int type, int player, const Record& record, size_t from, size_t* at = nullptr) {
    const std::string want = MakeRecord(record);
    const std::optional<WireMessage> m = peer.WaitFor(
        [&](const WireMessage& w) { return w.type == type && w.from == player && w.data == want; }, kShowMs, from);
    if (!m)
      return WireFail("no code " + std::to_string(type) + " \"" + want + "\" from player " + std::to_string(player),
                      from);
    if (at) *at = m->index;
    return AssertionSuccess();
  }

  AssertionResult ShowsImage(GameProgram& p, const TImagePtr& image, int x, int y, const std::string& what) {
    ScreenImage s;
    if (!p.WaitScreen([&](const ScreenImage& sc) { return ImageAt(sc, image, x, y); }, kShowMs, &s))
      return Fail(p, s,
                  "no " + what + " at (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                      std::to_string(static_cast<int>(100 * ImageMatch(s, *image, x, y))) + "% of its pixels");
    return AssertionSuccess();
  }

  AssertionResult ShowsText(GameProgram& p, int x, int y, const std::string& text) {
    ScreenImage s;
    std::string shown;
    const auto same = [&](const ScreenImage& sc) {
      shown = ReadText(sc, x, y, static_cast<int>(text.size()));
      return shown == text;
    };
    if (!p.WaitScreen(same, kShowMs, &s))
      return Fail(p, s, "reads \"" + shown + "\" at (" + std::to_string(x) + ", " + std::to_string(y) + "), not \"" +
                            text + "\"");
    return AssertionSuccess();
  }

  GameProgram hana{"hana"}, anna{"anna"}, bela{"bela"};
  std::vector<GameProgram*> programs{&hana, &anna, &bela};
  WirePeer peer;
  GameImages images;
};

TEST_F(FourPlayerMatch, HostAndThreeJoinersPlayAMatchWithGarbageRowsAcrossTeams) {
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(Network());
  ASSERT_TRUE(StartPrograms());
  for (GameProgram* p : programs) ASSERT_TRUE(ToConnectionScreen(*p));

  // Hana hosts: alone, her table holds her entry and three empty ones.
  ASSERT_TRUE(FillBoxes(hana, kHana.name));
  ASSERT_TRUE(ClickUntil(
      hana, ClickPoint(images, images.hostButton, 100, 650),
      [&] { return ScreenShows(hana, [&](const ScreenImage& sc) { return LobbyScreen(sc); }); },
      [&](const ScreenImage& sc) { return ConnectionScreenRuns(hana, sc); }, "no lobby after clicks on Host"));
  hana.MoveMouse(1000, 400);
  ASSERT_TRUE(ShowsTable(hana, Lobby({{"0/0", 1}})));
  Keep(hana, "01-host-alone");

  // Anna and Bela join 127.0.0.1 through the connection screen, Dora through the library.
  ASSERT_TRUE(Join(anna, kAnna));
  ASSERT_TRUE(Join(bela, kBela));
  std::string why;
  ASSERT_TRUE(peer.Join("127.0.0.1", kPort, kDora.name, &why)) << why;
  ASSERT_EQ(peer.Id(), kDora.number);
  ASSERT_TRUE(peer.WaitFor([](const WireMessage& m) { return m.type == kNumber && m.from == 1 && m.data == "4"; },
                           kShowMs))
      << "no player number (code 7) \"4\" from the host:\n"
      << Describe(peer.Log());
  const std::string fullRoster =
      "1,Hana,Ready,1,0,0,0; 2,Anna,Ready,2,0,0,0; 3,Bela,Ready,3,0,0,0; 4,Dora,Ready,4,0,0,0; ";
  ASSERT_TRUE(peer.WaitFor([&](const WireMessage& m) { return m.type == kRoster && m.from == 1 && m.data == fullRoster; },
                           kShowMs))
      << "no roster (code 6) \"" << fullRoster << "\" from the host:\n"
      << Describe(peer.Log());
  for (GameProgram* p : programs)
    ASSERT_TRUE(ShowsTable(*p, Lobby({{"0/0", 1}, {"0/0", 2}, {"0/0", 3}, {"0/0", 4}})));
  KeepAll("02-lobby-four");

  // The library's lines: the host accepted three players, and each joiner heard of the later ones.
  for (int id : {2, 3, 4})
    EXPECT_FALSE(hana.Process()
                     .WaitForLine([&](const std::string& l) {
                       return l == "DebugLog:HOST - new player joined! ID: " + std::to_string(id) + " ";
                     }, 100)
                     .empty())
        << "host output:\n" << hana.Output();
  const auto announced = [](GameProgram& p, int own, int id) {
    const std::string start =
        "DebugLog:" + std::to_string(own) + ". New Client (from host 1) >> Net_Id: " + std::to_string(id) + " ";
    return !p.Process().WaitForLine([&](const std::string& l) { return l.rfind(start, 0) == 0; }, kShowMs).empty();
  };
  EXPECT_TRUE(announced(anna, 2, 3)) << anna.Output();
  EXPECT_TRUE(announced(anna, 2, 4)) << anna.Output();
  EXPECT_TRUE(announced(bela, 3, 4)) << bela.Output();

  // Teams: Anna goes from 2 to 3; Bela's icon goes round 4, 1, 2 and back to 3; Dora takes 1.
  // Hana and Dora then play against Anna and Bela.
  ASSERT_TRUE(ClickTeam(anna, kAnna, 3));
  for (int team : {4, 1, 2, 3}) ASSERT_TRUE(ClickTeam(bela, kBela, team));
  peer.Send(kTeam, MakeRecord({"4", "Dora", "Ready", 1, 0, 0, 0}));
  for (GameProgram* p : programs)
    ASSERT_TRUE(ShowsTable(*p, Lobby({{"0/0", 1}, {"0/0", 3}, {"0/0", 3}, {"0/0", 1}})));
  KeepAll("03-lobby-teams");

  // Hana starts the match: the sequence comes as code 5, everybody is "In game".
  size_t mark = peer.Size();
  const auto isStart = [](const WireMessage& m) { return m.type == kStart && m.from == 1; };
  ASSERT_TRUE(ClickUntil(
      hana, ClickPoint(images, images.startButton, 100, 650), [&] { return peer.WaitFor(isStart, 0, mark).has_value(); },
      [&](const ScreenImage& sc) { return LobbyScreen(sc); }, "no match start (code 5) after clicks on Start"));
  const std::optional<WireMessage> start = peer.WaitFor(isStart, 0, mark);
  ASSERT_TRUE(start) << "no match start (code 5) from the host after a click on Start:\n" << Describe(peer.Log(), mark);
  const std::string race = start->data;
  ASSERT_EQ(race.size(), 1000u);
  ASSERT_EQ(race.find_first_not_of("IJLOSTZ"), std::string::npos) << race;
  peer.Send(kStatus, MakeRecord({"4", "Dora", "In game", 1, 0, 0, 1}));
  ASSERT_TRUE(Sends(kStatus, 1, {"1", "Hana", "In game", 1, 0, 0, 1}, mark));
  ASSERT_TRUE(Sends(kStatus, 2, {"2", "Anna", "In game", 3, 0, 0, 1}, mark));
  ASSERT_TRUE(Sends(kStatus, 3, {"3", "Bela", "In game", 3, 0, 0, 1}, mark));
  // Anna clears two rows at once: pieces of the host's sequence placed by key presses, each
  // landing checked against the board she sends. Her first piece falls from the match's start,
  // so this comes first, while the piece is still high enough to be steered on a slow build.
  const std::optional<std::vector<Placement>> plan = PlanDoubleClear(Board(), race.substr(0, 20));
  ASSERT_TRUE(plan) << "no double clear within 8 pieces of " << race.substr(0, 20);
  Board annaBoard;
  size_t cursor = start->index + 1;
  for (const Placement& piece : *plan) ASSERT_TRUE(PlacePiece(anna, 2, piece, annaBoard, cursor));
  ASSERT_EQ(annaBoard.FullRows(), 2) << annaBoard.Picture();

  // The match's screens: the own number, and the four board frames, which the few cells landed
  // so far leave mostly in view.
  for (const auto& [p, number] : {std::pair<GameProgram*, int>{&hana, 1}, {&anna, 2}, {&bela, 3}}) {
    ASSERT_TRUE(ShowsText(*p, 0, 700, "PlayerNum:" + std::to_string(number)));
    ScreenImage s;
    ASSERT_TRUE(p->Shot(s));
    for (int slot = 1; slot <= 4; ++slot)
      EXPECT_GT(ImageMatch(s, *images.palya, SlotX(slot), 0), 0.5) << p->Label() << ": no board frame in slot " << slot;
  }
  KeepAll("04-match");

  // With her next piece she sends it (21), the penalty "2" (22) and the board without the rows
  // (20). When gravity made the landing, Down, still held in the next frame, moves the landed
  // piece once more before the next one is placed: it lands again and sends the same board.
  const auto fromAnna = [](const WireMessage& m) {
    return m.from == 2 && (m.type == kPiece || m.type == kPenalty || m.type == kBoard);
  };
  const std::string landedBoard = "2" + annaBoard.Cells();
  std::vector<WireMessage> annaSent;
  for (size_t from = cursor; annaSent.size() < 3;) {
    const std::optional<WireMessage> m = peer.WaitFor(fromAnna, kShowMs, from);
    if (!m) break;
    from = m->index + 1;
    if (annaSent.empty() && m->type == kBoard && m->data == landedBoard) continue;
    annaSent.push_back(*m);
  }
  ASSERT_EQ(annaSent.size(), 3u) << Describe(peer.Log(), cursor);
  EXPECT_EQ(annaSent[0].type, kPiece) << Describe(peer.Log(), cursor);
  ASSERT_EQ(annaSent[1].type, kPenalty) << Describe(peer.Log(), cursor);
  EXPECT_EQ(annaSent[1].data, "2");
  ASSERT_EQ(annaSent[2].type, kBoard) << Describe(peer.Log(), cursor);
  Board cleared;
  for (int r = kRows - 1, to = kRows - 1; r >= 0; --r)
    if (annaBoard.rows[r].find(' ') != std::string::npos) cleared.rows[to--] = annaBoard.rows[r];
  EXPECT_EQ(annaSent[2].data, "2" + cleared.Cells()) << "expected:\n" << cleared.Picture();
  const size_t penaltyAt = annaSent[1].index;

  // Hana, of the other team, takes two garbage rows with one gap, and sends her board at once.
  const std::optional<WireMessage> raised = peer.WaitFor(
      [](const WireMessage& m) { return m.type == kBoard && m.from == 1 && m.data.find('U') != std::string::npos; },
      kShowMs, penaltyAt);
  ASSERT_TRUE(raised) << "Hana sent no board with garbage rows after Anna's penalty:\n" << Describe(peer.Log(), penaltyAt);
  const Board before = LatestBoard(1, raised->index);
  const std::optional<Board> after = Board::FromCells(raised->data.substr(1));
  ASSERT_TRUE(after);
  const int gap = static_cast<int>(after->rows[kRows - 1].find(' '));
  ASSERT_TRUE(gap >= 1 && gap <= 7) << after->Picture();
  Board expectedAfter;
  for (int r = 0; r + 2 < kRows; ++r) expectedAfter.rows[r] = before.rows[r + 2];
  for (int r = kRows - 2; r < kRows; ++r) {
    expectedAfter.rows[r] = std::string(kCols, 'U');
    expectedAfter.rows[r][gap] = ' ';
  }
  ASSERT_EQ(*after, expectedAfter) << "Hana's board (expected, sent):\n"
                                   << SideBySide(expectedAfter.Picture(), after->Picture());
  // Dora, of that team too, takes them as a program would and shows her board to the others.
  Board doraBoard;
  doraBoard.rows[16] = doraBoard.rows[17] = "UUUU UUUU";
  peer.Send(kBoard, "4" + doraBoard.Cells());
  for (const auto& [p, own] : {std::pair<GameProgram*, int>{&hana, 1}, {&anna, 2}, {&bela, 3}}) {
    ASSERT_TRUE(ShowsBoard(*p, own, 1));
    ASSERT_TRUE(ShowsBoard(*p, own, 4, doraBoard));
  }
  KeepAll("05-garbage");

  // Bela, Anna's team mate, takes none: her next landing sends a board without garbage, and
  // every screen shows her board so.
  mark = peer.Size();
  bela.KeyDown("Down");
  const std::optional<WireMessage> belaLanded =
      peer.WaitFor([](const WireMessage& m) { return m.type == kBoard && m.from == 3; }, kShowMs, mark);
  bela.KeyUp("Down");
  ASSERT_TRUE(belaLanded) << "Bela's piece did not land while Down was held:\n" << Describe(peer.Log(), mark);
  for (const WireMessage& m : peer.Log()) {
    if (m.type == kBoard && m.from == 3 && m.data.find('U') != std::string::npos) {
      const std::optional<Board> b = Board::FromCells(m.data.substr(1));
      ADD_FAILURE() << "Bela, Anna's team mate, took garbage rows; she sent:\n" << (b ? b->Picture() : m.data);
    }
  }
  for (const auto& [p, own] : {std::pair<GameProgram*, int>{&hana, 1}, {&anna, 2}, {&bela, 3}})
    ASSERT_TRUE(ShowsBoard(*p, own, 3));

  // Hana holds Down until her board tops out: she is "Lost", and every screen marks her board.
  mark = peer.Size();
  hana.KeyDown("Down");
  const std::optional<WireMessage> lost = peer.WaitFor(
      [](const WireMessage& m) { return m.type == kStatus && m.from == 1 && m.data.find(",Lost,") != std::string::npos; },
      90000, mark);
  hana.KeyUp("Down");
  ASSERT_TRUE(lost) << "Hana never topped out:\n" << Describe(peer.Log(), mark);
  EXPECT_EQ(lost->data, MakeRecord({"1", "Hana", "Lost", 1, 0, 0, 1}));
  ASSERT_TRUE(ShowsImage(hana, images.looser, 0, 100, "loser mark over her own board"));
  ASSERT_TRUE(ShowsImage(anna, images.looser, SlotX(SlotOf(2, 1)), 100, "loser mark over Hana's board"));
  ASSERT_TRUE(ShowsImage(bela, images.looser, SlotX(SlotOf(3, 1)), 100, "loser mark over Hana's board"));
  ASSERT_TRUE(ShowsText(anna, 900, 600, "Lostplayer:1"));
  ASSERT_TRUE(ShowsText(anna, 900, 650, "InGameMembers:3"));
  KeepAll("06-topped-out");

  // Dora tops out too: Anna and Bela, the other team, win, each announcing it once.
  mark = peer.Size();
  peer.Send(kStatus, MakeRecord({"4", "Dora", "Lost", 1, 0, 0, 1}));
  ASSERT_TRUE(Sends(kStatus, 2, {"2", "Anna", "Winner", 3, 0, 0, 1}, mark));
  ASSERT_TRUE(Sends(kStatus, 3, {"3", "Bela", "Winner", 3, 0, 0, 1}, mark));
  for (const auto& [p, own] : {std::pair<GameProgram*, int>{&hana, 1}, {&anna, 2}, {&bela, 3}}) {
    for (int player : {1, 4})
      ASSERT_TRUE(ShowsImage(*p, images.looser, SlotX(SlotOf(own, player)), 100,
                             "loser mark over the board of player " + std::to_string(player)));
    for (int player : {2, 3})
      ASSERT_TRUE(ShowsImage(*p, images.winner, SlotX(SlotOf(own, player)), 100,
                             "winner mark over the board of player " + std::to_string(player)));
  }
  ASSERT_TRUE(ShowsText(anna, 900, 585, "TeamMembers:2"));
  ASSERT_TRUE(ShowsText(anna, 900, 600, "Lostplayer:2"));
  ASSERT_TRUE(ShowsText(anna, 900, 650, "InGameMembers:2"));
  const std::vector<std::string> states = {"1:Lost", "2:Winner", "3:Winner", "4:Lost"};
  for (int i = 1; i <= 4; ++i) ASSERT_TRUE(ShowsText(bela, 900, 650 + 20 * i, states[i - 1]));
  KeepAll("07-won");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  for (int player : {1, 2, 3}) {
    int records = 0;
    for (const WireMessage& m : peer.Log())
      records += m.index >= mark && m.type == kStatus && m.from == player ? 1 : 0;
    EXPECT_EQ(records, player == 1 ? 0 : 1) << "status records of player " << player << " since Dora's loss:\n"
                                            << Describe(peer.Log(), mark);
  }

  // Escape ends the match on each program: the result is booked (11), then "Ready" again (24),
  // and the lobby table counts the wins and losses.
  mark = peer.Size();
  for (GameProgram* p : programs) p->Key("Escape");
  size_t booked = 0, ready = 0;
  ASSERT_TRUE(Sends(kResult, 1, {"1", "Hana", "Lost", 1, 0, 1, 1}, mark, &booked));
  ASSERT_TRUE(Sends(kStatus, 1, {"1", "Hana", "Ready", 1, 0, 1, 0}, booked, &ready));
  ASSERT_TRUE(Sends(kResult, 2, {"2", "Anna", "Winner", 3, 1, 0, 1}, mark, &booked));
  ASSERT_TRUE(Sends(kStatus, 2, {"2", "Anna", "Ready", 3, 1, 0, 0}, booked, &ready));
  ASSERT_TRUE(Sends(kResult, 3, {"3", "Bela", "Winner", 3, 1, 0, 1}, mark, &booked));
  ASSERT_TRUE(Sends(kStatus, 3, {"3", "Bela", "Ready", 3, 1, 0, 0}, booked, &ready));
  peer.Send(kResult, MakeRecord({"4", "Dora", "Lost", 1, 0, 1, 1}));
  peer.Send(kStatus, MakeRecord({"4", "Dora", "Ready", 1, 0, 1, 0}));
  for (GameProgram* p : programs)
    ASSERT_TRUE(ShowsTable(*p, Lobby({{"0/1", 1}, {"1/0", 3}, {"1/0", 3}, {"0/1", 1}})));
  KeepAll("08-results");

  int starts = 0;
  for (const WireMessage& m : peer.Log()) starts += m.type == kStart ? 1 : 0;
  EXPECT_EQ(starts, 1) << "the host's Start sends the sequence once";

  // Escape in the lobby ends each program.
  for (GameProgram* p : programs) {
    p->Key("Escape");
    EXPECT_EQ(p->Process().WaitExit(10000), 0) << p->Label() << " did not end on Escape in the lobby:\n" << p->Output();
  }
  for (GameProgram* p : programs)
    for (const std::string& line : p->Process().OutLines())
      EXPECT_EQ(line.rfind("DebugLog:", 0), 0u) << p->Label() << " wrote: " << line;
  std::printf("the match took %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

}  // namespace
