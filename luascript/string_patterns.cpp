#include "string_patterns.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "pattern_matcher.h"

namespace {

// A pattern without any of these is searched for as plain text by find.
const char kSpecials[] = "^$*+?.([%-";

// Argument `arg` as a starting position in a text of `size` bytes (1 when absent, counted
// from the end when negative), as an offset held to 0 .. size.
size_t StartOffset(lua_State* L, int arg, size_t size) {
  lua_Integer position = luaL_optinteger(L, arg, 1);
  if (position < 0) position += static_cast<lua_Integer>(size) + 1;
  if (position <= 1) return 0;
  return static_cast<size_t>(position - 1) > size ? size : static_cast<size_t>(position - 1);
}

int Find(lua_State* L, bool find) {
  size_t size, patternSize;
  const char* s = luaL_checklstring(L, 1, &size);
  const char* p = luaL_checklstring(L, 2, &patternSize);
  const size_t from = StartOffset(L, 3, size);
  // Only find searches plain text. The test for specials stops at a zero byte, while the
  // plain search takes the whole pattern.
  if (find && (lua_toboolean(L, 4) || !std::strpbrk(p, kSpecials))) {
    const size_t at = std::string_view(s, size).find(std::string_view(p, patternSize), from);
    if (at == std::string_view::npos) {
      lua_pushnil(L);
      return 1;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(at + 1));
    lua_pushinteger(L, static_cast<lua_Integer>(at + patternSize));
    return 2;
  }
  const bool anchored = *p == '^';
  if (anchored) ++p;
  PatternMatcher matcher(L, s, size, p);
  for (const char* start = s + from;; ++start) {
    if (const char* end = matcher.MatchAt(start)) {
      if (!find) return matcher.PushCaptures(start, end);
      lua_pushinteger(L, start - s + 1);
      lua_pushinteger(L, end - s);
      return matcher.PushCaptures(nullptr, nullptr) + 2;
    }
    if (anchored || start == s + size) break;
  }
  lua_pushnil(L);
  return 1;
}

int StringFind(lua_State* L) { return Find(L, true); }
int StringMatch(lua_State* L) { return Find(L, false); }

// The iterator of gmatch; its upvalues are the text, the pattern and the offset to go on from.
int GmatchNext(lua_State* L) {
  size_t size;
  const char* s = lua_tolstring(L, lua_upvalueindex(1), &size);
  const char* p = lua_tostring(L, lua_upvalueindex(2));
  const size_t from = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3)));
  PatternMatcher matcher(L, s, size, p);
  for (size_t offset = from; offset <= size; ++offset) {
    const char* start = s + offset;
    if (const char* end = matcher.MatchAt(start)) {
      // After an empty match the next one starts a character further on.
      lua_pushinteger(L, static_cast<lua_Integer>(end - s) + (end == start ? 1 : 0));
      lua_replace(L, lua_upvalueindex(3));
      return matcher.PushCaptures(start, end);
    }
  }
  return 0;
}

// gmatch reads no anchor: a '^' at the start of its pattern is an ordinary character.
int StringGmatch(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, GmatchNext, 3);
  return 1;
}

// A replacement text: %0 is the whole match, %1 to %9 the captures, '%' before anything else
// that character (before the end of the text, the zero byte that ends every Lua text).
void AddReplacementText(lua_State* L, PatternMatcher& matcher, luaL_Buffer* b, const char* start, const char* end) {
  size_t size;
  const char* text = lua_tolstring(L, 3, &size);
  for (size_t i = 0; i < size; ++i) {
    if (text[i] != '%') {
      luaL_addchar(b, text[i]);
      continue;
    }
    ++i;
    const char c = i < size ? text[i] : '\0';
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      luaL_addchar(b, c);
    } else if (c == '0') {
      luaL_addlstring(b, start, end - start);
    } else {
      matcher.PushCapture(c - '1', start, end);
      luaL_addvalue(b);
    }
  }
}

// Adds what replaces the match [start, end): from the text, the function or the table in
// argument 3; nil or false from a function or table keeps the match.
void AddReplacement(lua_State* L, PatternMatcher& matcher, luaL_Buffer* b, const char* start, const char* end) {
  switch (lua_type(L, 3)) {
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int count = matcher.PushCaptures(start, end);
      lua_call(L, count, 1);
      break;
    }
    case LUA_TTABLE:
      matcher.PushCapture(0, start, end);
      lua_gettable(L, 3);
      break;
    default:  // a text or a number
      AddReplacementText(L, matcher, b, start, end);
      return;
  }
  if (!lua_toboolean(L, -1)) {
    lua_pop(L, 1);
    lua_pushlstring(L, start, end - start);
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(b);
}

int StringGsub(lua_State* L) {
  size_t size;
  const char* s = luaL_checklstring(L, 1, &size);
  const char* p = luaL_checkstring(L, 2);
  const int replacementType = lua_type(L, 3);
  // Read before argument 3 is checked, as ever: a bad count is the error reported first.
  const int most = static_cast<int>(luaL_optinteger(L, 4, static_cast<lua_Integer>(size + 1)));
  const bool anchored = *p == '^';
  if (anchored) ++p;
  luaL_argcheck(L,
                replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                    replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                3, "string/function/table expected");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  PatternMatcher matcher(L, s, size, p);
  const char* const sEnd = s + size;
  int replaced = 0;
  while (replaced < most) {
    const char* end = matcher.MatchAt(s);
    if (end) {
      ++replaced;
      AddReplacement(L, matcher, &b, s, end);
    }
    if (end && end > s) {
      s = end;
    } else if (s < sEnd) {
      luaL_addchar(&b, *s++);
    } else {
      break;
    }
    if (anchored) break;
  }
  luaL_addlstring(&b, s, sEnd - s);
  luaL_pushresult(&b);
  lua_pushinteger(L, replaced);
  return 2;
}

}  // namespace

void LuaPatterns_Open(lua_State* L) {
  lua_getglobal(L, LUA_STRLIBNAME);
  const luaL_Reg functions[] = {
      {"find", StringFind}, {"match", StringMatch}, {"gmatch", StringGmatch}, {"gsub", StringGsub}};
  for (const luaL_Reg& f : functions) {
    lua_pushcfunction(L, f.func);
    lua_setfield(L, -2, f.name);
  }
  // The old name of gmatch: replaced too, so that no way to the unbounded matcher is left.
  lua_getfield(L, -1, "gfind");
  const bool hasGfind = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (hasGfind) {
    lua_pushcfunction(L, StringGmatch);
    lua_setfield(L, -2, "gfind");
  }
  lua_pop(L, 1);
}
