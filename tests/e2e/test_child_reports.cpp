// A fault that a sanitizer finds in a program the test started fails the test, whether the
// program ended by itself or the test stopped it; ordinary lines on its standard error do not.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <string>

#include "child_process.h"

namespace {

// Starts a shell that writes `line` to its standard error, then ends or waits to be stopped.
void RunChild(const std::string& line, bool endsByItself) {
  ChildProcess child;
  SpawnOptions o;
  o.argv = {"sh", "-c", "printf '%s\\n' \"$0\" >&2; echo written; " + std::string(endsByItself ? "exit 1" : "sleep 30"),
            line};
  ASSERT_TRUE(child.Start(o)) << child.Error();
  if (endsByItself) {
    ASSERT_GE(child.WaitExit(10000), 0);
  } else {
    ASSERT_EQ(child.WaitForLine([](const std::string& l) { return l == "written"; }, 10000), "written");
  }
  child.Stop(200);
}

TEST(ChildReports, ASanitizerReportFailsTheTest) {
  const struct {
    const char* line;
    bool endsByItself;
  } cases[] = {
      {"==4242==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000018", true},
      {"==4242==ERROR: LeakSanitizer: detected memory leaks", true},
      {"game/board.cpp:40:12: runtime error: signed integer overflow: 2147483647 + 1", true},
      {"==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000018", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_NONFATAL_FAILURE(RunChild(c.line, c.endsByItself), "a program the test started reported a fault");
  }
}

TEST(ChildReports, OrdinaryErrorLinesPass) {
  RunChild("DebugLog:HOST - new player joined! ID: 2 ", true);
  RunChild("Xvfb: could not open default font 'fixed'", false);
}

}  // namespace
