// The few places where the interpreter we link differs from the one the engine's
// behaviour was set against: status numbers, the opened libraries, running a file,
// and reading an integer argument.
#pragma once
#include <lua.hpp>

// Status numbers as the engine reports them.
enum {
  SE_STATUS_OK = 0,
  SE_STATUS_RUN = 1,     // run-time error
  SE_STATUS_FILE = 2,    // a file that cannot be read
  SE_STATUS_SYNTAX = 3,  // syntax error
  SE_STATUS_MEMORY = 4,  // out of memory
  SE_STATUS_ERROR = 5    // error while handling an error
};

// Turns a status of the linked interpreter into the engine's number (0 stays 0).
int LuaAdapter_Status(int luaStatus);

// A new state with the base (and coroutine), table, io, os, string and math libraries
// and no others, whose loaders take source text only, with the safe versions of unpack and
// the pattern functions (safe_library.h). Null when no state can be opened or the libraries
// cannot be loaded.
lua_State* LuaAdapter_Open();

// Loads the file (source text only) and runs it, all in protected mode, dropping what
// it returns. On failure the message goes to a global `_ALERT` when scripts define
// one, else to standard error with a line end, and then stays on top for the caller; a
// precompiled chunk fails as a syntax error. Gives the engine's status number. Needs
// two free stack slots.
int LuaAdapter_DoFile(lua_State* L, const char* path);

// The argument at `index` as a number (or a text that reads as one), truncated toward
// zero and held to the range of int; raises Lua's argument error otherwise.
int LuaAdapter_CheckInt(lua_State* L, int index);
