// Calling Lua functions, running text, errors and the engine's life cycle.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lua_adapter.h"
#include "script_fixture.h"

// Both texts are compared whole and come with error number 0, which sets the engine's own refusals
// apart from the failures Lua reports with statuses 1 to 5.
static const char kNotStarted[] = "ScriptEngine: Engine is not started";
static const char kNoScript[] = "ScriptEngine: No script text to execute";

// A result type of -1 stands for no result. The empty stack matters because later tests take a
// StackTop of 0 to mean that an operation left nothing behind.
TEST_F(EngineTest, NewEngineIsStartedAndClean) {
  EXPECT_EQ(engine.Started(), 1);
  EXPECT_NE(engine.m_lua_state, nullptr);
  EXPECT_EQ(engine.GetResultType(), -1);
  EXPECT_EQ(engine.GetLastErrorString(), "");
  EXPECT_EQ(engine.GetLastErrorNumber(), 0);
  EXPECT_EQ(engine.m_source, "");
  EXPECT_EQ(engine.m_paramList.Count(), 0);
  EXPECT_EQ(StackTop(), 0);
}

TEST_F(EngineTest, OpensExactlyTheFiveLibraries) {
  // Asking for the type of a member also fails when the whole library is missing: indexing nil is
  // a run-time error, so EvalTrue returns false.
  const char* present[] = {"coroutine.create", "coroutine.resume", "table.insert", "io.write", "os.time",
                           "string.format", "math.floor", "pcall", "tostring"};
  for (const char* name : present) EXPECT_TRUE(EvalTrue(std::string("type(") + name + ") == 'function'")) << name;
  // The functions require and module come with Lua's package library, so their absence confirms
  // that it was not opened under another name.
  const char* absent[] = {"package", "debug", "require", "module"};
  for (const char* name : absent) EXPECT_TRUE(EvalTrue(std::string(name) + " == nil")) << name;
}

TEST(LuaAdapter, StatusNumbers) {
  // The engine has its own numbering, which differs from Lua's: LUA_ERRRUN is 2 in Lua's header
  // but 1 here. The error numbers expected in the other tests are the engine's.
  const struct {
    int lua, engine;
  } cases[] = {{0, 0}, {LUA_ERRRUN, 1}, {LUA_ERRFILE, 2}, {LUA_ERRSYNTAX, 3}, {LUA_ERRMEM, 4}, {LUA_ERRERR, 5}};
  for (const auto& c : cases) EXPECT_EQ(LuaAdapter_Status(c.lua), c.engine) << c.lua;
}

TEST_F(EngineTest, CallFunctionResults) {
  // Only the field that belongs to the result's type is filled; the others keep the zero or empty
  // value that BeginLUAFunctionCall gave them. Nil, tables and functions count as no result, type
  // -1. With 3 results wanted, "return 'x'" leaves 'x', nil, nil, and the nil on top decides.
  const struct {
    const char* body;
    int want;
    int type;
    double number;
    int boolean;
    const char* text;
  } cases[] = {
      {"return 42.5", 1, SE_TYPE_NUMBER, 42.5, 0, ""},
      {"return '42'", 1, SE_TYPE_NUMBER, 42.0, 0, ""},  // a text that reads as a number
      {"return ' 0x10 '", 1, SE_TYPE_NUMBER, 16.0, 0, ""},
      {"return true", 1, SE_TYPE_BOOLEAN, 0.0, 1, ""},
      {"return false", 1, SE_TYPE_BOOLEAN, 0.0, 0, ""},
      {"return 'hello'", 1, SE_TYPE_STRING, 0.0, 0, "hello"},
      {"return ''", 1, SE_TYPE_STRING, 0.0, 0, ""},
      {"return nil", 1, -1, 0.0, 0, ""},
      {"return {}", 1, -1, 0.0, 0, ""},
      {"return print", 1, -1, 0.0, 0, ""},
      {"", 1, -1, 0.0, 0, ""},
      {"return 5", 0, -1, 0.0, 0, ""},                     // no result asked for
      {"return 1, 'two'", 2, SE_TYPE_STRING, 0.0, 0, "two"},  // only the top one is examined
      {"return 1, 'two'", 1, SE_TYPE_NUMBER, 1.0, 0, ""},
      {"return 1, 'two', 3", 3, SE_TYPE_NUMBER, 3.0, 0, ""},
      {"return 'a', 7", LUA_MULTRET, SE_TYPE_NUMBER, 7.0, 0, ""},
      {"", LUA_MULTRET, -1, 0.0, 0, ""},
      {"return 'x'", 3, -1, 0.0, 0, ""},  // missing results come as nil
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " / want " + std::to_string(c.want));
    ASSERT_TRUE(Run(std::string("function f() ") + c.body + " end"));
    // Without this the fields would still hold the previous case's result, and a case that expects
    // type -1 could not be told from one that wrote nothing.
    engine.BeginLUAFunctionCall();
    EXPECT_EQ(engine.CallFunction("f", c.want), 1);
    EXPECT_EQ(engine.GetResultType(), c.type);
    EXPECT_DOUBLE_EQ(engine.GetResultNumber(), c.number);
    EXPECT_EQ(engine.GetResultBoolean(), c.boolean);
    EXPECT_EQ(engine.GetResultString(), c.text);
    EXPECT_EQ(StackTop(), 0);
  }
}

// A text that happens to be a function's name is not callable either, and the empty name is looked
// up like any other and finds nil. ExpectError also checks that the failed call leaves no values
// on the stack.
TEST_F(EngineTest, CallingWhatIsNoFunctionFailsWithStatus1) {
  ASSERT_TRUE(Run("a_number = 5; a_table = {}; a_text = 'f'"));
  for (const char* name : {"nothing_here", "a_number", "a_table", "a_text", ""}) {
    SCOPED_TRACE(name);
    engine.BeginLUAFunctionCall();
    EXPECT_EQ(engine.CallFunction(name, 1), 0);
    ExpectError(1, "attempt to call");
    EXPECT_EQ(engine.GetResultType(), -1);
    EXPECT_EQ(StackTop(), 0);
  }
}

// The metatable makes the mere lookup of an unknown global raise an error. CallFunction therefore
// has to look the name up in protected mode: an error outside it reaches Lua's panic handling,
// which ends the program.
TEST_F(EngineTest, FailingLookupOfAGlobalFailsTheCall) {
  ASSERT_TRUE(Run("setmetatable(_G, {__index = function(t, k) error('undeclared ' .. k, 2) end})"));
  EXPECT_EQ(engine.CallFunction("missing", 1), 0);
  ExpectError(1, "undeclared missing");
  EXPECT_EQ(engine.Started(), 1);
}

TEST_F(EngineTest, RunTimeErrorInCalledFunction) {
  ASSERT_TRUE(Run("function f(x) return x.field end"));
  engine.BeginLUAFunctionCall();
  engine.AddNumberParameter(3);
  EXPECT_EQ(engine.CallFunction("f", 1), 0);
  ExpectError(1, "attempt to index");
}

// The Lua function join returns type and value of each argument it receives, so one text shows the
// number, order and types of the parameters.
TEST_F(EngineTest, ParametersStayUntilBeginLUAFunctionCall) {
  ASSERT_TRUE(Run(
      "calls = 0\n"
      "function join(...)\n"
      "  calls = calls + 1\n"
      "  local t = {}\n"
      "  for i = 1, select('#', ...) do local v = select(i, ...); t[i] = type(v) .. ':' .. tostring(v) end\n"
      "  return table.concat(t, ',')\n"
      "end"));
  engine.BeginLUAFunctionCall();
  engine.AddNumberParameter(1.5);
  engine.AddStringParameter("a");
  engine.AddBooleanParameter(7);  // any non-zero is true
  ASSERT_EQ(engine.CallFunction("join", 1), 1);
  EXPECT_EQ(engine.GetResultString(), "number:1.5,string:a,boolean:true");

  // Added without a new BeginLUAFunctionCall, so it becomes the fourth parameter after the three
  // of the previous call.
  engine.AddBooleanParameter(0);
  ASSERT_EQ(engine.CallFunction("join", 1), 1);
  EXPECT_EQ(engine.GetResultString(), "number:1.5,string:a,boolean:true,boolean:false");
  EXPECT_EQ(engine.m_paramList.Count(), 4);

  engine.BeginLUAFunctionCall();
  EXPECT_EQ(engine.m_paramList.Count(), 0);
  EXPECT_EQ(engine.GetResultType(), -1);
  EXPECT_EQ(engine.GetResultString(), "");
  // With no arguments join still returns a text, the empty one. The type tells this from having no
  // result, since the string field is empty in both cases.
  ASSERT_EQ(engine.CallFunction("join", 1), 1);
  EXPECT_EQ(engine.GetResultType(), SE_TYPE_STRING);
  EXPECT_EQ(engine.GetResultString(), "");
}

TEST_F(EngineTest, BeginLUAFunctionCallClearsEveryResultField) {
  // One value for each result type, because a single call fills only one of the three value fields
  // and would leave the clearing of the others unproved.
  for (const char* value : {"true", "7.5", "'text'"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(Eval(value));
    ASSERT_NE(engine.GetResultType(), -1);
    engine.BeginLUAFunctionCall();
    EXPECT_EQ(engine.GetResultType(), -1);
    EXPECT_EQ(engine.GetResultBoolean(), 0);
    EXPECT_DOUBLE_EQ(engine.GetResultNumber(), 0.0);
    EXPECT_EQ(engine.GetResultString(), "");
  }
}

TEST_F(EngineTest, AFailedCallKeepsTheLastResult) {
  ASSERT_TRUE(Run("function f() return 9 end function g() error('no') end"));
  engine.BeginLUAFunctionCall();
  ASSERT_EQ(engine.CallFunction("f", 1), 1);
  // There is no BeginLUAFunctionCall before this call, as it would clear the result of f that the
  // failure must leave alone. A caller has to check the return value, since the fields may belong
  // to an earlier call.
  EXPECT_EQ(engine.CallFunction("g", 1), 0);
  EXPECT_EQ(engine.GetResultType(), SE_TYPE_NUMBER);
  EXPECT_DOUBLE_EQ(engine.GetResultNumber(), 9.0);
}

TEST_F(EngineTest, LoadAndRunErrors) {
  // A case with loaded 0 fails in SetScriptText with the syntax status 3; one with loaded 1
  // compiles and fails in RunScript with status 1. The text is a std::string because precompiled
  // bytes can contain zeros, which would cut a C string short.
  const struct {
    std::string text;
    int loaded;  // SetScriptText's result
    int number;
    const char* message;
  } cases[] = {
      {"x = = 1", 0, 3, "unexpected symbol"},
      {BinaryChunk("ran = true"), 0, 3, "precompiled chunk refused"},
      {"function f(", 0, 3, "expected"},
      {"x = 'unfinished", 0, 3, "unfinished string"},
      {"error('boom')", 1, 1, "boom"},
      {"local t = nil; t.x = 1", 1, 1, "attempt to index"},
      {"return 1 + {}", 1, 1, "attempt to perform arithmetic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(engine.SetScriptText("good = 1", "name"), 1);
    // A failed load leaves no source behind, though a good one came before.
    ASSERT_EQ(engine.SetScriptText(c.text, "name"), c.loaded);
    if (c.loaded) {
      EXPECT_EQ(engine.m_source, c.text);
      EXPECT_EQ(engine.RunScript(), 0);
    } else {
      EXPECT_EQ(engine.m_source, "");
    }
    ExpectError(c.number, c.message);
  }
}

TEST_F(EngineTest, TheTextIsItsOwnChunkName) {
  // Level 1 makes Lua put the chunk name and line before the message. The prefix quotes the script
  // text itself, so the second argument of SetScriptText must not show up in it.
  ASSERT_EQ(engine.SetScriptText("error('x', 1)", "ignored-name"), 1);
  EXPECT_EQ(engine.RunScript(), 0);
  EXPECT_NE(engine.GetLastErrorString().find("[string \"error('x', 1)\"]:1:"), std::string::npos)
      << engine.GetLastErrorString();
  EXPECT_EQ(engine.GetLastErrorString().find("ignored-name"), std::string::npos);
}

TEST_F(EngineTest, ASuccessKeepsTheLastError) {
  // The script writes a small file under a temporary name and keeps the path in a global, from
  // where Eval brings it over for RunScriptFile.
  ASSERT_TRUE(Run("function f() return 1 end\n"
                  "path = os.tmpname() local h = io.open(path, 'w') h:write('z = 3') h:close()"));
  ASSERT_TRUE(Eval("path"));
  const std::string path = engine.GetResultString();
  // Sets error number 3, which each of the following successes must leave in place. A caller
  // therefore learns of a failure from the return value and not from a non-empty error text.
  ASSERT_EQ(engine.SetScriptText("x = = 1", ""), 0);
  const std::string error = engine.GetLastErrorString();
  ASSERT_NE(error, "");
  // In this order, each one working.
  const std::vector<std::pair<const char*, std::function<int()>>> successes = {
      {"SetScriptText", [&] { return engine.SetScriptText("y = 1", ""); }},
      {"RunScript", [&] { return engine.RunScript(); }},
      {"CallFunction", [&] { return engine.CallFunction("f", 1); }},
      {"RunScriptFile", [&] { return engine.RunScriptFile(path); }},
      {"AddFunction", [&] {
         // AddFunction gives no result to check, so the wrapper reports 1, and the last check of
         // this test confirms that the function was registered.
         engine.AddFunction([](lua_State*) { return 0; }, "host");
         return 1;
       }},
  };
  for (const auto& success : successes) {
    SCOPED_TRACE(success.first);
    EXPECT_EQ(success.second(), 1);
    EXPECT_EQ(engine.GetLastErrorString(), error);
    EXPECT_EQ(engine.GetLastErrorNumber(), 3);
  }
  std::remove(path.c_str());
  // Shows that the operations did their work and did not just return 1: y comes from the loaded
  // text, z from the file and host from AddFunction.
  EXPECT_TRUE(EvalTrue("y == 1 and z == 3 and type(host) == 'function'"));
}

TEST_F(EngineTest, RunScriptRunsTheLoadedChunkOnce) {
  // Returns two values, so that the call made while a chunk is waiting has results of its own to
  // remove from the stack.
  ASSERT_TRUE(Run("function junk() return {}, {} end"));
  ASSERT_EQ(engine.SetScriptText("runs = (runs or 0) + 1", ""), 1);
  // What a call leaves behind does not take the loaded chunk's place.
  EXPECT_EQ(engine.CallFunction("junk", 2), 1);
  EXPECT_EQ(engine.RunScript(), 1);
  EXPECT_TRUE(EvalTrue("runs == 1"));
  EXPECT_EQ(StackTop(), 0);

  // The run consumed the chunk: a second one finds none, though the text is kept.
  ASSERT_EQ(engine.SetScriptText("runs = (runs or 0) + 1", ""), 1);
  // This run raises the counter from 1 to 2. The refused one after it must not add to it, which
  // the check for 2 at the end confirms.
  ASSERT_EQ(engine.RunScript(), 1);
  EXPECT_EQ(engine.RunScript(), 0);
  EXPECT_EQ(engine.GetLastErrorString(), kNoScript);
  EXPECT_EQ(engine.GetLastErrorNumber(), 0);
  EXPECT_EQ(engine.m_source, "runs = (runs or 0) + 1");
  EXPECT_TRUE(EvalTrue("runs == 2"));
}

TEST_F(EngineTest, RunScriptWithoutALoadedChunk) {
  // Each entry leads to a state with no chunk to run, by loading nothing, by losing the chunk or
  // by using it up. The answer must be the same for all, whatever error the entry itself has left.
  const std::vector<std::pair<const char*, std::function<void()>>> situations = {
      {"new engine", [] {}},
      {"failed load", [&] { engine.SetScriptText("x = = 1", ""); }},
      {"failed load after a good one", [&] {
         engine.SetScriptText("x = 1", "");
         engine.SetScriptText("x = = 1", "");
       }},
      {"empty text", [&] { engine.SetScriptText("", ""); }},
      {"reset", [&] {
         engine.SetScriptText("x = 1", "");
         engine.Reset();
       }},
      {"run once already", [&] {
         engine.SetScriptText("x = 1", "");
         engine.RunScript();
       }},
      {"failed run", [&] {
         engine.SetScriptText("error('x')", "");
         engine.RunScript();
       }},
      // A failure empties the stack where the chunk waited.
      {"failed call after loading", [&] {
         engine.SetScriptText("x = 1", "");
         engine.CallFunction("no_such_function", 1);
       }},
      {"failed file after loading", [&] {
         engine.SetScriptText("x = 1", "");
         // Keeps whatever the failed file call writes to stderr out of the test's output.
         testing::internal::CaptureStderr();
         engine.RunScriptFile("/nonexistent/velmora.lua");
         testing::internal::GetCapturedStderr();
       }},
  };
  for (const auto& s : situations) {
    SCOPED_TRACE(s.first);
    // Gives each situation a fresh Lua state. Reset keeps the engine's own fields, so the source
    // text of the previous situation has to be cleared by hand.
    engine.ShutDown();
    engine.Reset();
    engine.m_source.clear();
    s.second();
    EXPECT_EQ(engine.RunScript(), 0);
    EXPECT_EQ(engine.GetLastErrorString(), kNoScript);
    // The failed loads leave number 3 behind, so a 0 here shows that RunScript recorded its own
    // refusal over it.
    EXPECT_EQ(engine.GetLastErrorNumber(), 0);
  }
}

TEST_F(EngineTest, ShutDownStopsEveryRunningOperation) {
  ASSERT_EQ(engine.SetScriptText("x = 1", ""), 1);
  engine.ShutDown();
  EXPECT_EQ(engine.Started(), 0);
  EXPECT_EQ(engine.m_lua_state, nullptr);
  const std::vector<std::pair<const char*, std::function<int()>>> operations = {
      {"CallFunction", [&] { return engine.CallFunction("f", 1); }},
      {"SetScriptText", [&] { return engine.SetScriptText("x = 2", ""); }},
      {"RunScript", [&] { return engine.RunScript(); }},
      {"RunScriptFile", [&] { return engine.RunScriptFile("whatever.lua"); }},
  };
  for (const auto& op : operations) {
    SCOPED_TRACE(op.first);
    // Values that the refusal does not produce, so that finding the message and number 0
    // afterwards proves that this operation wrote both.
    engine.m_lastErrorString = "";
    engine.m_lastErrorNumber = 9;
    EXPECT_EQ(op.second(), 0);
    EXPECT_EQ(engine.GetLastErrorString(), kNotStarted);
    EXPECT_EQ(engine.GetLastErrorNumber(), 0);
  }
  EXPECT_EQ(engine.m_source, "");  // SetScriptText clears it before it looks at the state

  // Shutting down twice is allowed, and Reset brings a stopped engine back to a working state.
  engine.ShutDown();
  EXPECT_EQ(engine.Started(), 0);
  engine.Reset();
  EXPECT_EQ(engine.Started(), 1);
  EXPECT_TRUE(Run("x = 3"));
  EXPECT_TRUE(EvalTrue("x == 3"));
}

TEST_F(EngineTest, HostOperationsDoNothingWhenNotStarted) {
  engine.ShutDown();
  engine.m_lastErrorString = "earlier";
  engine.m_lastErrorNumber = 3;
  // The engine has no state of its own at this point, so a separate one is passed in; its stack
  // shows whether a value was pushed regardless. Unlike the running operations, these calls also
  // leave the last error untouched.
  lua_State* other = luaL_newstate();
  engine.ReturnStringToLua(other, "s");
  engine.ReturnNumberToLua(other, 1);
  engine.ReturnBooleanToLua(other, 1);
  engine.AddFunction([](lua_State*) { return 0; }, "host");
  EXPECT_EQ(lua_gettop(other), 0);
  EXPECT_EQ(engine.GetLastErrorString(), "earlier");
  EXPECT_EQ(engine.GetLastErrorNumber(), 3);
  lua_close(other);
}

TEST_F(EngineTest, ResetKeepsEngineFieldsButNotLuaState) {
  ASSERT_TRUE(Run("kept = 1 function f() return 'r' end"));
  engine.BeginLUAFunctionCall();
  engine.AddNumberParameter(4);
  ASSERT_EQ(engine.CallFunction("f", 1), 1);
  // The failing load comes first, because it sets error number 3 and also empties the source. The
  // good load after it fills the source again and keeps the number, so both fields have something
  // for Reset to preserve.
  ASSERT_EQ(engine.SetScriptText("x = = 1", ""), 0);
  ASSERT_EQ(engine.SetScriptText("loaded = 1", ""), 1);

  engine.Reset();
  EXPECT_EQ(engine.Started(), 1);
  EXPECT_NE(engine.m_lua_state, nullptr);
  EXPECT_EQ(engine.m_source, "loaded = 1");
  EXPECT_EQ(engine.m_paramList.Count(), 1);
  EXPECT_EQ(engine.GetResultType(), SE_TYPE_STRING);
  EXPECT_EQ(engine.GetResultString(), "r");
  EXPECT_EQ(engine.GetLastErrorNumber(), 3);

  // Parameters and the old result outlive Reset, but functions do not: scripts must be loaded and
  // run again before their functions can be called.
  EXPECT_EQ(engine.CallFunction("f", 1), 0);  // the old state's globals are gone
  EXPECT_EQ(engine.GetLastErrorNumber(), 1);
  EXPECT_EQ(engine.RunScript(), 0);  // and so is its loaded chunk
  EXPECT_EQ(engine.GetLastErrorString(), kNoScript);
  EXPECT_TRUE(EvalTrue("kept == nil"));
}

// A host function that a finalizer in the state calls when the state is closed.
static int g_closed = 0;
// Lua runs the finalizers of remaining userdata while it closes a state, so this count tells from
// outside whether and how often that happened.
static int NoteClosed(lua_State*) {
  ++g_closed;
  return 0;
}

TEST(EngineLifetime, EveryWayOfLeavingAStateClosesIt) {
  const std::vector<std::pair<const char*, std::function<void(std::unique_ptr<ScriptEngine>&)>>> ways = {
      {"Reset", [](std::unique_ptr<ScriptEngine>& e) { e->Reset(); }},
      {"ShutDown", [](std::unique_ptr<ScriptEngine>& e) { e->ShutDown(); }},
      {"destruction", [](std::unique_ptr<ScriptEngine>& e) { e.reset(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.first);
    g_closed = 0;
    auto engine = std::make_unique<ScriptEngine>();
    engine->AddFunction(NoteClosed, "note_closed");
    // The userdata from newproxy carries the finalizer. It is held in a global, so it stays
    // reachable and cannot be collected before the state closes, which the count of 0 after the
    // run confirms.
    ASSERT_EQ(engine->SetScriptText("sentinel = newproxy(true) getmetatable(sentinel).__gc = note_closed", ""), 1);
    ASSERT_EQ(engine->RunScript(), 1);
    EXPECT_EQ(g_closed, 0);
    way.second(engine);
    EXPECT_EQ(g_closed, 1);
    // The pointer is empty after the destruction case, hence the condition.
    if (engine) engine->ShutDown();  // a second close finds nothing to close
    // Still 1 after Reset as well, because the new state that it started does not hold the
    // sentinel.
    EXPECT_EQ(g_closed, 1);
  }
}

TEST_F(EngineTest, RefusesCallsTheStackCannotHold) {
  ASSERT_TRUE(Run("calls = 0 function f(...) calls = calls + 1 return 1 end"));
  engine.BeginLUAFunctionCall();
  // More values than Lua's stack accepts. The call must be refused with the memory status 4 before
  // the parameters are pushed, as pushing beyond the reserved space would corrupt the state.
  for (int i = 0; i < 10000; ++i) engine.AddNumberParameter(i);
  EXPECT_EQ(engine.CallFunction("f", 1), 0);
  EXPECT_EQ(engine.GetLastErrorNumber(), 4);
  EXPECT_EQ(StackTop(), 0);

  engine.BeginLUAFunctionCall();
  // Here the parameters fit but the wanted results do not; room for them has to be checked before
  // the call too.
  EXPECT_EQ(engine.CallFunction("f", 100000), 0);
  EXPECT_EQ(engine.GetLastErrorNumber(), 4);
  EXPECT_EQ(StackTop(), 0);

  // LUA_MULTRET is -1 and valid, so -2 is the first count to be refused. That is the engine's own
  // refusal, with number 0.
  for (int want : {-2, -100}) {
    EXPECT_EQ(engine.CallFunction("f", want), 0);
    EXPECT_EQ(engine.GetLastErrorNumber(), 0);
    EXPECT_EQ(engine.GetLastErrorString(), "ScriptEngine: Invalid result count");
  }
  // The function counts its runs, so 0 proves that the calls were refused beforehand and did not
  // fail afterwards.
  EXPECT_TRUE(EvalTrue("calls == 0"));

  // Many parameters and results that fit are fine.
  engine.BeginLUAFunctionCall();
  for (int i = 0; i < 200; ++i) engine.AddNumberParameter(i);
  // Loading and running a text between adding parameters and calling does not disturb them: the
  // 200 are still passed below.
  ASSERT_TRUE(Run("function count(...) return select('#', ...) end"));
  EXPECT_EQ(engine.CallFunction("count", 300), 1);
  EXPECT_EQ(engine.GetResultType(), -1);  // the 300th result is nil
  EXPECT_EQ(engine.CallFunction("count", 1), 1);
  EXPECT_DOUBLE_EQ(engine.GetResultNumber(), 200.0);
  EXPECT_EQ(StackTop(), 0);
}

// Of the three values only the top one becomes the message, but the others are removed as well. A
// chunk waiting on the stack is lost in the same way, which is why RunScript finds none after a
// failed call.
TEST_F(EngineTest, ProcessErrorRecordsTheTopAndEmptiesTheStack) {
  lua_State* L = engine.m_lua_state;
  lua_pushnumber(L, 1);
  lua_pushstring(L, "below");
  lua_pushstring(L, "the message");
  engine.ProcessError(5);
  EXPECT_EQ(engine.GetLastErrorString(), "the message");
  EXPECT_EQ(engine.GetLastErrorNumber(), 5);
  EXPECT_EQ(StackTop(), 0);

  // Lua gives a null pointer as the text of a table, which has to end up as an empty message.
  lua_newtable(L);  // no text form
  engine.ProcessError(1);
  EXPECT_EQ(engine.GetLastErrorString(), "");
  EXPECT_EQ(StackTop(), 0);

  engine.ProcessError(2);  // nothing on the stack
  EXPECT_EQ(engine.GetLastErrorString(), "");
  EXPECT_EQ(engine.GetLastErrorNumber(), 2);

  // Without a state there is no stack to read a message from, yet the number is still recorded.
  engine.ShutDown();
  engine.ProcessError(3);
  EXPECT_EQ(engine.GetLastErrorString(), "");
  EXPECT_EQ(engine.GetLastErrorNumber(), 3);
}
