// The receivers target's own bookkeeping over the game's state: a copy to start every input
// from, and the checks that the state stays one the game can draw and send. It runs for
// every input and is not the game's code, so it is built without the fuzzer's coverage and
// memory instrumentation.
#pragma once
#include "game_state.h"
#include "screen_state.h"

// The game's and the screens' state as they were when the copy was made.
class StateCopy {
 public:
  StateCopy();
  // Puts the whole state back as it was copied. The timers come back shared with the copy:
  // they keep their time inside, so the caller makes fresh ones before they are read.
  void PutBack() const;

 private:
  GameState game_;
  ScreenState screen_;
};

// True when every board holds one board cell per place, every pool slot that holds a cell
// is one that is ever made and names one letter, every remote piece cell is a piece letter,
// the own number is unknown or 1 to 4, and the sequence is whole and of piece letters.
bool StateSound();
