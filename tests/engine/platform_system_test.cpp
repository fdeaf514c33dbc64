// The platform's services: the headless backend's record, and starting programs without a
// shell.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/system.h"
#include "engine/shell/headless/headless_system.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

TEST(SystemTest, TheHeadlessBackendRecordsEveryCallInOrder) {
  auto owned = std::make_unique<HeadlessSystem>();
  // install takes the unique_ptr, so this raw pointer is how the test reaches the record; don't
  // use it once another backend is installed.
  HeadlessSystem* s = owned.get();
  std::string hooked;
  s->onUrl = [&](const std::string& u) { hooked += "url " + u + ";"; };
  s->onMessageBox = [&](const std::string& t, const std::string& x) { hooked += t + "/" + x; };
  System::install(std::move(owned));
  System::install(nullptr);  // ignored: there is always a backend
  // Comparing addresses shows that the null install left the first backend in place.
  ASSERT_EQ(&System::get(), s);
  System::get().openUrl("https://example.org/a?b=c");
  System::get().openFile("/tmp/Superstar.png");
  System::get().messageBox("Exit", "Are you sure?");
  ASSERT_EQ(s->calls.size(), 3u);
  EXPECT_EQ(s->calls[0].kind, SystemCall::Kind::OpenUrl);
  EXPECT_EQ(s->calls[1].kind, SystemCall::Kind::OpenFile);
  EXPECT_EQ(s->calls[2].kind, SystemCall::Kind::MessageBox);
  EXPECT_EQ(s->calls[2].text, "Exit");
  EXPECT_EQ(s->calls[2].detail, "Are you sure?");
  EXPECT_EQ(s->recorded(SystemCall::Kind::OpenUrl),
            std::vector<std::string>{"https://example.org/a?b=c"});
  EXPECT_EQ(s->recorded(SystemCall::Kind::OpenFile),
            std::vector<std::string>{"/tmp/Superstar.png"});
  // No hook is set for files, so openFile adds nothing between the two parts.
  EXPECT_EQ(hooked, "url https://example.org/a?b=c;Exit/Are you sure?");
  // The hooks refer to the local string hooked, so a fresh backend without them goes in before
  // that string is destroyed.
  System::install(std::make_unique<HeadlessSystem>());
}

TEST(SystemTest, ProgramsGetTheirArgumentAsOneWordAndNoShellSeesIt) {
  std::string pattern = (fs::temp_directory_path() / "salon-spawn-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  // Through a shell this would make several files and run a second command.
  const std::string name = "a b;touch injected;$(x)";
  ASSERT_TRUE(spawnDetached("touch", (dir / name).string()));
  // The program runs detached: wait for it (bounded), then look.
  for (int i = 0; i < 500 && !fs::exists(dir / name); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Reached after at most 500 waits of 10 ms, about five seconds; a slower touch fails here.
  EXPECT_TRUE(fs::exists(dir / name));
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir)) entries += e.exists() ? 1 : 0;
  // The one entry must be the full name just checked; a path cut at its first space would have
  // left a file called a instead.
  EXPECT_EQ(entries, 1);
  // Running detached does not hide a failed start: a program that cannot be found is reported
  // through the return value.
  EXPECT_FALSE(spawnDetached("no-such-program-for-salon", "x"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
