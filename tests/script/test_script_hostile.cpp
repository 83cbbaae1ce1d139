// Hostile scripts: whatever a script does, the host program goes on and the engine
// stays usable; precompiled chunks never load.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "script_fixture.h"

static const char kRefused[] = "precompiled chunk refused";

// Helpers that every hostile script below may use.
static const char kPrelude[] = R"(
  binary = string.dump(function() ran = true end)
  -- Calls use(path) on a temporary file holding text; gives its first two results.
  function with_file(text, use)
    local path = os.tmpname()
    local f = assert(io.open(path, 'wb'))
    f:write(text)
    f:close()
    local ok, a, b = pcall(use, path)
    os.remove(path)
    assert(ok, a)
    return a, b
  end
  -- A reader for load that gives the text one byte at a time.
  function pieces(text)
    local i = 0
    return function()
      i = i + 1
      if i <= #text then return text:sub(i, i) end
    end
  end
)";

// throws(text) throws a standard exception whose what() is "host failure: " .. text.
static int Throws(lua_State* L) {
  throw std::runtime_error("host failure: " + CurrentEngine()->CheckString(L, 1));
}
static int ThrowsNonStandard(lua_State*) { throw 7; }
static int Echo(lua_State* L) {
  CurrentEngine()->ReturnStringToLua(L, CurrentEngine()->CheckString(L, 1));
  return 1;
}

class HostileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Prepare();
  }
  // A new state with the host functions and the helpers.
  void Prepare() {
    engine.Reset();
    engine.AddFunction(Throws, "throws");
    engine.AddFunction(ThrowsNonStandard, "throws_non_standard");
    ASSERT_TRUE(Run(kArmFailingFinalizer));
    ASSERT_TRUE(Run(kPrelude));
  }
};

TEST_F(HostileTest, AHostileScriptFailsOneStepAndTheEngineGoesOn) {
  const struct {
    std::string script;
    int number;  // of the first failure
    const char* message;
  } cases[] = {
      // Registering a host function afterwards meets the script's __newindex.
      {"setmetatable(_G, {__newindex = function() error('no new globals') end})", 1, "no new globals"},
      // The finalizer fails while the call's parameters are pushed.
      {"arm_failing_finalizer(true)", 1, "finalizer failed"},
      // The error skips the collection at the script's end; recording it allocates nothing.
      {"arm_failing_finalizer() error(42, 0)", 1, "42"},
      {"throws('once')", 1, "host failure: once"},
      {"for i = 1, 300 do assert(not pcall(throws, 'in a loop')) end throws('after the loop')", 1,
       "host failure: after the loop"},
      {"throws_non_standard()", 1, "ScriptEngine: unknown exception in a host function"},
      {BinaryChunk("ran = true"), 3, kRefused},
      {"assert(loadstring(binary))()", 1, kRefused},
      {"assert(load(pieces(binary)))()", 1, kRefused},
      {"assert(with_file(binary, loadfile))()", 1, kRefused},
      {"with_file(binary, dofile)", 1, kRefused},
      {"with_file('#!/usr/bin/lua\\n' .. binary, dofile)", 1, kRefused},
      // Ranges whose count overflows an int, and patterns that nest too deep for the C stack:
      // faults of Lua's own library, refused as errors that pcall takes as well.
      {"unpack({}, 0, 2^31 - 1)", 1, "too many results to unpack"},
      {"unpack({}, -2^31, 0)", 1, "too many results to unpack"},
      {"unpack({}, -2^31, 2^31 - 1)", 1, "too many results to unpack"},
      {"unpack({}, 1, 2^31 - 1)", 1, "too many results to unpack"},
      {"local ok, e = pcall(unpack, {}, 0, 2^31 - 1) error('went on: ' .. e, 0)", 1,
       "went on: too many results to unpack"},
      {"string.find(string.rep('a', 200000), string.rep('a?', 200000))", 1, "pattern too complex"},
      {"string.match(string.rep('a', 200000), string.rep('a?', 200000))", 1, "pattern too complex"},
      {"for _ in string.gmatch(string.rep('a', 200000), string.rep('a?', 200000)) do end", 1, "pattern too complex"},
      {"string.gsub(string.rep('a', 200000), string.rep('a?', 200000), '')", 1, "pattern too complex"},
      {"string.find(string.rep('a', 200000), string.rep('a-', 200000) .. 'b')", 1, "pattern too complex"},
      {"string.find(string.rep('(', 200000), string.rep('%(?', 200000))", 1, "pattern too complex"},
      {"local ok, e = pcall(string.find, ('a'):rep(200000), ('a?'):rep(200000)) error('went on: ' .. e, 0)", 1,
       "went on: pattern too complex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Prepare();

    // Every step runs; the first failure is kept.
    int number = -1;
    std::string message;
    auto step = [&](bool ok) {
      if (ok || number != -1) return;
      number = engine.GetLastErrorNumber();
      message = engine.GetLastErrorString();
      EXPECT_EQ(StackTop(), 0);
    };
    const bool loaded = engine.SetScriptText(c.script, "hostile") == 1;
    step(loaded);
    if (loaded) step(engine.RunScript() == 1);
    engine.BeginLUAFunctionCall();
    for (int i = 0; i < 3; ++i) engine.AddStringParameter(std::string(1000, 'a' + i));
    step(engine.CallFunction("type", 1) == 1);
    engine.m_lastErrorNumber = -1;  // AddFunction tells a failure only through the last error
    engine.AddFunction(Echo, "echo");
    step(engine.GetLastErrorNumber() == -1);

    EXPECT_EQ(number, c.number);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;

    // A normal run and call work, and no refused chunk ran.
    EXPECT_TRUE(Run("assert(ran == nil)")) << engine.GetLastErrorString();
    engine.BeginLUAFunctionCall();
    engine.AddStringParameter("text");
    EXPECT_EQ(engine.CallFunction("type", 1), 1) << engine.GetLastErrorString();
    EXPECT_EQ(engine.GetResultString(), "string");
    EXPECT_EQ(StackTop(), 0);
  }
}

TEST_F(HostileTest, HundredsOfHostExceptionsLeaveTheEngineUsable) {
  for (int i = 0; i < 300; ++i) {
    const std::string text = std::to_string(i);
    engine.BeginLUAFunctionCall();
    engine.AddStringParameter(text);
    ASSERT_EQ(engine.CallFunction("throws", 0), 0);
    ASSERT_EQ(engine.GetLastErrorNumber(), 1);
    ASSERT_EQ(engine.GetLastErrorString(), "host failure: " + text);
    ASSERT_EQ(engine.SetScriptText("throws('" + text + "')", ""), 1);
    ASSERT_EQ(engine.RunScript(), 0);
    ASSERT_EQ(engine.GetLastErrorString(), "host failure: " + text);
  }
  EXPECT_TRUE(Run("function deep(n) if n == 0 then return 0 end return 1 + deep(n - 1) end"));
  EXPECT_TRUE(EvalTrue("deep(150) == 150"));
  EXPECT_TRUE(EvalTrue("loadstring('return ' .. string.rep('(', 100) .. '1' .. string.rep(')', 100))() == 1"));
}

TEST_F(HostileTest, ScriptLoadersStillLoadSource) {
  const char* checks[] = {
      "loadstring('return 1 + 1')() == 2",
      "select(2, loadstring('x = = 1', 'named')):find('[string \"named\"]:1:', 1, true) ~= nil",
      "loadstring(binary) == nil and select(2, loadstring(binary)):find('precompiled chunk refused') ~= nil",
      "load(pieces('return 40 + 2'))() == 42",
      "select(2, load(pieces('x = = 1'))):find('^%(load%):1:') ~= nil",
      "select(2, load(pieces('x = = 1'), '=mine')):find('^mine:1:') ~= nil",
      "select(2, load(function() return {} end)):find('reader function must return a string') ~= nil",
      "load(pieces(binary)) == nil",
      "with_file('return 5', loadfile)() == 5",
      "with_file('#!/usr/bin/lua\\nreturn 6', dofile) == 6",
      "select(2, pcall(with_file, '#!/usr/bin/lua\\nerror(\"on two\")', dofile)):find(':2: on two') ~= nil",
      "select(2, loadfile('/nonexistent/x.lua')):find('cannot open /nonexistent/x.lua', 1, true) ~= nil",
      "select(2, pcall(dofile, '/nonexistent/x.lua')):find('cannot open', 1, true) ~= nil",
  };
  for (const char* check : checks) EXPECT_TRUE(EvalTrue(check)) << check << ": " << engine.GetLastErrorString();
}

// The escape byte starts every precompiled chunk; anywhere else, inside a string literal, it
// is source: in the one piece of a text, and in every piece after the first that a reader or a
// file gives.
TEST_F(HostileTest, TheEscapeByteInsideALiteralStillLoads) {
  ASSERT_TRUE(Run(R"(
    function write_temp(text)
      local path = os.tmpname()
      local f = assert(io.open(path, 'wb'))
      f:write(text)
      f:close()
      return path
    end
  )"));
  const struct {
    const char* text;   // Lua expressions
    const char* value;  // of x once the text ran
  } texts[] = {
      {"\"x = '\\27'\"", "'\\27'"},
      {"'x = [[' .. ('\\27'):rep(20000) .. ']]'", "('\\27'):rep(20000)"},
  };
  const char* loads[] = {
      "assert(loadstring(text))()",
      "assert(load(pieces(text)))()",
      "assert(with_file(text, loadfile))()",
      "with_file(text, dofile)",
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.text);
    const std::string isLoaded = std::string("x == ") + t.value;
    ASSERT_TRUE(Eval(t.text));
    const std::string text = engine.GetResultString();

    ASSERT_TRUE(Run("x = nil"));
    EXPECT_EQ(engine.SetScriptText(text, ""), 1) << engine.GetLastErrorString();
    EXPECT_EQ(engine.RunScript(), 1);
    EXPECT_TRUE(EvalTrue(isLoaded)) << "SetScriptText";

    ASSERT_TRUE(Run("x = nil"));
    engine.BeginLUAFunctionCall();
    engine.AddStringParameter(text);
    ASSERT_EQ(engine.CallFunction("write_temp", 1), 1);
    const std::string path = engine.GetResultString();
    EXPECT_EQ(engine.RunScriptFile(path), 1) << engine.GetLastErrorString();
    std::remove(path.c_str());
    EXPECT_TRUE(EvalTrue(isLoaded)) << "RunScriptFile";

    for (const char* load : loads) {
      ASSERT_TRUE(Run(std::string("x = nil text = ") + t.text));
      EXPECT_TRUE(Run(load)) << load << ": " << engine.GetLastErrorString();
      EXPECT_TRUE(EvalTrue(isLoaded)) << load;
    }
  }
}
