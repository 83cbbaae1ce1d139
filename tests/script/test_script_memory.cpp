// A text too large to copy for the host: each case runs in a child process under a limited
// address space, which must end normally with the failure recorded as status 4.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "script_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define SCRIPT_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRIPT_TEST_SANITIZED 1
#endif
#endif

namespace {

// The address space the process has mapped now, in bytes; 0 when unknown.
unsigned long long MappedBytes() {
  unsigned long long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

bool LimitAddressSpace(unsigned long long bytes) {
  const rlimit limit = {bytes, bytes};
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

// text(n): a text of n bytes, made far faster than a script could.
int Text(lua_State* L) {
  const std::string text(static_cast<size_t>(luaL_checknumber(L, 1)), 'x');
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

const unsigned long long kBig = 1ull << 26;  // the size of the text `big` that scripts make

struct MemoryCase {
  const char* name;
  const char* prepare;  // run before the limit
  std::function<int(ScriptEngine&)> step;  // must fail with status 4
};

// Runs in the child: limits the address space to what is mapped after `prepare` plus half of
// `big`, so that Lua holds the text but no copy of it fits. Every check that fails is written
// to standard error, and the exit code tells whether all held.
[[noreturn]] void RunUnderLimit(const MemoryCase& c) {
  ScriptEngine engine;
  bool ok = true;
  auto check = [&](bool holds, const char* what) {
    if (!holds) {
      std::fprintf(stderr, "%s: %s (%d: %.80s)\n", c.name, what, engine.GetLastErrorNumber(),
                   engine.GetLastErrorString().c_str());
    }
    ok = ok && holds;
  };
  engine.AddFunction(Text, "text");
  check(engine.SetScriptText(c.prepare, "") == 1 && engine.RunScript() == 1, "prepare");
  check(LimitAddressSpace(MappedBytes() + kBig / 2), "setrlimit");
  engine.BeginLUAFunctionCall();
  check(c.step(engine) == 0, "the step fails");
  check(engine.GetLastErrorNumber() == 4, "status 4");
  // The engine's own text: Lua's own failures for memory also give status 4.
  check(engine.GetLastErrorString() == "out of memory", "the engine's text");
  check(engine.GetResultType() == -1, "no result");
  check(lua_gettop(engine.m_lua_state) == 0, "stack emptied");
  // The engine goes on.
  check(engine.SetScriptText("small = ('y'):rep(100)", "") == 1 && engine.RunScript() == 1, "a run after it");
  engine.AddStringParameter("z");
  check(engine.CallFunction("tostring", 1) == 1 && engine.GetResultString() == "z", "a call after it");
  std::fflush(stderr);
  _exit(ok ? 0 : 1);
}

}  // namespace

TEST(ScriptMemoryLimit, ATextThatCannotBeCopiedIsStatus4) {
#ifdef SCRIPT_TEST_SANITIZED
  GTEST_SKIP() << "the sanitizers map more address space than a limit would leave";
#endif
  const MemoryCase cases[] = {
      {"error text", "big = text(2^26)",
       [](ScriptEngine& e) { return e.SetScriptText("error(big, 0)", "") & e.RunScript(); }},
      {"error text of a called function", "big = text(2^26) function fail() error(big, 0) end",
       [](ScriptEngine& e) { return e.CallFunction("fail", 1); }},
      {"result text", "big = text(2^26) function give() return big end",
       [](ScriptEngine& e) { return e.CallFunction("give", 1); }},
  };
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(RunUnderLimit(c), testing::ExitedWithCode(0), "");
  }
}
