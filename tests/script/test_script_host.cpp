// Host functions offered to scripts, their argument checks, and texts crossing into Lua.
#include <climits>
#include <string>

#include "script_fixture.h"

// Each reads argument 1 with one Check operation and gives it back.
static int EchoString(lua_State* L) {
  ScriptEngine* e = CurrentEngine();
  e->ReturnStringToLua(L, e->CheckString(L, 1));
  return 1;
}
static int EchoNumber(lua_State* L) {
  ScriptEngine* e = CurrentEngine();
  e->ReturnNumberToLua(L, e->CheckNumber(L, 1));
  return 1;
}
static int EchoInt(lua_State* L) {
  ScriptEngine* e = CurrentEngine();
  e->ReturnNumberToLua(L, e->CheckBoolean(L, 1));
  return 1;
}

class HostTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine.AddFunction(EchoString, "echo_string");
    engine.AddFunction(EchoNumber, "echo_number");
    engine.AddFunction(EchoInt, "echo_int");
  }
};

TEST_F(HostTest, AHostFunctionTakesArgumentsAndGivesSeveralResults) {
  engine.AddFunction(
      [](lua_State* L) {
        ScriptEngine* e = CurrentEngine();
        const double n = e->CheckNumber(L, 1);
        const int b = e->CheckBoolean(L, 3);
        const std::string s = e->CheckString(L, 2);
        e->ReturnStringToLua(L, s + "!");
        e->ReturnNumberToLua(L, n * 2);
        e->ReturnBooleanToLua(L, b);
        return 3;
      },
      "host");
  ASSERT_TRUE(Run("s, n, b = host(2.25, 'hi', 1)"));
  EXPECT_TRUE(EvalTrue("s == 'hi!' and n == 4.5 and b == true"));
  ASSERT_TRUE(Run("s, n, b = host(0, 'x', 0)"));
  EXPECT_TRUE(EvalTrue("b == false"));
  EXPECT_EQ(StackTop(), 0);
}

TEST_F(HostTest, ChecksAcceptAndConvert) {
  const struct {
    const char* call;
    const char* expected;  // a Lua expression for the value the call must give
  } cases[] = {
      {"echo_int(2.9)", "2"},
      {"echo_int(-2.9)", "-2"},
      {"echo_int(0.5)", "0"},
      {"echo_int('7.5')", "7"},  // a text that reads as a number
      {"echo_int(1e300)", "2147483647"},
      {"echo_int(-1e300)", "-2147483648"},
      {"echo_int(0/0)", "0"},
      {"echo_number('0x10')", "16"},
      {"echo_number(-0.125)", "-0.125"},
      {"echo_string(12)", "'12'"},  // a number has a text form
      {"echo_string('\\233\\255')", "'\\233\\255'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_TRUE(EvalTrue(std::string(c.call) + " == " + c.expected));
  }
}

TEST_F(HostTest, AWrongArgumentFailsTheScriptWithStatus1) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"echo_int(true)", "number expected, got boolean"},
      {"echo_int('abc')", "number expected, got string"},
      {"echo_int()", "number expected, got no value"},
      {"echo_number({})", "number expected, got table"},
      {"echo_string({})", "string expected, got table"},
      {"echo_string(nil)", "string expected, got nil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_EQ(engine.SetScriptText(c.script, ""), 1);
    EXPECT_EQ(engine.RunScript(), 0);
    ExpectError(1, "bad argument #1");
    EXPECT_NE(engine.GetLastErrorString().find(c.message), std::string::npos) << engine.GetLastErrorString();
    EXPECT_EQ(StackTop(), 0);
  }
}

// Counts the host function's locals that are still alive.
static int g_alive = 0;
struct Tracked {
  Tracked() { ++g_alive; }
  ~Tracked() { --g_alive; }
};

TEST_F(HostTest, AFailedCheckUnwindsTheHostFunction) {
  engine.AddFunction(
      [](lua_State* L) {
        Tracked held;
        ScriptEngine* e = CurrentEngine();
        const std::string text = e->CheckString(L, 1);  // long texts live on the heap
        e->ReturnNumberToLua(L, e->CheckNumber(L, 2) + static_cast<double>(text.size()));
        return 1;
      },
      "measure");
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(engine.SetScriptText("measure(string.rep('x', 100), {})", ""), 1);
    ASSERT_EQ(engine.RunScript(), 0);
    ExpectError(1, "bad argument #2 to 'measure'");
  }
  // The failed checks ran the destructors of what the function held.
  EXPECT_EQ(g_alive, 0);
  EXPECT_TRUE(EvalTrue("measure(string.rep('x', 100), 1) == 101"));
  EXPECT_EQ(g_alive, 0);
}

TEST_F(HostTest, AHostFunctionIsCalledFromCallFunctionToo) {
  engine.BeginLUAFunctionCall();
  engine.AddNumberParameter(-2.9);
  ASSERT_EQ(engine.CallFunction("echo_int", 1), 1);
  EXPECT_DOUBLE_EQ(engine.GetResultNumber(), -2.0);
  engine.BeginLUAFunctionCall();
  engine.AddBooleanParameter(1);
  EXPECT_EQ(engine.CallFunction("echo_int", 1), 0);
  ExpectError(1, "number expected");
}

TEST_F(HostTest, TextsEndAtAZeroByte) {
  ASSERT_TRUE(Run("function info(s) return #s .. ':' .. table.concat({string.byte(s, 1, -1)}, ',') end"));
  const struct {
    std::string param;
    const char* expected;
  } cases[] = {
      {std::string("ab\0cd", 5), "2:97,98"},
      {std::string("\0x", 2), "0:"},
      {"\xe9\x80\xff", "3:233,128,255"},  // every byte above 127 arrives as itself
  };
  for (const auto& c : cases) {
    engine.BeginLUAFunctionCall();
    engine.AddStringParameter(c.param);
    ASSERT_EQ(engine.CallFunction("info", 1), 1);
    EXPECT_EQ(engine.GetResultString(), c.expected);
  }

  // From Lua: results and checked arguments stop at the zero byte too.
  EXPECT_TRUE(Eval("'x\\0y'"));
  EXPECT_EQ(engine.GetResultString(), "x");
  EXPECT_TRUE(Eval("'\\255\\128'"));
  EXPECT_EQ(engine.GetResultString(), "\xff\x80");
  EXPECT_TRUE(EvalTrue("echo_string('p\\0q') == 'p'"));

  // Returned to Lua: the text ends at its zero byte.
  engine.AddFunction(
      [](lua_State* L) {
        CurrentEngine()->ReturnStringToLua(L, std::string("ok\0hidden", 9));
        return 1;
      },
      "give");
  EXPECT_TRUE(EvalTrue("give() == 'ok'"));

  // A script text is passed whole, so Lua sees its zero byte and refuses it.
  EXPECT_EQ(engine.SetScriptText(std::string("x = 1\0y = 2", 11), ""), 0);
  EXPECT_EQ(engine.GetLastErrorNumber(), 3);
}

TEST_F(HostTest, AddFunctionReplacesAGlobalOfTheSameName) {
  ASSERT_TRUE(Run("function echo_int() return 'lua' end"));
  engine.AddFunction(EchoString, "echo_int");
  EXPECT_TRUE(EvalTrue("echo_int('host') == 'host'"));
}

TEST_F(HostTest, ResultsBeyondWhatTheStackHoldsAreRefused) {
  engine.AddFunction(
      [](lua_State* L) {
        for (int i = 0; i < 10000; ++i) CurrentEngine()->ReturnNumberToLua(L, i);
        return lua_gettop(L);  // what really arrived
      },
      "flood");
  ASSERT_TRUE(Eval("select('#', flood())"));
  EXPECT_GT(engine.GetResultNumber(), 1000.0);
  EXPECT_LT(engine.GetResultNumber(), 10000.0);
  EXPECT_EQ(engine.GetLastErrorNumber(), 4);
  EXPECT_TRUE(EvalTrue("select(1000, flood()) == 999"));
}
