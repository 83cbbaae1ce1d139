// Host functions that call back into the engine while a script runs, on the main thread or
// inside a coroutine: whatever the inner call gives, the running script goes on intact.
#include <functional>
#include <string>

#include "script_fixture.h"

namespace {

// The inner operation under test, with the error number it must record; 0 for one that works.
struct Inner {
  const char* name;
  std::function<int(ScriptEngine&)> run;
  int number;
};

const Inner* g_inner = nullptr;
int g_innerResult = -1;
int g_innerNumber = -1;
int g_collectResult = -1;

// nested(text, number): runs the inner operation, then an inner call that collects garbage,
// then reads its own arguments and gives them back changed.
int Nested(lua_State* L) {
  ScriptEngine* e = CurrentEngine();
  g_innerResult = g_inner->run(*e);
  g_innerNumber = e->GetLastErrorNumber();
  e->BeginLUAFunctionCall();
  e->AddStringParameter("collect");
  g_collectResult = e->CallFunction("collectgarbage", 0);
  const std::string text = e->CheckString(L, 1);
  const double number = e->CheckNumber(L, 2);
  e->ReturnStringToLua(L, text + "!");
  e->ReturnNumberToLua(L, number + 1);
  return 2;
}

}  // namespace

class NestedTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine.AddFunction(Nested, "nested");
    // A failed file goes to the script's alert, not to standard error.
    ASSERT_TRUE(Run("function _ALERT() end function fails() error('inner failure', 0) end"));
  }
};

TEST_F(NestedTest, AnInnerCallLeavesTheRunningScriptIntact) {
  const Inner inners[] = {
      {"CallFunction of a missing name", [](ScriptEngine& e) { return e.CallFunction("no_such_function", 1); }, 1},
      {"SetScriptText with a syntax error", [](ScriptEngine& e) { return e.SetScriptText("x = = 1", ""); }, 3},
      {"RunScriptFile of a missing file",
       [](ScriptEngine& e) { return e.RunScriptFile("/nonexistent/velmora_nested.lua"); }, 2},
      {"RunScript that fails", [](ScriptEngine& e) { return e.SetScriptText("fails()", "") & e.RunScript(); }, 1},
      {"CallFunction that fails", [](ScriptEngine& e) { return e.CallFunction("fails", 1); }, 1},
      {"SetScriptText and RunScript that work",
       [](ScriptEngine& e) { return e.SetScriptText("inner_ran = true", "") & e.RunScript(); }, 0},
  };
  // Each script gets the values true, 'a!', 3 as ok, text and number; a coroutine is reachable
  // only through the call that resumes it, so a lost reference lets the collection free it.
  const struct {
    const char* where;
    const char* script;
  } places[] = {
      {"main thread", "ok, text, number = true, nested('a', 2)"},
      {"coroutine.resume",
       "ok, text, number = coroutine.resume(coroutine.create(function(s, n) return nested(s, n) end), 'a', 2)"},
      {"coroutine.resume, values after the call",
       "ok, text, number = coroutine.resume(coroutine.create(function(s, n)\n"
       "  local garbage = {}\n"
       "  for i = 1, 100 do garbage[i] = {i} end\n"
       "  local t, m = nested(s, n)\n"
       "  return t, m + #garbage - 100\n"
       "end), 'a', 2)"},
      {"coroutine.wrap", "ok, text, number = true, coroutine.wrap(function(s, n) return nested(s, n) end)('a', 2)"},
  };
  for (const Inner& inner : inners) {
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(inner.name) + " from the " + place.where);
      g_inner = &inner;
      g_innerResult = g_innerNumber = g_collectResult = -1;
      engine.m_lastErrorNumber = 0;
      ASSERT_TRUE(Run("ok, text, number = nil"));
      EXPECT_TRUE(Run(place.script)) << engine.GetLastErrorString();
      EXPECT_EQ(g_innerResult, inner.number == 0 ? 1 : 0);
      EXPECT_EQ(g_innerNumber, inner.number);
      EXPECT_EQ(g_collectResult, 1);
      EXPECT_TRUE(EvalTrue("ok == true and text == 'a!' and number == 3"));
      EXPECT_EQ(StackTop(), 0);
    }
  }
}
