// Loading Lua chunks from source text only. Lua 5.1 cannot verify a precompiled
// (binary) chunk, and a crafted one can corrupt the host's memory, so every way a chunk
// enters a state refuses them with kBinaryChunkRefused.
#pragma once
#include <cstddef>

#include <lua.hpp>

extern const char* const kBinaryChunkRefused;

// As luaL_loadbuffer; a precompiled chunk gives LUA_ERRSYNTAX and the refusal.
int LuaSource_LoadBuffer(lua_State* L, const char* text, size_t size, const char* chunkname);

// As luaL_loadfile (a null path reads standard input); a precompiled chunk gives
// LUA_ERRSYNTAX and the refusal.
int LuaSource_LoadFile(lua_State* L, const char* path);

// Replaces the base library's loadstring, load, loadfile and dofile with versions that
// behave the same but refuse precompiled chunks. Raises on a memory error.
void LuaSource_OpenLoaders(lua_State* L);
