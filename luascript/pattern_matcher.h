// Lua 5.1 patterns matched against a text, with every result as Lua 5.1 gives it, except
// that the matcher's nesting is bounded: a pattern that would nest deeper fails with the Lua
// error "pattern too complex" instead of exhausting the C stack.
#pragma once
#include <cstddef>

#include <lua.hpp>

// How deep matching may nest. Each quantified item (`*`, `+`, `-`, `?`) and each opening or
// closing of a capture nests one level below the rest of the pattern; other items take none.
// Hand-written patterns nest a few dozen levels, and later versions of Lua refuse more than
// 200. A level takes under 100 bytes of C stack (under 200 with the address sanitizer), so a
// match at this bound fits a thread of 256 KiB beside the interpreter's own frames.
const int kPatternDepthLimit = 1000;

class PatternMatcher {
 public:
  // Errors (a malformed pattern, too many captures, too deep) are raised on `L`. The
  // pattern ends at its first zero byte, as Lua 5.1 reads it; the subject is `size` bytes.
  PatternMatcher(lua_State* L, const char* subject, size_t size, const char* pattern);

  // Matches the pattern, without an anchor, from subject position `at`: the end of the
  // match, or null.
  const char* MatchAt(const char* at);

  // Pushes capture `index` of the last match [start, end): its text, or its position for
  // a position capture; the whole match when the pattern has no captures and `index` is 0.
  void PushCapture(int index, const char* start, const char* end);
  // Pushes every capture of the last match, or the whole match when there are none and
  // `start` is given; gives how many it pushed.
  int PushCaptures(const char* start, const char* end);

 private:
  static const int kMaxCaptures = LUA_MAXCAPTURES;

  struct Capture {
    const char* start;
    ptrdiff_t length;  // or kOpen, kPosition
  };

  const char* Match(const char* s, const char* p);
  const char* ItemEnd(const char* p);
  bool ItemMatches(int c, const char* p, const char* itemEnd) const;
  bool InSet(int c, const char* set, const char* setEnd) const;
  const char* Balanced(const char* s, const char* p);
  const char* Frontier(const char* s, const char* p);
  const char* BackReference(const char* s, char digit);
  int LastOpenCapture();

  lua_State* L_;
  const char* subject_;
  const char* subjectEnd_;
  const char* pattern_;
  const char* patternEnd_;
  int depth_ = 0;
  int level_ = 0;  // captures begun
  Capture captures_[kMaxCaptures];
};
