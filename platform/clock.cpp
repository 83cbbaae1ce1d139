#include "clock.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

// Monotonic, so that a change of the wall-clock time never moves MilliSecs.
class SystemClock : public Clock {
 public:
  uint32_t Millis() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
  }
  void Sleep(int ms) override {
    if (ms <= 0) return;
    timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // A signal cuts nanosleep short; sleep on for what is left.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
};

SystemClock g_systemClock;
Clock* g_clock = &g_systemClock;

}  // namespace

void SetClock(Clock* clock) { g_clock = clock ? clock : &g_systemClock; }
Clock& CurrentClock() { return *g_clock; }

int MilliSecs() { return static_cast<int>(g_clock->Millis()); }
void Delay(int ms) { g_clock->Sleep(ms); }

// Elapsed time is summed from signed steps between readings, so the count survives the
// 32-bit wrap of the clock and a clock swapped in between two readings.
class TTimer {
 public:
  explicit TTimer(double hz) : hz_(hz), clock_(g_clock), last_(g_clock->Millis()) {}

  int Ticks() {
    if (!stopped_) Catch();
    const double ticks = std::floor(static_cast<double>(elapsedMs_) * hz_ / 1000.0);
    return ticks >= 2147483647.0 ? 2147483647 : static_cast<int>(ticks);
  }
  void Stop() {
    if (!stopped_) Catch();
    stopped_ = true;
  }

 private:
  void Catch() {
    const uint32_t now = g_clock->Millis();
    if (clock_ == g_clock) {
      const int32_t step = static_cast<int32_t>(now - last_);
      if (step > 0) elapsedMs_ += step;  // a clock set back adds nothing
    }
    clock_ = g_clock;
    last_ = now;
  }

  double hz_;
  const Clock* clock_;  // compared only, never read: it may be gone
  uint32_t last_;
  int64_t elapsedMs_ = 0;
  bool stopped_ = false;
};

TTimerPtr CreateTimer(float hz) {
  if (!(hz > 0.0f) || !std::isfinite(hz)) return nullptr;
  return std::make_shared<TTimer>(static_cast<double>(hz));
}

int TimerTicks(const TTimerPtr& timer) { return timer ? timer->Ticks() : 0; }

void StopTimer(const TTimerPtr& timer) {
  if (timer) timer->Stop();
}
