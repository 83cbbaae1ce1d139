#include "safe_library.h"

#include <climits>

#include "string_patterns.h"

namespace {

// unpack(t [, i [, j]]): t[i] .. t[j], from 1 to the length of t by default. The count is
// taken in a wider type, so a range too long for the stack is refused whatever its ends.
int Unpack(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const int first = luaL_optint(L, 2, 1);
  const int last = lua_isnoneornil(L, 3) ? static_cast<int>(lua_objlen(L, 1)) : luaL_checkint(L, 3);
  if (first > last) return 0;
  const long long count = static_cast<long long>(last) - first + 1;
  if (count > INT_MAX || !lua_checkstack(L, static_cast<int>(count)))
    return luaL_error(L, "too many results to unpack");
  for (long long i = first; i <= last; ++i) lua_rawgeti(L, 1, static_cast<int>(i));
  return static_cast<int>(count);
}

}  // namespace

void LuaSafe_Open(lua_State* L) {
  lua_pushcfunction(L, Unpack);
  lua_setglobal(L, "unpack");
  LuaPatterns_Open(L);
}
