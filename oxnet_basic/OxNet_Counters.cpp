/*
 * Does the library's arithmetic on a 32-bit millisecond clock that wraps. Times are subtracted and
 * added as unsigned values and the difference is read as signed, so the order of two moments holds
 * across the wrap while they lie less than 2^31 ms apart. The frame counter and the expiring ticks
 * both build on this.
 */
#include "OxNet_Counters.h"

#include <cstdint>

#include "clock.h"

int OxNet_ElapsedMs(int since) { return OxNet_ElapsedMs(since, MilliSecs()); }

int OxNet_ElapsedMs(int since, int now) {
  // With since 2147483647 and now -2147483648, one tick later, this gives 1.
  return static_cast<int>(static_cast<uint32_t>(now) - static_cast<uint32_t>(since));
}

// Adds in unsigned arithmetic: clock values wrap at 32 bits.
int OxNet_ClockPlus(int t, int ms) { return static_cast<int>(static_cast<uint32_t>(t) + static_cast<uint32_t>(ms)); }

int OxNet_Truncate(double v) {
  // NaN fails every comparison, so the negated test catches it here and gives 0. Both limits are
  // checked before the cast, which is undefined for values outside int.
  if (!(v > -2147483648.0)) return v != v ? 0 : -2147483647 - 1;
  if (v >= 2147483647.0) return 2147483647;
  return static_cast<int>(v);
}

int OxNet_SecondsToMs(double seconds) { return OxNet_Truncate(seconds * 1000.0); }

int FPS::FrameCount = 0;
int FPS::NextSecond = 0;
int FPS::LastFPS = 0;

int FPS::Calc() {
  ++FrameCount;
  const int now = MilliSecs();
  // Compared across the clock's wrap; NextSecond 0 is the state before the first second.
  if (NextSecond == 0 || static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(NextSecond)) > 0) {
    LastFPS = FrameCount;
    // Counted from now, not from the old deadline, so a long pause closes one window instead of
    // several.
    NextSecond = OxNet_ClockPlus(now, 1000);
    FrameCount = 0;
  }
  return LastFPS;
}

std::shared_ptr<Tick> Tick::Create(int LifeTime) {
  auto t = std::make_shared<Tick>();
  t->LifeTime = LifeTime;
  t->EndTime = OxNet_ClockPlus(MilliSecs(), LifeTime);
  return t;
}

std::shared_ptr<FrequencyChecker> FrequencyChecker::Start() { return std::make_shared<FrequencyChecker>(); }

void FrequencyChecker::Add(int Time) { FrequencyList.AddFirst(Tick::Create(Time)); }

void FrequencyChecker::Update() {
  const uint32_t now = static_cast<uint32_t>(MilliSecs());
  auto ticks = FrequencyList.ToVector();
  FrequencyList.Clear();
  // Ticks may have different lifetimes, so each is tested. One added at 5000 for 1000 ms still
  // counts at 6000 and is dropped at 6001.
  for (auto& t : ticks)
    if (static_cast<int32_t>(now - static_cast<uint32_t>(t->EndTime)) <= 0) FrequencyList.AddLast(t);
  Frequency = FrequencyList.Count();
}
