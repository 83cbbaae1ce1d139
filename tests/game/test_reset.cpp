// Dirty, reset, replay: a scenario runs from the program's start; every scenario of the
// table then runs in turn, each leaving the state as it ends; the state is reset as the
// program's start resets it, and the first scenario runs again. What it sends and the frames
// it shows must be the same both times: a variable that the reset missed would carry into
// the replay what the others left in it. (One that the start-up, the network start or the
// match writes before anything reads it cannot show here, nor anywhere in the program.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "connect_screen.h"
#include "input.h"
#include "startup.h"
#include "test_match_fixture.h"

namespace {

using Trace = std::vector<std::string>;

class ResetReplay : public LobbyMatchTest, public ::testing::WithParamInterface<int> {
 public:
  using Scenario = void (ResetReplay::*)();
  struct Named {
    const char* name;
    Scenario play;
  };
  static const Named kScenarios[];

 protected:
  // One run from the program's start (the reset): what it sent and showed, in order.
  Trace Run(Scenario play) {
    clock.Set(5000);
    net = RecordingNet();
    FlushKeys();
    FlushMouse();
    MoveTo(1010, 5);
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    SetBlend(ALPHABLEND);
    SetHandle(0, 0);
    SetTransform(0, 1, 1);
    trace_.clear();
    steps_.clear();
    frames_ = 0;
    every_ = 1;
    sentSeen_ = 0;
    EXPECT_TRUE(StartUp());
    SetMenuFrameHook([this] { Shown(); });
    SetMatchFrameHook([this] { Shown(); });
    (this->*play)();
    TakeSent();
    return trace_;
  }

  // A few thousand frames of the title animation, then the entry boxes: a character before
  // a box is chosen, the name box, a join that fails, and Escape over its message box.
  void TitleFrames() {
    net.joinResult = 0;
    every_ = 50;
    After(2500, [] { InjectText("7"); });
    After(2501, [] { Click(451, 660); });
    After(2502, [] { InjectText("Zed"); });
    After(2506, [this] {
      every_ = 1;
      Click(On(Screens.JoinGomb, 100, 700));
    });
    After(2510, [] { PressKey(KEY_ESCAPE); });
    Result(ConnectScreen());
  }

  // A host's lobby where a player joins, names itself, chooses a team and leaves; the host
  // changes its own team and starts the match.
  void LobbyJoinAndLeave() {
    Click(On(Screens.HostGomb, 100, 650));
    Result(ConnectScreen());
    Screens.GetNameText = "Zoe";
    NetworkStart();
    LobbyFrames(2);
    net.QueueNewClient(2, "Anna");
    LobbyFrames(1);
    net.Queue(JOIN_SEND, 2, "Anna");
    LobbyFrames(1);
    Click(On(Screens.TeamImage[1], 400, 50));
    LobbyFrames(1);
    net.Queue(TEAM_SEND, 2, Record("2", "Anna", "Ready", 3));
    LobbyFrames(1);
    net.QueueDisconnect(2);
    LobbyFrames(2);
    Click(On(Screens.StartGomb, 100, 650));
    LobbyFrames(1);
  }

  // Player 2 chooses the power-up bar, joins, gets its number, the roster and the sequence,
  // and plays: the host pauses, player 2's P cannot resume, the host resumes, player 2
  // pauses; then Escape.
  void PausedMatch() {
    Menus(true);
    net.joinOutcomes = {RecordingNet::JoinOutcome::Joins};
    Click(On(Screens.JoinGomb, 100, 700));
    Result(ConnectScreen());
    NetworkStart();
    // A click on the first row's icon before the own number is known takes nothing.
    net.Queue(STAT_SEND, 1, Record("1", "Zoe", "Ready", 1) + Record("2", "Anna", "Ready", 2) + Empty() + Empty());
    Click(On(Screens.TeamImage[1], 400, 50));
    LobbyFrames(1);
    net.Queue(PLAYERNUMBER_SEND, 1, "2");
    LobbyFrames(1);
    net.Queue(START_SEND, 1, std::string(500, 'T') + std::string(500, 'L'));
    LobbyFrames(1);
    MatchStart();
    MatchFrames(12, 100);
    net.Queue(PAUSE_SEND, 1, "1");
    MatchFrames(10, 100);
    PressKey(KEY_P);
    MatchFrames(2, 100);
    net.Queue(PAUSE_SEND, 1, "0");
    MatchFrames(10, 100);
    PressKey(KEY_P);
    MatchFrames(5, 100);
    Result(EndOfMatch());
  }

  // The host's O pieces fall onto two rows that lack only their middle pair: the landing
  // sends the board, the next piece clears both rows and sends the penalty. Player 2, on
  // another team, shows its piece and board, and sends three rows. Escape ends the match.
  void ClearingLanding() {
    Menus(false);
    Click(On(Screens.HostGomb, 100, 650));
    Result(ConnectScreen());
    Screens.GetNameText = "Zoe";
    NetworkStart();
    Game.LanType[2] = lan{"2", "Anna", "Ready", 2, 0, 0, 0};
    Game.RaceString = std::string(1000, 'O');
    for (int r : {16, 17})
      for (int c = 0; c < PALYA_W; ++c) Game.Palya1[c][r] = c == 4 || c == 5 ? " " : "U";
    PalyaDraw(Game.Palya1Elem, 0, Game.Palya1);
    MatchStart();
    MatchFrames(10, 500);
    for (const char* p : {"2", "3", "4"}) {
      // A T piece at (3, 4) in frame 1, and a board whose bottom row lacks one cell.
      std::string piece = p;
      for (const char* field : {"T", "1", "4", "5", "5", "4", "5", "5", "5", "6"}) piece += ELEM_SEP + field;
      net.Queue(ELEM_SEND, p[0] - '0', piece);
      MatchFrames(1, 500);
      net.Queue(PALYA_SEND, p[0] - '0', p + std::string(PALYA_W * (PALYA_H - 1), ' ') + "ZZZZ ZZZZ");
      MatchFrames(1, 500);
    }
    MatchFrames(6, 500);
    net.Queue(SZOPATAS_SEND, 2, "3");
    MatchFrames(3, 500);
    Result(EndOfMatch());
  }

 private:
  static std::string Empty() { return "0,Not Connected,None,0,0,0,0; "; }

  // The main menu as the program shows it first, through the options to the power-up bar
  // when `buyer`; the bar's icons are loaded after it when that mode is chosen.
  void Menus(bool buyer) {
    if (buyer) {
      Click(On(Screens.MOptionsImage, 250, 250));
      After(1, [] { Click(On(Screens.MBuyerImage, 300, 250)); });
      After(2, [] { Click(On(Screens.MStartGameImage, 150, 100)); });
    } else {
      Click(On(Screens.MStartGameImage, 150, 100));
    }
    Result(Fomenu());
    if (Screens.BuyerMode == 1) EXPECT_TRUE(BuyerSetup());
    MoveTo(1010, 5);
  }

  // A step of input after the n-th frame from now is shown.
  void After(int n, std::function<void()> step) { steps_[frames_ + n] = std::move(step); }
  void Result(int result) { trace_.push_back("result " + std::to_string(result)); }
  void LobbyFrames(int n) {
    for (int i = 0; i < n; ++i) Result(LobbyFrame());
  }
  void MatchFrames(int n, int ms) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(ms);
      MatchFrame();
    }
  }
  void TakeSent() {
    const auto& sent = net.SentAll();
    for (; sentSeen_ < sent.size(); ++sentSeen_) {
      const RecordingNet::Sent& m = sent[sentSeen_];
      trace_.push_back("sent " + std::to_string(m.code) + " to " + std::to_string(m.onlyTo) + " not " +
                       std::to_string(m.notTo) + ": " + m.data);
    }
  }
  // After each frame is shown: what was sent meanwhile, the frame (every `every_`-th), and
  // the input for the next one.
  void Shown() {
    // A scenario whose screen does not end as it should is stopped rather than left to hang.
    if (++frames_ > 4000) throw std::runtime_error("the scenario is still running");
    TakeSent();
    if (frames_ % every_ == 0) {
      int w = 0, h = 0;
      EXPECT_TRUE(GrabFrame(pixels_, w, h));
      uint64_t hash = 1469598103934665603ull;
      for (const uint32_t p : pixels_) hash = (hash ^ p) * 1099511628211ull;
      char text[40];
      std::snprintf(text, sizeof text, "frame %d %016llx", frames_, static_cast<unsigned long long>(hash));
      trace_.push_back(text);
    }
    const auto step = steps_.find(frames_);
    if (step != steps_.end()) step->second();
  }

  Trace trace_;
  std::map<int, std::function<void()>> steps_;
  int frames_ = 0;
  int every_ = 1;
  size_t sentSeen_ = 0;
  std::vector<uint32_t> pixels_;
};

const ResetReplay::Named ResetReplay::kScenarios[] = {
    {"TitleFrames", &ResetReplay::TitleFrames},
    {"LobbyJoinAndLeave", &ResetReplay::LobbyJoinAndLeave},
    {"PausedMatch", &ResetReplay::PausedMatch},
    {"ClearingLanding", &ResetReplay::ClearingLanding},
};

::testing::AssertionResult SameRun(const Trace& first, const Trace& again) {
  for (size_t i = 0; i < first.size() || i < again.size(); ++i) {
    const std::string a = i < first.size() ? first[i] : "(nothing)", b = i < again.size() ? again[i] : "(nothing)";
    if (a != b) return ::testing::AssertionFailure() << "entry " << i << " was \"" << a << "\", is \"" << b << "\"";
  }
  return ::testing::AssertionSuccess();
}

TEST_P(ResetReplay, RunsAlikeAfterEveryScenarioAndAReset) {
  const Scenario play = kScenarios[GetParam()].play;
  const Trace first = Run(play);
  for (const Named& other : kScenarios) Run(other.play);
  EXPECT_TRUE(SameRun(first, Run(play)));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ResetReplay, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(ResetReplay::kScenarios[info.param].name);
                         });

}  // namespace
