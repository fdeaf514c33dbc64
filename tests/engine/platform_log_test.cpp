// The log: sinks, one line per key, the copy to standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

TEST(LogTest, SinksGetEveryLineUntilRemoved) {
  std::vector<std::string> a, b;
  int ha = addLogSink([&](const std::string& l) { a.push_back(l); });
  int hb = addLogSink([&](const std::string& l) { b.push_back("b:" + l); });
  EXPECT_NE(ha, hb);
  logLine("one");
  removeLogSink(ha);
  logLine("two");
  removeLogSink(hb);
  removeLogSink(hb);  // twice is harmless
  logLine("three");
  EXPECT_EQ(a, std::vector<std::string>{"one"});
  EXPECT_EQ(b, (std::vector<std::string>{"b:one", "b:two"}));
}

TEST(LogTest, ASinkMayRemoveItselfOrLogFromInsideALine) {
  std::vector<std::string> seen;
  int self = 0;
  // The lambda holds self by reference because the handle exists only once addLogSink has
  // returned; it is read when a line arrives. A sink that removes itself during x must not cost
  // the next sink that same line, hence "other x" in the expected list.
  self = addLogSink([&](const std::string& l) {
    seen.push_back(l);
    removeLogSink(self);
  });
  int other = addLogSink([&](const std::string& l) { seen.push_back("other " + l); });
  logLine("x");
  logLine("y");
  removeLogSink(other);
  EXPECT_EQ(seen, (std::vector<std::string>{"x", "other x", "other y"}));
}

TEST(LogTest, OnceLinesAppearOncePerKeyUntilForgotten) {
  // Used keys outlive a single test, so they are cleared first; a key left from earlier logging in
  // this process would swallow its line here.
  resetLogOnce();
  std::vector<std::string> seen;
  int h = addLogSink([&](const std::string& l) { seen.push_back(l); });
  // Three rounds over two keys add just two lines; the third expected entry comes from the call
  // after the second reset.
  for (int i = 0; i < 3; ++i) {
    logOnce("missing:a.png", "missing picture a.png");
    logOnce("missing:b.png", "missing picture b.png");
  }
  resetLogOnce();
  logOnce("missing:a.png", "missing picture a.png");
  removeLogSink(h);
  EXPECT_EQ(seen, (std::vector<std::string>{"missing picture a.png", "missing picture b.png",
                                            "missing picture a.png"}));
}

TEST(LogTest, TheStandardErrorCopyCanBeSwitchedOff) {
  setLogToStderr(false);
  testing::internal::CaptureStderr();
  logLine("quiet");
  std::string quiet = testing::internal::GetCapturedStderr();
  // Switched back on before the second capture, which also leaves the copy on for tests that run
  // later.
  setLogToStderr(true);
  testing::internal::CaptureStderr();
  logLine("loud");
  std::string loud = testing::internal::GetCapturedStderr();
  EXPECT_EQ(quiet, "");
  EXPECT_EQ(loud, "loud\n");
}

}  // namespace
}  // namespace engine
