// Small timing helpers of the library's core: a frames-per-second counter, an expiry stamp
// and a count of events within a sliding time window.
#pragma once
#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "list.h"

// A list kept for objects of any kind; the library neither fills nor reads the ones it has.
// Held by value: each belongs to the one record or checker that carries it.
using OxNetObjectList = TList<std::any>;

class FPS {
 public:
  static int FrameCount;
  static int NextSecond;
  static int LastFPS;
  // Counts one frame; gives the frames of the last whole second (the frame closing a
  // second counts in it).
  static int Calc();
};

class Tick {
 public:
  int EndTime = 0;  // ms clock at which the tick expires
  int LifeTime = 0;
  static std::shared_ptr<Tick> Create(int LifeTime);
};

class FrequencyChecker {
 public:
  int Frequency = 0;  // ticks alive at the last Update
  int AvgFreq = 0;
  TList<Tick> FrequencyList;
  OxNetObjectList AverageList;

  static std::shared_ptr<FrequencyChecker> Start();
  // Counts an event for the next Time ms.
  void Add(int Time);
  // Drops expired ticks and sets Frequency to the number left.
  void Update();
};

// Milliseconds from `since` to the clock, across the 32-bit wrap (negative while the clock
// has not reached it).
int OxNet_ElapsedMs(int since);
// The same for a clock reading `now` that the caller has taken already.
int OxNet_ElapsedMs(int since, int now);
// The clock value ms after t, across the wrap.
int OxNet_ClockPlus(int t, int ms);
// Seconds as whole milliseconds, in double precision, truncated toward zero; values beyond
// an Int stop at its limits.
int OxNet_SecondsToMs(double seconds);
// A value truncated toward zero to an Int, stopping at its limits.
int OxNet_Truncate(double v);
// Adds n to a traffic figure, an Int that wraps on a long run rather than overflows.
inline void OxNet_AddTo(int& figure, size_t n) {
  figure = static_cast<int>(static_cast<uint32_t>(figure) + static_cast<uint32_t>(n));
}
