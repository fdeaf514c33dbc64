// The read-only user-defaults store: a key=value file in the writable folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/files.h"
#include "engine/platform/user_defaults.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Points the process-wide Files object at a fresh folder, so a UserDefaults without an explicit
// load reads the UserDefault.txt that write puts there. Log lines are collected in lines, which
// lets a test count the complaints.
class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "salon-defaults-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The copy must be taken before setWritablePath changes the shared object, or TearDown would
    // restore the test folder.
    files = Files::get();
    Files::get().setWritablePath(dir);
    sink = addLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  void TearDown() override {
    // The sink captures this, so it has to go before the fixture is destroyed; otherwise a later
    // log line would be pushed into a dead vector.
    removeLogSink(sink);
    Files::get() = files;
    fs::remove_all(dir);
  }
  void write(const std::string& text) {
    // Binary mode keeps CRLF and NUL bytes as given. The temporary stream closes at the end of the
    // statement, so the text is in the file before a store reads it.
    std::ofstream(dir + "/UserDefault.txt", std::ios::binary) << text;
  }
  std::string dir;
  Files files;
  int sink = 0;
  std::vector<std::string> lines;
};

TEST_F(UserDefaultsTest, TheFileReadsAsItsKeysOrAsEmptyWithOneLogLine) {
  // One bad line empties the whole store: a=1 before a line without = is not kept either. The NUL
  // case passes its length, 9, because a plain literal would end at the NUL.
  struct Case {
    const char* what;
    std::optional<std::string> file;  // nothing = no file
    std::map<std::string, std::string> values;
    bool logs;
  } cases[] = {
      {"no file", std::nullopt, {}, true},
      {"empty file", "", {}, false},
      {"keys", "LevelClean3=1\nname=Lia\n", {{"LevelClean3", "1"}, {"name", "Lia"}}, false},
      {"comments, blank lines and CRLF",
       "# saved\r\n\r\nLevelClean1=1\r\n",
       {{"LevelClean1", "1"}},
       false},
      {"the first = splits", "k=a=b\nempty=\n", {{"k", "a=b"}, {"empty", ""}}, false},
      {"no last newline", "a=1", {{"a", "1"}}, false},
      {"a line without =", "a=1\nnonsense\nb=2\n", {}, true},
      {"an empty key", "=5\n", {}, true},
      {"a NUL byte", std::string("a=1\nb\0=2\n", 9), {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir + "/UserDefault.txt");
    if (c.file) write(*c.file);
    lines.clear();
    // A store reads its file once, so each case needs a new one.
    UserDefaults u;
    for (const char* key : {"a", "b", "k", "LevelClean1", "LevelClean3", "name", "empty"}) {
      auto it = c.values.find(key);
      EXPECT_EQ(u.has(key), it != c.values.end()) << key;
      // The fallback "?" tells a missing key from one stored with an empty value, which gives "".
      EXPECT_EQ(u.getString(key, "?"), it != c.values.end() ? it->second : "?") << key;
    }
    // Seven keys are asked for twice each, yet a bad or missing file is logged once, not per
    // lookup.
    ASSERT_EQ(lines.size(), c.logs ? 1u : 0u);
    if (c.logs) EXPECT_NE(lines[0].find(dir + "/UserDefault.txt"), std::string::npos) << lines[0];
  }
}

// A settings file that is a pipe, a device or far too large is refused with one line naming
// it, and the store reads as empty, instead of blocking or stalling the screen that reads it.
TEST_F(UserDefaultsTest, FilesThatAreNoSettingsFileAreRefusedAtOnce) {
  const std::string file = dir + "/UserDefault.txt";
  auto pipe = [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); };
  auto device = [&] { fs::create_symlink("/dev/zero", file); };
  // Seeking past the limit before the last write makes the file's size exceed it by 14 bytes
  // without writing the gap.
  auto huge = [&] {
    std::ofstream out(file, std::ios::binary);
    out << "a=1\n";
    out.seekp(static_cast<std::streamoff>(kMaxTextFileBytes) + 10);
    out << "b=2\n";
  };
  for (auto make :
       {std::function<void()>(pipe), std::function<void()>(device), std::function<void()>(huge)}) {
    // On a symlink this removes the link itself, not the device it points to.
    fs::remove_all(file);
    make();
    lines.clear();
    UserDefaults u;
    // The oversized file does begin with a=1, so this also shows that no part of a refused file is
    // kept.
    EXPECT_FALSE(u.has("a"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("refused"), std::string::npos) << lines[0];
  }
}

TEST_F(UserDefaultsTest, TypedReadsFallBackOnValuesTheyCannotRead) {
  write(
      "int=42\nneg=-7\nword=x\nhuge=99999999999\ntrailing=12abc\nblank=\n"
      "one=1\nyes=true\nzero=0\nno=false\nmaybe=yes\n");
  UserDefaults u;
  struct IntCase {
    const char* key;
    int expected;
  } ints[] = {{"int", 42},     {"neg", -7},  {"word", 5},  {"huge", 5},
              {"trailing", 5}, {"blank", 5}, {"absent", 5}};
  // The fallback 5 is no row's stored value, so a 5 means the text was rejected: 12abc is not cut
  // to 12, and 99999999999, too big for a 32-bit int, is not wrapped or clamped.
  for (const auto& c : ints) EXPECT_EQ(u.getInt(c.key, 5), c.expected) << c.key;
  struct BoolCase {
    const char* key;
    bool withFalse, withTrue;  // the result with fallback false and with fallback true
  } bools[] = {{"one", true, true},  {"yes", true, true},    {"zero", false, false},
               {"no", false, false}, {"maybe", false, true}, {"absent", false, true}};
  // Asking with both fallbacks separates a value that was read, which gives the same answer twice,
  // from one that was not, such as yes, which follows the fallback.
  for (const auto& c : bools) {
    EXPECT_EQ(u.getBool(c.key, false), c.withFalse) << c.key;
    EXPECT_EQ(u.getBool(c.key, true), c.withTrue) << c.key;
  }
}

TEST_F(UserDefaultsTest, TheFileIsReadOnceAndNeverWritten) {
  write("LevelClean2=1\n");
  auto before = fs::last_write_time(dir + "/UserDefault.txt");
  UserDefaults u;
  EXPECT_EQ(u.getInt("LevelClean2"), 1);
  write("LevelClean2=0\n");
  EXPECT_EQ(u.getInt("LevelClean2"), 1);  // read once
  u.reset();
  EXPECT_EQ(u.getInt("LevelClean2"), 0);  // until told to forget
  EXPECT_GE(fs::last_write_time(dir + "/UserDefault.txt"), before);
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir)) entries += e.exists() ? 1 : 0;
  // The folder still holds just the settings file, so reading and resetting created nothing beside
  // it.
  EXPECT_EQ(entries, 1);
}

TEST_F(UserDefaultsTest, AFileElsewhereCanBeLoaded) {
  std::ofstream(dir + "/other.txt") << "k=v\n";
  UserDefaults u;
  u.load(dir + "/other.txt");
  EXPECT_EQ(u.getString("k"), "v");
  u.load(dir + "/gone.txt");
  // A failed load drops what the previous one had stored.
  EXPECT_FALSE(u.has("k"));
  // The single line belongs to gone.txt; loading other.txt logs nothing, and neither does the
  // lookup after the failed load.
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace engine
