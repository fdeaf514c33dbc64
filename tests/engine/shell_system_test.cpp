// The desktop System: programs started with an argument vector, failures logged.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/shell/sdl/sdl_system.h"

using engine::SdlSystem;

namespace {

// Takes the place of real processes: the spawn hook in the test stores each program and argument
// here and returns result, so nothing is started.
struct Spawned {
  std::vector<std::pair<std::string, std::string>> calls;
  bool result = true;
};

TEST(ShellSystem, LinksAndFilesGoToXdgOpenAsOneArgument) {
  Spawned s;
  SdlSystem sys;
  sys.spawn = [&s](const std::string& program, const std::string& arg) {
    s.calls.push_back({program, arg});
    return s.result;
  };
  struct Case {
    bool url;
    std::string in;
    std::string arg;  // "" = not started
  } cases[] = {
      {true, "https://example.org/a?b=1&c='2'", "https://example.org/a?b=1&c='2'"},
      {true, "https://x.test/$(reboot);ls", "https://x.test/$(reboot);ls"},
      {true, "--help", ""},  // would be read as an option
      {true, "", ""},
      {false, "/home/me/Pictures/Superstar.png", "/home/me/Pictures/Superstar.png"},
      {false, "my file; rm -rf ~.png", "my file; rm -rf ~.png"},
      {false, "-rf.png", "./-rf.png"},
      {false, "", ""},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so that the size check below counts one row's calls.
    s.calls.clear();
    if (c.url)
      sys.openUrl(c.in);
    else
      sys.openFile(c.in);
    if (c.arg.empty()) {
      EXPECT_TRUE(s.calls.empty()) << c.in;
    } else {
      ASSERT_EQ(s.calls.size(), 1u) << c.in;
      EXPECT_EQ(s.calls[0].first, "xdg-open");
      EXPECT_EQ(s.calls[0].second, c.arg);
    }
  }
}

TEST(ShellSystem, AProgramThatCannotStartIsLogged) {
  std::vector<std::string> log;
  int sink = engine::addLogSink([&](const std::string& l) { log.push_back(l); });
  SdlSystem sys;
  sys.spawn = [](const std::string&, const std::string&) { return false; };
  sys.openUrl("https://example.org/");
  sys.openFile("/tmp/none.png");
  // The sink holds a reference to the local log, so it has to be removed before the test returns.
  engine::removeLogSink(sink);
  // One line per failed start, in the order of the calls.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("https://example.org/"), std::string::npos);
  EXPECT_NE(log[1].find("/tmp/none.png"), std::string::npos);
}

}  // namespace
