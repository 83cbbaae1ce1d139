// A started engine per test, reachable from host functions (Lua hands those the state only).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "luascript.h"

// The precompiled form of `source`, as a separate state dumps it.
inline std::string BinaryChunk(const char* source) {
  std::string bytes;
  lua_State* L = luaL_newstate();
  if (luaL_loadstring(L, source) == 0) {
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t size, void* out) {
          static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
          return 0;
        },
        &bytes);
  }
  lua_close(L);
  return bytes;
}

// Defines arm_failing_finalizer(later) for scripts. From the call on, every allocation
// runs a whole collection, and a proxy is left behind whose finalizer fails. Any call
// that returns through Lua, the script's own end included, collects it; with `later`,
// its finalizer only leaves such a proxy behind, so the failure comes at the first
// allocation after that.
static const char kArmFailingFinalizer[] = R"(
  function arm_failing_finalizer(later)
    collectgarbage('setpause', 0)
    collectgarbage('setstepmul', 1000000)
    collectgarbage()
    local function fail() error('finalizer failed') end
    local function leave_failing() getmetatable(newproxy(true)).__gc = fail end
    local p = newproxy(true)
    getmetatable(p).__gc = later and leave_failing or fail
  end
)";

inline ScriptEngine*& CurrentEngine() {
  static ScriptEngine* engine = nullptr;
  return engine;
}

class EngineTest : public testing::Test {
 protected:
  void SetUp() override { CurrentEngine() = &engine; }
  void TearDown() override { CurrentEngine() = nullptr; }

  // Loads and runs `text`; true when both work.
  bool Run(const std::string& text) { return engine.SetScriptText(text, "test") == 1 && engine.RunScript() == 1; }

  // Evaluates a Lua expression through a call, leaving its value in the result fields.
  bool Eval(const std::string& expression) {
    if (!Run("function probe__() return " + expression + " end")) return false;
    engine.BeginLUAFunctionCall();
    return engine.CallFunction("probe__", 1) == 1;
  }

  bool EvalTrue(const std::string& expression) {
    return Eval(expression) && engine.GetResultType() == SE_TYPE_BOOLEAN && engine.GetResultBoolean() == 1;
  }

  int StackTop() { return lua_gettop(engine.m_lua_state); }

  // The last error has this number and holds `part`, and the stack is empty again.
  void ExpectError(int number, const std::string& part) {
    EXPECT_EQ(engine.GetLastErrorNumber(), number);
    EXPECT_NE(engine.GetLastErrorString().find(part), std::string::npos) << engine.GetLastErrorString();
    EXPECT_EQ(StackTop(), 0);
  }

  ScriptEngine engine;
};
