#include "image_batch.h"

#include <system_error>

ImageBatch::ImageBatch(const std::vector<std::string>& paths) {
  files_.reserve(paths.size());
  for (const std::string& p : paths) {
    if (index_.count(p)) continue;
    index_.emplace(p, files_.size());
    files_.push_back(File{p, nullptr, false, false});
  }
  // One reader: the files take a fraction of the time that a display needs to open, and
  // each further reader slowed that opening down more than it gained, competing with it and
  // with the display server for the cores and for the process's memory.
  try {
    reader_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No reader: Get reads every file itself.
  }
}

ImageBatch::~ImageBatch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  if (reader_.joinable()) reader_.join();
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
      // Out of memory, say: the file is given back, and the rest left, for Get to read on
      // the caller's thread, where such a failure meets the caller.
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
