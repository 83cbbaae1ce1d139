// Running Lua files: success, each kind of failure, and where the message goes.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "script_fixture.h"

// Checks running Lua files through the engine: a good file, files that cannot be opened, compiled
// or run to the end, and the route an error message takes to a script's _ALERT or to standard
// error. The fixture gives a test its own temporary directory. Write puts a script there and notes
// its path for removal, and RunFile runs a path while catching standard error. The tests then
// compare the return value, the caught text, the engine's last error and the Lua stack.
class FileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/velmora_script_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Files go first, since rmdir removes an empty directory only. A path written several times is
    // listed several times; the later removes fail and their result is ignored.
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
    EngineTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    files_.push_back(path);
    return path;
  }
  // Runs the file while standard error is captured into `err`.
  int RunFile(const std::string& path, std::string* err) {
    // Must be paired with GetCapturedStderr, as googletest allows one capture of standard error at
    // a time.
    testing::internal::CaptureStderr();
    const int result = engine.RunScriptFile(path);
    *err = testing::internal::GetCapturedStderr();
    return result;
  }

  std::string dir_;
  std::vector<std::string> files_;
};

TEST_F(FileTest, RunsAFileAndDropsWhatItReturns) {
  const std::string path = Write("ok.lua", "loaded = 'yes'\nfunction twice(x) return x * 2 end\nreturn 1, 2, 3\n");
  std::string err;
  EXPECT_EQ(RunFile(path, &err), 1);
  EXPECT_EQ(err, "");
  // The three values returned by the file are gone from the stack, while its globals stay for the
  // calls below.
  EXPECT_EQ(StackTop(), 0);
  EXPECT_TRUE(EvalTrue("loaded == 'yes'"));
  engine.BeginLUAFunctionCall();
  engine.AddNumberParameter(21);
  ASSERT_EQ(engine.CallFunction("twice", 1), 1);
  EXPECT_DOUBLE_EQ(engine.GetResultNumber(), 42.0);
}

TEST_F(FileTest, FailuresKeepLuaMessageAndStatus) {
  const std::string binary = BinaryChunk("ran = true");
  const struct {
    const char* name;
    std::optional<std::string> text;  // none: the file is not written
    int number;
    const char* message;
  } cases[] = {
      {"missing.lua", std::nullopt, 2, "cannot open"},
      {"syntax.lua", "x = = 1\n", 3, "unexpected symbol"},
      {"runtime.lua", "local a = 1\nerror('boom at run')\n", 1, "runtime.lua:2: boom at run"},
      {"interpreter_line.lua", "#!/usr/bin/lua\nerror('on line two')\n", 1, "interpreter_line.lua:2: on line two"},
      {"table_error.lua", "error({})\n", 1, ""},
      {"binary.luac", binary, 3, "precompiled chunk refused"},
      {"interpreter_line.luac", "#!/usr/bin/lua\n" + binary, 3, "precompiled chunk refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.text ? Write(c.name, *c.text) : dir_ + "/" + c.name;
    std::string err;
    EXPECT_EQ(RunFile(path, &err), 0);
    ExpectError(c.number, c.message);
    // Without an _ALERT the message goes to standard error, ended by a line end.
    EXPECT_EQ(err, engine.GetLastErrorString() + "\n");
    EXPECT_EQ(StackTop(), 0);
  }
  // Both binary cases would have set this global had their chunk run.
  EXPECT_TRUE(EvalTrue("ran == nil"));
}

TEST_F(FileTest, AFinalizerThatFailsWhileTheFileLoadsFailsTheRun) {
  ASSERT_TRUE(Run(kArmFailingFinalizer));
  ASSERT_TRUE(Run("arm_failing_finalizer(true)"));
  const std::string path = Write("ok.lua", "loaded = true\n");
  std::string err;
  EXPECT_EQ(RunFile(path, &err), 0);
  ExpectError(1, "finalizer failed");
  // The same unchanged file now succeeds, so the earlier failure came from the finalizer and does
  // not persist.
  EXPECT_EQ(RunFile(path, &err), 1);
  EXPECT_TRUE(EvalTrue("loaded"));
}

TEST_F(FileTest, AScriptAlertTakesTheMessage) {
  ASSERT_TRUE(Run("alerts = {} function _ALERT(m) alerts[#alerts + 1] = m end"));
  const std::string path = Write("fail.lua", "error('to the alert')\n");
  std::string err;
  EXPECT_EQ(RunFile(path, &err), 0);
  EXPECT_EQ(err, "");
  ExpectError(1, "to the alert");
  // The length check shows that one failure calls the alert exactly once.
  EXPECT_TRUE(EvalTrue("#alerts == 1 and alerts[1]:find('to the alert', 1, true) ~= nil"));
  EXPECT_EQ(StackTop(), 0);
}

TEST_F(FileTest, AFailingAlertDoesNotEndTheHost) {
  ASSERT_TRUE(Run("function _ALERT(m) error('alert broke') end"));
  const std::string path = Write("fail.lua", "error('original')\n");
  std::string err;
  EXPECT_EQ(RunFile(path, &err), 0);
  // The recorded error stays that of the file, not the 'alert broke' raised while reporting it.
  ExpectError(1, "original");
  EXPECT_EQ(engine.Started(), 1);
  EXPECT_TRUE(Run("still = 'alive'"));
}

TEST_F(FileTest, AnAlertThatIsNoFunctionLeavesTheMessageToStandardError) {
  ASSERT_TRUE(Run("_ALERT = 'not a function'"));
  const std::string path = Write("fail.lua", "error('plain')\n");
  std::string err;
  EXPECT_EQ(RunFile(path, &err), 0);
  EXPECT_NE(err.find("plain"), std::string::npos);
}

// An error value is kept as Lua writes it: a number in Lua's own format, a text up to its
// first zero byte. The same through each operation that records errors.
TEST_F(FileTest, AnErrorValueIsRecordedAsLuaWritesIt) {
  // Lua's number format keeps 14 significant digits: 2^53 is 9007199254740992, which rounds to
  // 9.0071992547410e+15 and loses its trailing zero.
  const struct {
    const char* value;  // a Lua expression
    const char* text;
  } cases[] = {
      {"1/3", "0.33333333333333"}, {"2^53", "9.007199254741e+15"}, {"-1e100", "-1e+100"}, {"42", "42"},
      {"'a\\0b'", "a"},            {"'\\0b'", ""},                  {"'\\255\\0\\1'", "\xff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Level 0 stops Lua from putting the chunk name and line before the value, which would break
    // the exact comparisons below.
    const std::string raise = std::string("error(") + c.value + ", 0)";
    ASSERT_EQ(engine.SetScriptText(raise, ""), 1);
    EXPECT_EQ(engine.RunScript(), 0);
    EXPECT_EQ(engine.GetLastErrorString(), c.text) << "RunScript";

    ASSERT_TRUE(Run("function fail() " + raise + " end"));
    EXPECT_EQ(engine.CallFunction("fail", 1), 0);
    EXPECT_EQ(engine.GetLastErrorString(), c.text) << "CallFunction";

    std::string err;
    EXPECT_EQ(RunFile(Write("error.lua", raise), &err), 0);
    EXPECT_EQ(engine.GetLastErrorString(), c.text) << "RunScriptFile";
  }
}
