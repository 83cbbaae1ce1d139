#include "lua_adapter.h"

#include <climits>
#include <cstdio>

#include "safe_library.h"
#include "source_loader.h"

int LuaAdapter_Status(int luaStatus) {
  switch (luaStatus) {
    case 0: return SE_STATUS_OK;
    case LUA_ERRRUN: return SE_STATUS_RUN;
    case LUA_ERRFILE: return SE_STATUS_FILE;
    case LUA_ERRSYNTAX: return SE_STATUS_SYNTAX;
    case LUA_ERRMEM: return SE_STATUS_MEMORY;
    case LUA_ERRERR: return SE_STATUS_ERROR;
    default: return SE_STATUS_RUN;  // a yield cannot end a protected call; count it as a run-time error
  }
}

static int OpenLibraries(lua_State* L) {
  // The io library used to bring os with it, so os follows io. No package, no debug.
  static const luaL_Reg libs[] = {
      {"", luaopen_base},  // base brings the coroutine functions
      {LUA_TABLIBNAME, luaopen_table},
      {LUA_IOLIBNAME, luaopen_io},
      {LUA_OSLIBNAME, luaopen_os},
      {LUA_STRLIBNAME, luaopen_string},
      {LUA_MATHLIBNAME, luaopen_math},
  };
  // Each opener must be called through Lua, so that it gets its own environment.
  for (const luaL_Reg& lib : libs) {
    lua_pushcfunction(L, lib.func);
    lua_pushstring(L, lib.name);
    lua_call(L, 1, 0);
  }
  LuaSource_OpenLoaders(L);
  LuaSafe_Open(L);
  return 0;
}

lua_State* LuaAdapter_Open() {
  lua_State* L = luaL_newstate();
  if (!L) return nullptr;
  // Protected, so a failed allocation while loading the libraries is a failed open, not an exit.
  if (lua_cpcall(L, OpenLibraries, nullptr) != 0) {
    lua_close(L);
    return nullptr;
  }
  return L;
}

static int AlertMessage(lua_State* L) {
  lua_getglobal(L, "_ALERT");
  if (lua_isfunction(L, -1)) {
    lua_pushvalue(L, 1);
    lua_call(L, 1, 0);
  } else {
    const char* message = lua_tostring(L, 1);
    std::fprintf(stderr, "%s\n", message ? message : "");
  }
  return 0;
}

struct FileRun {
  const char* path;
  int status;  // of a load or run that failed
};

// Loads and runs the file; on failure hands the message on and raises it again, with
// the failure's own status in the FileRun.
static int RunFile(lua_State* L) {
  FileRun* run = static_cast<FileRun*>(lua_touserdata(L, 1));
  int status = LuaSource_LoadFile(L, run->path);
  if (status == 0) status = lua_pcall(L, 0, 0, 0);
  if (status == 0) return 0;
  lua_pushcfunction(L, AlertMessage);
  lua_pushvalue(L, -2);
  // Protected: a script's own _ALERT that fails must not end the host program.
  if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
  run->status = status;
  return lua_error(L);
}

int LuaAdapter_DoFile(lua_State* L, const char* path) {
  FileRun run = {path, 0};
  // The whole of it is protected: even naming the file allocates, and an allocation may
  // run a finalizer that fails.
  const int status = lua_cpcall(L, RunFile, &run);
  if (status == 0) return SE_STATUS_OK;
  return LuaAdapter_Status(run.status != 0 ? run.status : status);
}

int LuaAdapter_CheckInt(lua_State* L, int index) {
  const lua_Number d = luaL_checknumber(L, index);
  // Converting a value outside int's range (or NaN) to int is undefined; hold it to the range.
  if (d != d) return 0;
  if (d >= static_cast<lua_Number>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<lua_Number>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}
