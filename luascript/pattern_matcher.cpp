#include "pattern_matcher.h"

#include <cctype>
#include <cstring>

namespace {

const ptrdiff_t kOpen = -1;      // a capture begun and not yet closed
const ptrdiff_t kPosition = -2;  // a position capture "()"

int Byte(char c) { return static_cast<unsigned char>(c); }

// Whether character `c` is in the class that `%letter` names (a c d l p s u w x z, its
// complement in upper case); any other escaped character stands for itself. Only ASCII
// letters name classes, so the case is taken without the locale's tables.
bool InClass(int c, int letter) {
  const bool upper = letter >= 'A' && letter <= 'Z';
  bool in;
  switch (upper ? letter - 'A' + 'a' : letter) {
    case 'a': in = std::isalpha(c) != 0; break;
    case 'c': in = std::iscntrl(c) != 0; break;
    case 'd': in = std::isdigit(c) != 0; break;
    case 'l': in = std::islower(c) != 0; break;
    case 'p': in = std::ispunct(c) != 0; break;
    case 's': in = std::isspace(c) != 0; break;
    case 'u': in = std::isupper(c) != 0; break;
    case 'w': in = std::isalnum(c) != 0; break;
    case 'x': in = std::isxdigit(c) != 0; break;
    case 'z': in = c == 0; break;
    default: return letter == c;
  }
  return upper ? !in : in;
}

}  // namespace

PatternMatcher::PatternMatcher(lua_State* L, const char* subject, size_t size, const char* pattern)
    : L_(L),
      subject_(subject),
      subjectEnd_(subject + size),
      pattern_(pattern),
      patternEnd_(pattern + std::strlen(pattern)) {}

const char* PatternMatcher::MatchAt(const char* at) {
  level_ = 0;
  depth_ = 0;
  return Match(at, pattern_);
}

// Items that need no backtracking are taken in the loop; each way of going on that may
// have to be undone nests one call, and only those count towards the depth.
const char* PatternMatcher::Match(const char* s, const char* p) {
  if (++depth_ > kPatternDepthLimit) luaL_error(L_, "pattern too complex");
  const char* end = nullptr;
  for (;;) {
    if (p == patternEnd_) {
      end = s;
      break;
    }
    const char c = *p;
    const char next = p + 1 < patternEnd_ ? p[1] : '\0';
    if (c == '(') {
      const bool position = next == ')';
      if (level_ == kMaxCaptures) luaL_error(L_, "too many captures");
      captures_[level_] = {s, position ? kPosition : kOpen};
      ++level_;
      end = Match(s, p + (position ? 2 : 1));
      if (!end) --level_;
      break;
    }
    if (c == ')') {
      Capture& capture = captures_[LastOpenCapture()];
      capture.length = s - capture.start;
      end = Match(s, p + 1);
      if (!end) capture.length = kOpen;
      break;
    }
    if (c == '$' && p + 1 == patternEnd_) {
      if (s == subjectEnd_) end = s;
      break;
    }
    if (c == '%' && next == 'b') {
      s = Balanced(s, p + 2);
      if (!s) break;
      p += 4;
      continue;
    }
    if (c == '%' && next == 'f') {
      p = Frontier(s, p + 2);
      if (!p) break;
      continue;
    }
    if (c == '%' && std::isdigit(Byte(next))) {
      s = BackReference(s, next);
      if (!s) break;
      p += 2;
      continue;
    }

    // One character of a class, with the quantifier that may follow it.
    const char* itemEnd = ItemEnd(p);
    const bool here = s < subjectEnd_ && ItemMatches(Byte(*s), p, itemEnd);
    const char quantifier = itemEnd < patternEnd_ ? *itemEnd : '\0';
    const char* rest = itemEnd + 1;
    if (quantifier == '?') {
      if (here && (end = Match(s + 1, rest))) break;
      p = rest;
      continue;
    }
    if (quantifier == '+' && !here) break;
    if (quantifier == '*' || quantifier == '+') {
      // The longest run first, then one character shorter at a time.
      ptrdiff_t n = 0;
      while (s + n < subjectEnd_ && ItemMatches(Byte(s[n]), p, itemEnd)) ++n;
      const ptrdiff_t least = quantifier == '+' ? 1 : 0;
      for (; n >= least && !end; --n) end = Match(s + n, rest);
      break;
    }
    if (quantifier == '-') {
      // The shortest run first, then one character longer at a time.
      while (!(end = Match(s, rest)) && s < subjectEnd_ && ItemMatches(Byte(*s), p, itemEnd)) ++s;
      break;
    }
    if (!here) break;
    ++s;
    p = itemEnd;
  }
  --depth_;
  return end;
}

// Past the single-character item at `p`: a character, `.`, `%x` or a set `[...]`.
const char* PatternMatcher::ItemEnd(const char* p) {
  const char c = *p++;
  if (c == '%') {
    if (p == patternEnd_) luaL_error(L_, "malformed pattern (ends with '%%')");
    return p + 1;
  }
  if (c == '[') {
    if (p < patternEnd_ && *p == '^') ++p;
    // The first character of a set belongs to it, even when it is ']'.
    do {
      if (p == patternEnd_) luaL_error(L_, "malformed pattern (missing ']')");
      if (*p++ == '%' && p < patternEnd_) ++p;
    } while (p == patternEnd_ || *p != ']');
    return p + 1;
  }
  return p;
}

bool PatternMatcher::ItemMatches(int c, const char* p, const char* itemEnd) const {
  switch (*p) {
    case '.': return true;
    case '%': return InClass(c, Byte(p[1]));
    case '[': return InSet(c, p, itemEnd - 1);
    default: return Byte(*p) == c;
  }
}

// `set` is at the set's '[' and `setEnd` at its closing ']'.
bool PatternMatcher::InSet(int c, const char* set, const char* setEnd) const {
  const char* p = set + 1;
  const bool negated = *p == '^';
  if (negated) ++p;
  for (; p < setEnd; ++p) {
    if (*p == '%') {
      ++p;
      if (InClass(c, Byte(*p))) return !negated;
    } else if (p + 2 < setEnd && p[1] == '-') {
      if (Byte(p[0]) <= c && c <= Byte(p[2])) return !negated;
      p += 2;
    } else if (Byte(*p) == c) {
      return !negated;
    }
  }
  return negated;
}

// %bxy with `p` at x: from an x at `s` to the y that balances it, nested pairs inside.
const char* PatternMatcher::Balanced(const char* s, const char* p) {
  if (p + 1 >= patternEnd_) luaL_error(L_, "unbalanced pattern");
  const char open = p[0], close = p[1];
  if (s == subjectEnd_ || *s != open) return nullptr;
  int unclosed = 1;
  while (++s < subjectEnd_) {
    if (*s == close) {
      if (--unclosed == 0) return s + 1;
    } else if (*s == open) {
      ++unclosed;
    }
  }
  return nullptr;
}

// %f[set] with `p` at the set: the empty place where the character before is outside the
// set and the character after inside it, the subject's edges counting as character 0. The
// pattern after the set, or null.
const char* PatternMatcher::Frontier(const char* s, const char* p) {
  if (p == patternEnd_ || *p != '[') luaL_error(L_, "missing '[' after '%%f' in pattern");
  const char* rest = ItemEnd(p);
  const int before = s == subject_ ? 0 : Byte(s[-1]);
  const int after = s < subjectEnd_ ? Byte(*s) : 0;
  return !InSet(before, p, rest - 1) && InSet(after, p, rest - 1) ? rest : nullptr;
}

// %1 to %9: the same text as that closed capture again.
const char* PatternMatcher::BackReference(const char* s, char digit) {
  const int index = digit - '1';
  if (index < 0 || index >= level_ || captures_[index].length == kOpen) luaL_error(L_, "invalid capture index");
  const Capture& capture = captures_[index];
  // A position capture holds no text, so nothing matches it again.
  if (capture.length == kPosition || subjectEnd_ - s < capture.length) return nullptr;
  return std::memcmp(capture.start, s, capture.length) == 0 ? s + capture.length : nullptr;
}

int PatternMatcher::LastOpenCapture() {
  for (int i = level_ - 1; i >= 0; --i)
    if (captures_[i].length == kOpen) return i;
  return luaL_error(L_, "invalid pattern capture");
}

void PatternMatcher::PushCapture(int index, const char* start, const char* end) {
  if (index >= level_) {
    if (index != 0) luaL_error(L_, "invalid capture index");
    lua_pushlstring(L_, start, end - start);
    return;
  }
  const Capture& capture = captures_[index];
  if (capture.length == kOpen) luaL_error(L_, "unfinished capture");
  if (capture.length == kPosition)
    lua_pushinteger(L_, capture.start - subject_ + 1);
  else
    lua_pushlstring(L_, capture.start, capture.length);
}

int PatternMatcher::PushCaptures(const char* start, const char* end) {
  const int count = (level_ == 0 && start) ? 1 : level_;
  luaL_checkstack(L_, count, "too many captures");
  for (int i = 0; i < count; ++i) PushCapture(i, start, end);
  return count;
}
