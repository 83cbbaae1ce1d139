// Safe versions of the functions of Lua 5.1's own library that a one-line script could use
// to end the host program, whatever protected call runs it.
#pragma once
#include <lua.hpp>

// Replaces unpack, whose count of results could overflow and let it write past the stack,
// and the string library's pattern functions, whose matcher could exhaust the C stack (see
// string_patterns.h). The base and string libraries must be open. Raises on a memory error.
void LuaSafe_Open(lua_State* L);
