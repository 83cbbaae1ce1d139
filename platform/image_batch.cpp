#include "image_batch.h"

#include <algorithm>
#include <system_error>

#include "cores.h"

ImageBatch::ImageBatch(const std::vector<std::string>& paths) {
  files_.reserve(paths.size());
  for (const std::string& p : paths) {
    if (index_.count(p)) continue;
    index_.emplace(p, files_.size());
    files_.push_back(File{p, nullptr, false, false});
  }
  // The caller's thread is busy meanwhile; the workers share out the rest of the cores.
  const unsigned cores = UsableCores();
  const size_t workers = std::min<size_t>(files_.size(), cores > 1 ? cores - 1 : 1);
  for (size_t i = 0; i < workers; ++i) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // fewer workers; Get reads what is left
    }
  }
}

ImageBatch::~ImageBatch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  for (std::thread& t : workers_) t.join();
}

void ImageBatch::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (next_ < files_.size() && files_[next_].taken) ++next_;
    if (stop_ || next_ == files_.size()) return;
    File& f = files_[next_];
    f.taken = true;
    lock.unlock();
    TImagePtr image;
    try {
      image = LoadImage(f.path);
    } catch (...) {
      // Out of memory, say: the file is given back, for Get to read it on its own thread,
      // where such a failure meets the caller.
      lock.lock();
      f.taken = false;
      read_.notify_all();
      return;
    }
    lock.lock();
    f.image = std::move(image);
    f.read = true;
    read_.notify_all();
  }
}

TImagePtr ImageBatch::ReadHere(size_t i, std::unique_lock<std::mutex>& lock) {
  File& f = files_[i];
  f.taken = true;
  lock.unlock();
  TImagePtr image = LoadImage(f.path);
  lock.lock();
  f.image = image;
  f.read = true;
  return image;
}

TImagePtr ImageBatch::Get(const std::string& path) {
  const auto at = index_.find(path);
  if (at == index_.end()) return LoadImage(path);
  std::unique_lock<std::mutex> lock(mutex_);
  const File& f = files_[at->second];
  while (!f.read) {
    if (!f.taken) return ReadHere(at->second, lock);
    read_.wait(lock);
  }
  return f.image;
}
