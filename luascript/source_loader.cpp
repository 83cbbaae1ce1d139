#include "source_loader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

const char* const kBinaryChunkRefused = "precompiled chunk refused: only source text is loaded";

namespace {

// Wraps a reader and refuses the stream when it starts as a precompiled chunk: Lua
// chooses its binary loader by that first byte alone.
struct Guard {
  lua_Reader reader;
  void* data;
  bool first;
  bool refused;
};

const char* GuardedRead(lua_State* L, void* ud, size_t* size) {
  Guard* guard = static_cast<Guard*>(ud);
  const char* piece = guard->reader(L, guard->data, size);
  if (guard->first) {
    guard->first = false;
    if (piece && *size > 0 && piece[0] == LUA_SIGNATURE[0]) {
      guard->refused = true;
      // The reader runs inside the load's protected call, which takes this error.
      lua_pushstring(L, kBinaryChunkRefused);
      lua_error(L);
    }
  }
  return piece;
}

int LoadSource(lua_State* L, lua_Reader reader, void* data, const char* chunkname) {
  Guard guard = {reader, data, true, false};
  const int status = lua_load(L, GuardedRead, &guard, chunkname);
  return guard.refused ? LUA_ERRSYNTAX : status;
}

struct Buffer {
  const char* text;
  size_t size;
};

const char* ReadBuffer(lua_State*, void* ud, size_t* size) {
  Buffer* buffer = static_cast<Buffer*>(ud);
  if (buffer->size == 0) return nullptr;
  *size = buffer->size;
  buffer->size = 0;
  return buffer->text;
}

struct File {
  FILE* f;
  bool extraLine;  // a skipped first "#" line, given back as a line end to keep line numbers
  char buffer[LUAL_BUFFERSIZE];
};

const char* ReadFile(lua_State*, void* ud, size_t* size) {
  File* file = static_cast<File*>(ud);
  if (file->extraLine) {
    file->extraLine = false;
    *size = 1;
    return "\n";
  }
  if (std::feof(file->f)) return nullptr;
  *size = std::fread(file->buffer, 1, sizeof(file->buffer), file->f);
  return *size > 0 ? file->buffer : nullptr;
}

int FileError(lua_State* L, const char* what, int nameIndex) {
  const char* reason = std::strerror(errno);
  const char* name = lua_tostring(L, nameIndex) + 1;  // past the '@' or '='
  lua_pushfstring(L, "cannot %s %s: %s", what, name, reason);
  lua_remove(L, nameIndex);
  return LUA_ERRFILE;
}

// What a load gives a script: the chunk, or nil and the message.
int LoadResult(lua_State* L, int status) {
  if (status == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int Loadstring(lua_State* L) {
  size_t size;
  const char* text = luaL_checklstring(L, 1, &size);
  const char* chunkname = luaL_optstring(L, 2, text);
  return LoadResult(L, LuaSource_LoadBuffer(L, text, size, chunkname));
}

int Loadfile(lua_State* L) {
  const char* path = luaL_optstring(L, 1, nullptr);
  return LoadResult(L, LuaSource_LoadFile(L, path));
}

const int kPieceSlot = 3;  // where load keeps the reader's last piece alive

const char* ReadPieces(lua_State* L, void*, size_t* size) {
  luaL_checkstack(L, 2, "too many nested functions");
  lua_pushvalue(L, 1);
  lua_call(L, 0, 1);
  if (lua_isnil(L, -1)) {
    *size = 0;
    return nullptr;
  }
  if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
  lua_replace(L, kPieceSlot);
  return lua_tolstring(L, kPieceSlot, size);
}

int Load(lua_State* L) {
  const char* chunkname = luaL_optstring(L, 2, "=(load)");
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_settop(L, kPieceSlot);
  return LoadResult(L, LoadSource(L, ReadPieces, nullptr, chunkname));
}

int Dofile(lua_State* L) {
  const char* path = luaL_optstring(L, 1, nullptr);
  const int base = lua_gettop(L);
  if (LuaSource_LoadFile(L, path) != 0) lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - base;
}

}  // namespace

int LuaSource_LoadBuffer(lua_State* L, const char* text, size_t size, const char* chunkname) {
  Buffer buffer = {text, size};
  return LoadSource(L, ReadBuffer, &buffer, chunkname);
}

int LuaSource_LoadFile(lua_State* L, const char* path) {
  const int nameIndex = lua_gettop(L) + 1;
  File file;
  file.extraLine = false;
  if (path) {
    lua_pushfstring(L, "@%s", path);
    file.f = std::fopen(path, "r");
    if (!file.f) return FileError(L, "open", nameIndex);
  } else {
    lua_pushliteral(L, "=stdin");
    file.f = stdin;
  }
  int c = std::getc(file.f);
  if (c == '#') {  // an interpreter line
    file.extraLine = true;
    while ((c = std::getc(file.f)) != EOF && c != '\n') {
    }
    if (c == '\n') c = std::getc(file.f);
  }
  // A precompiled chunk after that line is refused by name, so it must come first.
  if (c == LUA_SIGNATURE[0]) file.extraLine = false;
  std::ungetc(c, file.f);
  const int status = LoadSource(L, ReadFile, &file, lua_tostring(L, -1));
  const bool readFailed = std::ferror(file.f) != 0;
  if (path) std::fclose(file.f);
  if (readFailed) {
    lua_settop(L, nameIndex);
    return FileError(L, "read", nameIndex);
  }
  lua_remove(L, nameIndex);
  return status;
}

void LuaSource_OpenLoaders(lua_State* L) {
  static const luaL_Reg loaders[] = {
      {"loadstring", Loadstring}, {"load", Load}, {"loadfile", Loadfile}, {"dofile", Dofile}};
  for (const luaL_Reg& loader : loaders) {
    lua_pushcfunction(L, loader.func);
    lua_setfield(L, LUA_GLOBALSINDEX, loader.name);
  }
}
