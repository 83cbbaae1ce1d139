#include "state_copy.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "game_state.h"
#include "messages.h"
#include "screen_state.h"

namespace {

// The game's own answers for every byte, asked once, so that a check of a whole board
// costs a table look-up per cell.
struct CellTables {
  bool board[256];
  bool piece[256];
  bool race[256] = {};  // the seven piece letters, named here rather than asked of the game
  CellTables() {
    for (int c = 0; c < 256; ++c) {
      board[c] = IsBoardCell(static_cast<char>(c));
      piece[c] = IsPieceLetter(std::string(1, static_cast<char>(c)));
    }
    for (const char c : std::string("IJLOSTZ")) race[static_cast<uint8_t>(c)] = true;
  }
  bool Piece(const std::string& s) const { return s.size() == 1 && piece[static_cast<uint8_t>(s[0])]; }
};

bool GridSound(const PalyaGrid& g, const CellTables& t) {
  for (const auto& col : g)
    for (const std::string& cell : col)
      if (cell.size() != 1 || !t.board[static_cast<uint8_t>(cell[0])]) return false;
  return true;
}

bool PoolSound(const ElemPool& pool) {
  for (int i = 0; i < POOL_SLOTS; ++i) {
    const auto& slot = pool[i];
    if (!slot) continue;
    if (i >= POOL_MADE) return false;
    if (slot->Foglalt == 1 && slot->ElementType.size() != 1) return false;
  }
  return true;
}

bool CellsSound(const ElemCells& cells, const CellTables& t) {
  for (const auto& cell : cells)
    if (cell && !t.Piece(cell->ElementType)) return false;
  return true;
}

void Restore(std::string& v, const std::string& saved) {
  const size_t n = v.size();
  if (n == saved.size() && v.capacity() == saved.capacity()) {
    // Most texts here are of one character: a loop costs less than a call to compare.
    size_t i = 0;
    while (i < n && v[i] == saved[i]) ++i;
    if (i == n) return;
  }
  std::string(saved).swap(v);
}
template <class T>
void Restore(std::shared_ptr<T>& v, const std::shared_ptr<T>& saved) {
  if (v != saved) v = saved;
}
// Timers keep their time inside, which a copy cannot share: they are made anew instead.
void Restore(TTimerPtr&, const TTimerPtr&) {}
template <class T>
void Restore(T& v, const T& saved);
template <class T>
void Restore(std::optional<T>& v, const std::optional<T>& saved);
template <class T, size_t N>
void Restore(std::array<T, N>& v, const std::array<T, N>& saved) {
  for (size_t i = 0; i < N; ++i) Restore(v[i], saved[i]);
}
template <class T>
void Restore(T& v, const T& saved) {
  if constexpr (std::is_arithmetic_v<T>) {
    if (v != saved) v = saved;
  } else {
    v = saved;  // a record: its members are assigned, texts keep their buffers
  }
}
// A board cell, of which the pools hold hundreds, member by member.
struct ElementsMembers {
  int x, y, EltolY, EltolX;
  std::string ElementType;
  TImagePtr ElementImage;
  int Foglalt, Used;
};
static_assert(sizeof(t_elements) == sizeof(ElementsMembers), "a member of t_elements is not put back");
void Restore(t_elements& v, const t_elements& saved) {
  Restore(v.x, saved.x);
  Restore(v.y, saved.y);
  Restore(v.EltolY, saved.EltolY);
  Restore(v.EltolX, saved.EltolX);
  Restore(v.Foglalt, saved.Foglalt);
  Restore(v.Used, saved.Used);
  Restore(v.ElementType, saved.ElementType);
  Restore(v.ElementImage, saved.ElementImage);
}
template <class T>
void Restore(std::optional<T>& v, const std::optional<T>& saved) {
  if (v.has_value() != saved.has_value())
    v = saved;
  else if (v)
    Restore(*v, *saved);
}

// True when a value is all in its own bytes: no text of it is held on the heap, where a
// change would not show in them. Images are loaded once and only pointed at. Records with
// texts count as not, and are always compared member by member; they are few.
bool InOwnBytes(const std::string& v) { return v.capacity() == std::string().capacity(); }
template <class T>
bool InOwnBytes(const std::shared_ptr<T>&) {
  return true;
}
bool InOwnBytes(const TTimerPtr&) { return false; }
template <class T>
bool InOwnBytes(const T&) {
  return std::is_arithmetic_v<T>;
}
template <class T>
bool InOwnBytes(const std::optional<T>& v);
template <class T, size_t N>
bool InOwnBytes(const std::array<T, N>& v) {
  for (const T& e : v)
    if (!InOwnBytes(e)) return false;
  return true;
}
bool InOwnBytes(const t_elements& v) { return InOwnBytes(v.ElementType); }
static_assert(sizeof(t_logoelement) == 4 * sizeof(int) + sizeof(TImagePtr), "t_logoelement holds a text");
bool InOwnBytes(const t_logoelement&) { return true; }
static_assert(sizeof(t_buyerelements) == 4 * sizeof(int) + sizeof(TImagePtr), "t_buyerelements holds a text");
bool InOwnBytes(const t_buyerelements&) { return true; }
template <class T>
bool InOwnBytes(const std::optional<T>& v) {
  return !v || InOwnBytes(*v);
}

// Compared here rather than by the library's compare, which goes through the address
// sanitizer and reads the shadow of every byte of both first. Blocks of 256 bytes are each
// folded into one word with no branch, which the compiler makes vector instructions of.
bool SameBytes(const unsigned char* a, const unsigned char* b, size_t n) {
  size_t i = 0;
  for (; i + 256 <= n; i += 256) {
    uint64_t diff = 0;
    for (size_t j = i; j < i + 256; j += 8) {
      uint64_t x, y;
      std::memcpy(&x, a + j, 8);
      std::memcpy(&y, b + j, 8);
      diff |= x ^ y;
    }
    if (diff != 0) return false;
  }
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

struct StateCopy::Slot {
  void* live;
  std::shared_ptr<const void> saved;
  void (*restore)(void* live, const void* saved);
  bool (*inOwnBytes)(const void* live);
  // The variable's bytes (as many as it has) when it was last put back, and whether they
  // tell its whole value. Equal bytes then mean it was not changed since: it is passed over.
  std::vector<unsigned char> bytes;
  bool bytesTell;

  void Remember() {
    bytesTell = inOwnBytes(live);
    if (bytesTell) std::memcpy(bytes.data(), live, bytes.size());
  }
};

StateCopy::StateCopy() {
  auto keep = [this](auto& v) {
    using T = std::decay_t<decltype(v)>;
    auto restore = [](void* live, const void* saved) {
      Restore(*static_cast<T*>(live), *static_cast<const T*>(saved));
    };
    auto inOwnBytes = [](const void* live) { return InOwnBytes(*static_cast<const T*>(live)); };
    slots_.push_back({&v, std::make_shared<T>(v), restore, inOwnBytes, std::vector<unsigned char>(sizeof(T)), false});
    slots_.back().Remember();
  };
  ForEachGameStateVariable(keep);
  ForEachScreenStateVariable(keep);
}

StateCopy::~StateCopy() = default;

void StateCopy::PutBack() {
  for (Slot& s : slots_) {
    if (s.bytesTell && SameBytes(static_cast<const unsigned char*>(s.live), s.bytes.data(), s.bytes.size())) continue;
    s.restore(s.live, s.saved.get());
    s.Remember();
  }
}

bool StateSound() {
  static const CellTables t;
  for (const PalyaGrid* g : {&Palya1, &RPalya2, &RPalya3, &RPalya4})
    if (!GridSound(*g, t)) return false;
  for (const ElemPool* p : {&Palya1Elem, &Palya2Elem, &Palya3Elem, &Palya4Elem})
    if (!PoolSound(*p)) return false;
  for (const ElemCells* c : {&RemoteElements2, &RemoteElements3, &RemoteElements4})
    if (!CellsSound(*c, t)) return false;
  if (!PlayerNumber.empty() && !(PlayerNumber.size() == 1 && PlayerNumber[0] >= '1' && PlayerNumber[0] <= '4'))
    return false;
  if (RaceString.size() != RACE_LEN) return false;
  for (const char c : RaceString)
    if (!t.race[static_cast<uint8_t>(c)]) return false;
  return true;
}
