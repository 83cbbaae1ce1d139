#include "OxNet_Connection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "OxNet_Counters.h"
#include "OxNet_Packing.h"
#include "clock.h"
#include "socket.h"

namespace {

// Milliseconds from `since` to now; a clock that went back gives 0.
int Elapsed(int now, int since) { return std::max(OxNet_ElapsedMs(since, now), 0); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Receiving

size_t OxNetReceiveBuffer::Missing(int Pending) const {
  size_t need;
  if (Pending > 0) {
    need = static_cast<size_t>(Pending);
  } else if (Size() < 2) {
    need = 2;
  } else {
    // A length field of 2 or less holds no payload: the step is the field alone.
    const int length = OxNetPack::StringToShort(std::string_view(Data(), 2));
    need = 2 + static_cast<size_t>(std::max(length, 0));
  }
  return Size() >= need ? 0 : need - Size();
}

bool OxNetReceiveBuffer::HoldsStep(int Pending) const { return Missing(Pending) == 0; }

bool OxNetReceiveBuffer::NextSender(int Pending, int& FromID) const {
  if (!HoldsStep(Pending)) return false;
  std::string_view frame(Data(), Size());
  if (Pending <= 0) {
    const int length = OxNetPack::StringToShort(frame.substr(0, 2));
    if (length <= 0) return false;
    frame = frame.substr(2, static_cast<size_t>(length));
  } else {
    frame = frame.substr(0, static_cast<size_t>(Pending));
  }
  int toID = 0, type = 0;
  return OxNetPack::TakeHeader(frame, toID, type, FromID);
}


int OxNetReceiveBuffer::ReceiveFrom(TSocket& s, size_t room, size_t keep) {
  keep_ = keep;
  if (capacity_ - end_ < room) {
    // What was handed on goes before the buffer grows, so it never holds more than it must.
    const size_t held = Size();
    if (capacity_ - held < room) {
      // Not value-initialised: a receive writes what it takes, and only that is read.
      std::unique_ptr<char[]> bigger(new char[held + room]);
      if (held > 0) std::memcpy(bigger.get(), Data(), held);
      bytes_ = std::move(bigger);
      capacity_ = held + room;
    } else if (held > 0) {
      std::memmove(bytes_.get(), Data(), held);
    }
    start_ = 0;
    end_ = held;
  }
  const int n = s.Recv(bytes_.get() + end_, static_cast<int>(room));
  if (n > 0) end_ += static_cast<size_t>(n);
  return n;
}

std::string OxNetReceiveBuffer::Take(size_t n) {
  std::string out(Data(), n);
  start_ += n;
  if (start_ == end_) Clear();
  return out;
}

void OxNetReceiveBuffer::Clear() {
  start_ = end_ = 0;
  if (capacity_ > keep_) {
    bytes_.reset();
    capacity_ = 0;
  }
}

// ---------------------------------------------------------------------------------------
// Sending

bool OxNetOutput::Put(TSocket& s, const char* head, size_t headSize, const std::string& body) {
  if (failed_ || overfull_) return false;
  if (!Empty()) {
    bytes_.append(head, headSize);
    bytes_ += body;
    return Flush(s);
  }
  // Nothing waits: the frame goes straight from its parts, and only what the system leaves
  // is copied.
  const int n = s.SendSome(head, headSize, body.data(), body.size());
  if (n < 0) {
    Drop();
    return false;
  }
  const size_t taken = static_cast<size_t>(n);
  if (taken == headSize + body.size()) return true;
  if (taken < headSize) bytes_.append(head + taken, headSize - taken);
  bytes_.append(body, taken > headSize ? taken - headSize : 0, std::string::npos);
  moved_ = MilliSecs();
  return true;
}

bool OxNetOutput::Flush(TSocket& s) {
  if (failed_ || Empty()) return !failed_;
  const int n = s.SendSome(bytes_.data() + start_, Size());
  if (n < 0) {
    Drop();
    return false;
  }
  if (n > 0) Sent(static_cast<size_t>(n));
  return true;
}

int OxNetOutput::Waited(int now) const { return Empty() ? 0 : Elapsed(now, moved_); }

void OxNetOutput::MarkOverfull() {
  overfull_ = true;
  Sent(Size());
}

void OxNetOutput::Drop() {
  failed_ = true;
  Sent(Size());
}

void OxNetOutput::Clear() {
  Sent(Size());
  failed_ = overfull_ = dropping_ = false;
}

void OxNetOutput::Sent(size_t n) {
  start_ += n;
  if (start_ == bytes_.size()) {
    // Emptied: a large backlog's room is given back.
    if (bytes_.capacity() > KeptCapacity)
      std::string().swap(bytes_);
    else
      bytes_.clear();
    start_ = 0;
    return;
  }
  moved_ = MilliSecs();
  if (start_ > bytes_.size() / 2) {
    // Most of it has left: the rest moves to the front rather than the text growing on.
    bytes_.erase(0, start_);
    start_ = 0;
  }
}

// ---------------------------------------------------------------------------------------
// Reading budget

bool OxNetReadBudget::Allows(int now) {
  if (started_) {
    // Past the time that fills the cap, the cap: no product can overflow.
    const long long ms = std::min<long long>(Elapsed(now, last_), 1000LL * Cap / BytesPerSecond + 1);
    allowance_ = std::min<long long>(Cap, allowance_ + ms * BytesPerSecond / 1000);
  }
  started_ = true;
  last_ = now;
  return allowance_ > 0;
}

void OxNetReadBudget::Spend(size_t bytes) {
  allowance_ -= std::max<long long>(static_cast<long long>(bytes), MinFrameCost);
}
