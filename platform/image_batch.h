// Image files read on a thread of their own while the caller does other work.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "image.h"

// Starts reading the files at once, in the order given, on one reader thread. Its methods are
// called from one thread.
class ImageBatch {
 public:
  explicit ImageBatch(const std::vector<std::string>& paths);
  // Waits for the file being read; the others are never read.
  ~ImageBatch();
  ImageBatch(const ImageBatch&) = delete;
  ImageBatch& operator=(const ImageBatch&) = delete;

  // The image of the file as LoadImage gives it (null when missing or unreadable), waiting
  // until it is read; a file that the reader has not begun, or that is not in the batch, is
  // read here and now.
  TImagePtr Get(const std::string& path);

 private:
  struct File {
    std::string path;
    TImagePtr image;
    bool taken = false;  // a thread reads it or has read it
    bool read = false;
  };

  void Work();
  TImagePtr ReadHere(size_t i, std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable read_;
  std::vector<File> files_;
  std::unordered_map<std::string, size_t> index_;
  size_t next_ = 0;  // no file before it is left to take
  bool stop_ = false;
  std::thread reader_;
};
