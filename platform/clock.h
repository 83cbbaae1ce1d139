// Millisecond clock, sleeping and periodic timers, over a clock that tests replace.
#pragma once
#include <cstdint>
#include <memory>

// The source of time. MilliSecs and every timer read the current clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary origin; wraps at 32 bits.
  virtual uint32_t Millis() = 0;
  virtual void Sleep(int ms) = 0;
};

// A clock that moves only when told to; Sleep advances it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(uint32_t start = 1000) : now_(start) {}
  uint32_t Millis() override { return now_; }
  void Sleep(int ms) override { if (ms > 0) now_ += static_cast<uint32_t>(ms); }
  void Advance(int ms) { Sleep(ms); }
  void Set(uint32_t ms) { now_ = ms; }

 private:
  uint32_t now_;
};

// Installs a clock (nullptr restores the system clock). The caller keeps ownership.
void SetClock(Clock* clock);
Clock& CurrentClock();

// Milliseconds as a 32-bit value that wraps: compare two times by their signed difference.
int MilliSecs();
void Delay(int ms);

// A periodic timer: TimerTicks counts whole periods since creation on the current clock;
// reading does not consume them. A stopped timer keeps its count. Time that the clock is
// set back, or a jump to another installed clock, adds no ticks. A rate of 0 or less gives null.
class TTimer;
using TTimerPtr = std::shared_ptr<TTimer>;
TTimerPtr CreateTimer(float hz);
int TimerTicks(const TTimerPtr& timer);
void StopTimer(const TTimerPtr& timer);
