#include "luascript.h"

#include <cstdio>
#include <exception>
#include <new>

#include "lua_adapter.h"
#include "source_loader.h"

static const char* const kNotStarted = "ScriptEngine: Engine is not started";
static const char* const kNoScript = "ScriptEngine: No script text to execute";
static const char* const kBadResultCount = "ScriptEngine: Invalid result count";
static const char* const kNoStackRoom = "not enough memory";
static const char* const kUnknownException = "ScriptEngine: unknown exception in a host function";
// Reports that a text could not be copied for want of memory: short enough for a text to hold
// without allocating.
static const char* const kTextLost = "out of memory";

// Lua's text ends at its first zero byte here; a value with no text form gives "".
// A number is written as Lua writes it, but not converted in place: that conversion
// allocates, and an allocation outside a protected call may run a finalizer that fails.
static std::string TextAt(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TNUMBER) {
    char digits[LUAI_MAXNUMBER2STR];
    std::snprintf(digits, sizeof digits, LUA_NUMBER_FMT, lua_tonumber(L, index));
    return digits;
  }
  const char* s = lua_tostring(L, index);
  return s ? std::string(s) : std::string();
}

// TextAt into `out`; false, leaving `out` as it was, when there is no memory for the copy.
static bool CopyText(lua_State* L, int index, std::string& out) {
  try {
    out = TextAt(L, index);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Every host function runs inside this boundary, its own pointer in the upvalue: a C++
// exception leaving it becomes a script error with the exception's text.
static int HostBoundary(lua_State* L) {
  const lua_CFunction func = *static_cast<lua_CFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
  try {
    return func(L);
  } catch (const std::exception& e) {
    lua_settop(L, 0);  // room for the message, whatever the function pushed
    lua_pushstring(L, e.what());
  } catch (void*) {
    throw;  // Lua's own errors travel as pointers, to the protected call that runs the script
  } catch (...) {
    lua_settop(L, 0);
    lua_pushstring(L, kUnknownException);
  }
  return lua_error(L);
}

struct Registration {
  lua_CFunction func;
  const char* name;
};

// Protected, because setting a global runs any __newindex that scripts gave the globals.
static int Register(lua_State* L) {
  const Registration* r = static_cast<const Registration*>(lua_touserdata(L, 1));
  *static_cast<lua_CFunction*>(lua_newuserdata(L, sizeof(lua_CFunction))) = r->func;
  lua_pushcclosure(L, HostBoundary, 1);
  lua_setglobal(L, r->name);
  return 0;
}

struct CallRequest {
  ScriptEngine* engine;
  const char* name;
  int want;
  const char* noMemory;  // why, when the stack or the result text could not get room
};

// One whole CallFunction in protected mode: the look-up can run a failing __index, and
// each push can start a collection that runs a failing finalizer, as can the call.
// Only the top result is examined; a text that reads as a number counts as a number.
static int CallGlobal(lua_State* L) {
  CallRequest* call = static_cast<CallRequest*>(lua_touserdata(L, 1));
  ScriptEngine* e = call->engine;
  const int count = e->m_paramList.Count();
  if (!lua_checkstack(L, count + 1) || (call->want > 0 && !lua_checkstack(L, call->want))) {
    call->noMemory = kNoStackRoom;
    return 0;
  }
  lua_getglobal(L, call->name);
  for (const auto& p : e->m_paramList) {
    switch (p->m_paramType) {
      case SE_TYPE_NUMBER: lua_pushnumber(L, p->m_valueNumber); break;
      case SE_TYPE_STRING: lua_pushstring(L, p->m_valueString.c_str()); break;
      case SE_TYPE_BOOLEAN: lua_pushboolean(L, p->m_valueBoolean); break;
      default: lua_pushnil(L); break;  // keeps the argument positions of the rest
    }
  }
  lua_call(L, count, call->want);
  if (call->want == 0 || lua_gettop(L) == 1) return 0;  // only the request is left
  if (lua_isnumber(L, -1)) {
    e->m_resultType = SE_TYPE_NUMBER;
    e->m_resultNumber = lua_tonumber(L, -1);
  } else if (lua_isboolean(L, -1)) {
    e->m_resultType = SE_TYPE_BOOLEAN;
    e->m_resultBoolean = lua_toboolean(L, -1) ? 1 : 0;
  } else if (lua_isstring(L, -1)) {
    if (!CopyText(L, -1, e->m_resultString)) {
      call->noMemory = kTextLost;
      return 0;
    }
    e->m_resultType = SE_TYPE_STRING;
  }
  return 0;
}

// Holds the stack height at the start of an operation for ProcessError while it runs. A
// host function may start another operation inside it; the outer height comes back after.
class ScriptEngine::StackScope {
 public:
  explicit StackScope(ScriptEngine& engine) : engine_(engine), outer_(engine.m_stackBase) {
    engine.m_stackBase = lua_gettop(engine.m_lua_state);
  }
  ~StackScope() { engine_.m_stackBase = outer_; }
  StackScope(const StackScope&) = delete;
  StackScope& operator=(const StackScope&) = delete;

 private:
  ScriptEngine& engine_;
  const int outer_;
};

ScriptEngine::ScriptEngine() { Reset(); }

ScriptEngine::~ScriptEngine() { CloseState(); }

void ScriptEngine::CloseState() {
  if (m_lua_state) {
    lua_close(m_lua_state);
    m_lua_state = nullptr;
  }
  m_chunkRef = LUA_NOREF;  // the chunk lived in the closed state
}

void ScriptEngine::Reset() {
  CloseState();
  m_lua_state = LuaAdapter_Open();
  m_started = m_lua_state ? 1 : 0;
}

void ScriptEngine::ReturnStringToLua(lua_State* lua_state, const std::string& value) {
  if (!m_started || !Room(lua_state, 1)) return;
  lua_pushstring(lua_state, value.c_str());
}

void ScriptEngine::ReturnNumberToLua(lua_State* lua_state, double value) {
  if (!m_started || !Room(lua_state, 1)) return;
  lua_pushnumber(lua_state, value);
}

void ScriptEngine::ReturnBooleanToLua(lua_State* lua_state, int value) {
  if (!m_started || !Room(lua_state, 1)) return;
  lua_pushboolean(lua_state, value);
}

void ScriptEngine::AddFunction(lua_CFunction func, const std::string& name) {
  if (!m_started || !Room(m_lua_state, 2)) return;
  StackScope scope(*this);
  Registration registration = {func, name.c_str()};
  const int error = LuaAdapter_Status(lua_cpcall(m_lua_state, Register, &registration));
  if (error != 0) ProcessError(error);
}

void ScriptEngine::BeginLUAFunctionCall() {
  m_paramList.Clear();
  m_resultType = -1;
  m_resultString.clear();
  m_resultNumber = 0.0;
  m_resultBoolean = 0;
}

std::string ScriptEngine::CheckString(lua_State* lua_state, int index) {
  return std::string(luaL_checkstring(lua_state, index));
}

double ScriptEngine::CheckNumber(lua_State* lua_state, int index) {
  return luaL_checknumber(lua_state, index);
}

int ScriptEngine::CheckBoolean(lua_State* lua_state, int index) {
  return LuaAdapter_CheckInt(lua_state, index);
}

void ScriptEngine::AddStringParameter(const std::string& value) {
  auto p = std::make_shared<SE_Parameter>();
  p->m_paramType = SE_TYPE_STRING;
  p->m_valueString = value;
  m_paramList.AddLast(p);
}

void ScriptEngine::AddNumberParameter(double value) {
  auto p = std::make_shared<SE_Parameter>();
  p->m_paramType = SE_TYPE_NUMBER;
  p->m_valueNumber = value;
  m_paramList.AddLast(p);
}

void ScriptEngine::AddBooleanParameter(int value) {
  auto p = std::make_shared<SE_Parameter>();
  p->m_paramType = SE_TYPE_BOOLEAN;
  p->m_valueBoolean = value;
  m_paramList.AddLast(p);
}

int ScriptEngine::CallFunction(const std::string& functionName, int wantResult) {
  if (NotStarted()) return 0;
  // Lua trusts the count it is given; any negative other than "all results" would corrupt its stack.
  if (wantResult < 0 && wantResult != LUA_MULTRET) {
    SetError(kBadResultCount, 0);
    return 0;
  }
  if (!Room(m_lua_state, 2)) return 0;
  StackScope scope(*this);
  CallRequest call = {this, functionName.c_str(), wantResult, nullptr};
  const int error = LuaAdapter_Status(lua_cpcall(m_lua_state, CallGlobal, &call));
  if (error != 0) {
    ProcessError(error);
    return 0;
  }
  if (call.noMemory) {
    SetError(call.noMemory, SE_STATUS_MEMORY);
    return 0;
  }
  return 1;
}

int ScriptEngine::GetResultType() { return m_resultType; }
double ScriptEngine::GetResultNumber() { return m_resultNumber; }
int ScriptEngine::GetResultBoolean() { return m_resultBoolean; }
std::string ScriptEngine::GetResultString() { return m_resultString; }

void ScriptEngine::ProcessError(int errorCode) {
  lua_State* L = m_lua_state;
  m_lastErrorNumber = errorCode;
  if (!L || lua_gettop(L) == 0) {
    m_lastErrorString.clear();
  } else if (!CopyText(L, -1, m_lastErrorString)) {
    SetError(kTextLost, SE_STATUS_MEMORY);
  }
  // Down to the running operation's start only: below it wait the values of the host
  // function that started it, or of a coroutine.resume that holds the running coroutine.
  if (L && lua_gettop(L) > m_stackBase) lua_settop(L, m_stackBase);
  // A failure empties the stack where the loaded chunk used to wait: it is gone too.
  ReleaseChunk();
}

int ScriptEngine::SetScriptText(const std::string& scriptText, const std::string& /*scriptName*/) {
  m_source.clear();
  ReleaseChunk();
  if (NotStarted() || !Room(m_lua_state, 1)) return 0;
  lua_State* L = m_lua_state;
  StackScope scope(*this);
  const int error =
      LuaAdapter_Status(LuaSource_LoadBuffer(L, scriptText.data(), scriptText.size(), scriptText.c_str()));
  if (error != 0) {
    ProcessError(error);
    return 0;
  }
  // Kept by reference, not on the stack, so nothing a call leaves there can take its place.
  m_chunkRef = luaL_ref(L, LUA_REGISTRYINDEX);
  m_source = scriptText;
  return 1;
}

int ScriptEngine::RunScriptFile(const std::string& scriptFile) {
  if (NotStarted() || !Room(m_lua_state, 2)) return 0;
  StackScope scope(*this);
  const int error = LuaAdapter_DoFile(m_lua_state, scriptFile.c_str());
  if (error != 0) {
    ProcessError(error);
    return 0;
  }
  return 1;
}

int ScriptEngine::RunScript() {
  if (NotStarted()) return 0;
  if (m_source.empty() || m_chunkRef == LUA_NOREF) {
    SetError(kNoScript, 0);
    return 0;
  }
  lua_State* L = m_lua_state;
  if (!Room(L, 1)) return 0;
  StackScope scope(*this);
  lua_rawgeti(L, LUA_REGISTRYINDEX, m_chunkRef);
  // One run consumes the chunk, whatever its outcome; m_source keeps the text.
  ReleaseChunk();
  const int error = LuaAdapter_Status(lua_pcall(L, 0, 0, 0));
  if (error != 0) {
    ProcessError(error);
    return 0;
  }
  return 1;
}

std::string ScriptEngine::GetLastErrorString() { return m_lastErrorString; }
int ScriptEngine::GetLastErrorNumber() { return m_lastErrorNumber; }

void ScriptEngine::ShutDown() {
  CloseState();
  m_started = 0;
}

int ScriptEngine::Started() { return m_started; }

void ScriptEngine::SetError(const std::string& text, int number) {
  m_lastErrorString = text;
  m_lastErrorNumber = number;
}

bool ScriptEngine::NotStarted() {
  if (m_started) return false;
  SetError(kNotStarted, 0);
  return true;
}

bool ScriptEngine::Room(lua_State* L, int slots) {
  if (lua_checkstack(L, slots)) return true;
  SetError(kNoStackRoom, SE_STATUS_MEMORY);
  return false;
}

void ScriptEngine::ReleaseChunk() {
  if (m_lua_state && m_chunkRef != LUA_NOREF) luaL_unref(m_lua_state, LUA_REGISTRYINDEX, m_chunkRef);
  m_chunkRef = LUA_NOREF;
}
