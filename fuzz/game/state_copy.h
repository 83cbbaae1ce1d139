// The receivers target's own bookkeeping over the game's state: a copy to start every input
// from, and the checks that the state stays one the game can draw and send. It runs for
// every input and is not the game's code, so it is built without the fuzzer's coverage and
// memory instrumentation.
#pragma once
#include <memory>
#include <vector>

// A copy of every variable of the game's and the screens' state, taken when made.
class StateCopy {
 public:
  StateCopy();
  ~StateCopy();
  // Puts every variable back, writing only where it differs. A text that differs at all is
  // replaced whole, so that a buffer it grew is freed. Timers are left as they are: they
  // keep their time inside, which a copy cannot share.
  void PutBack();

 private:
  struct Slot;
  std::vector<Slot> slots_;
};

// True when every board holds one board cell per place, every pool slot that holds a cell
// is one that is ever made and names one letter, every remote piece cell is a piece letter,
// the own number is unknown or 1 to 4, and the sequence is whole and of piece letters.
bool StateSound();
