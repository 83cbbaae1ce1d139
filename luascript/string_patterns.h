// The string library's pattern functions on the bounded matcher (pattern_matcher.h):
// find, match, gmatch and gsub, with Lua 5.1's arguments, results and messages.
#pragma once
#include <lua.hpp>

// Replaces string.find, string.match, string.gmatch (and its old name gfind, when the
// library has it) and string.gsub; the string table must be open. Raises on a memory error.
void LuaPatterns_Open(lua_State* L);
