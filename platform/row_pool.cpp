#include "row_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The cores this process may run on (fewer than the machine's under taskset or a cpuset).
unsigned UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

// Helper threads, started on first use and stopped when the program ends.
class RowPool {
 public:
  ~RowPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void Run(int rows, int band, const std::function<void(int, int)>& job) {
    Start();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = &job;
      rows_ = rows;
      band_ = band;
      next_ = 0;
      open_ = true;
      ++round_;
    }
    wake_.notify_all();
    Work(job, rows, band);
    // Every band is taken; wait only for the helpers still painting theirs. A helper that
    // wakes after this finds the round closed and leaves the next round's counter alone.
    std::unique_lock<std::mutex> lock(mutex_);
    open_ = false;
    done_.wait(lock, [this] { return active_ == 0; });
    job_ = nullptr;
  }

 private:
  void Start() {
    if (started_) return;
    started_ = true;
    const unsigned cores = UsableCores();
    const unsigned helpers = cores > 1 ? std::min(cores - 1, 15u) : 0u;
    for (unsigned i = 0; i < helpers; ++i) {
      try {
        threads_.emplace_back([this] { Helper(); });
      } catch (const std::system_error&) {
        break;  // fewer helpers; this thread does the rest
      }
    }
  }

  void Work(const std::function<void(int, int)>& job, int rows, int band) {
    for (;;) {
      const int first = next_.fetch_add(1) * band;
      if (first >= rows) return;
      job(first, std::min(rows, first + band));
    }
  }

  void Helper() {
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || round_ != seen; });
      if (stop_) return;
      seen = round_;
      if (!open_) continue;
      ++active_;
      const std::function<void(int, int)>& job = *job_;
      const int rows = rows_, band = band_;
      lock.unlock();
      Work(job, rows, band);
      lock.lock();
      if (--active_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  bool started_ = false, stop_ = false, open_ = false;
  unsigned round_ = 0;
  const std::function<void(int, int)>* job_ = nullptr;
  int rows_ = 0, band_ = 1;
  std::atomic<int> next_{0};  // the next band to take
  int active_ = 0;             // helpers at work in the open round
};

}  // namespace

void ForEachRowBand(int rows, int band, const std::function<void(int, int)>& job) {
  if (rows <= 0) return;
  band = std::max(band, 1);
  static RowPool pool;
  pool.Run(rows, band, job);
}
