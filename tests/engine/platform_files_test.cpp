// Asset lookup through the search folders, the writable folder, whole-file reads and writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/files.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "salon-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    files = Files::get();  // the process-wide object is left as it was found
  }
  void TearDown() override {
    Files::get() = files;
    fs::remove_all(dir);
  }
  void put(const std::string& rel, const std::string& text) {
    fs::path p = fs::path(dir) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string dir;
  Files files;
};

TEST_F(FilesTest, BareNamesAreLookedUpInTheRootThenEachFolderInOrder) {
  put("assets/root.png", "root");
  put("assets/both.png", "root");
  put("assets/First/both.png", "first");
  put("assets/First/shared.png", "first");
  put("assets/Second/shared.png", "second");
  put("assets/Second/second.png", "second");
  put("assets/Second/sub/deep.png", "deep");
  put("assets/Unlisted/hidden.png", "hidden");
  fs::create_directories(fs::path(dir) / "assets/Second/folder.png");
  put("outside.png", "outside");

  Files f;
  f.setAssetRoot(dir + "/assets");
  f.addSearchPath("First");
  f.addSearchPath("Second");
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nothing = not found
  } cases[] = {
      {"root.png", "root"},
      {"both.png", "root"},     // the root comes before every folder
      {"shared.png", "first"},  // folders in the order they were added
      {"second.png", "second"},
      {"sub/deep.png", "deep"},      // a path inside a folder is still a name
      {"hidden.png", std::nullopt},  // folders not listed are not searched
      {"missing.png", std::nullopt},
      {"folder.png", std::nullopt},  // a folder is not an asset
      {"", std::nullopt},
      {"../outside.png", std::nullopt},  // names may not climb out of the root
      {"First/../../outside.png", std::nullopt},
      {"..", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.readAsset(c.name), c.content);
    EXPECT_EQ(f.fullPath(c.name).has_value(), c.content.has_value());
  }
  EXPECT_EQ(*f.fullPath("shared.png"), dir + "/assets/First/shared.png");
}

TEST_F(FilesTest, SearchFoldersCanBeClearedAndAbsolutePathsPassThrough) {
  put("a/x.png", "x");
  Files f;
  f.setAssetRoot(dir);
  f.addSearchPath("a");
  EXPECT_EQ(f.getSearchPaths(), std::vector<std::string>{"a"});
  EXPECT_TRUE(f.fullPath("x.png"));
  f.clearSearchPaths();
  EXPECT_FALSE(f.fullPath("x.png"));
  // An absolute path names a file outright (a picture saved into the writable folder).
  EXPECT_EQ(f.fullPath(dir + "/a/x.png"), dir + "/a/x.png");
  EXPECT_FALSE(f.fullPath(dir + "/a/none.png"));
  EXPECT_FALSE(f.fullPath(dir + "/a"));
}

TEST_F(FilesTest, WritableFolderComesFromTheEnvironmentAndIsCreated) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  std::optional<std::string> xdgBefore =
      savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
  std::optional<std::string> homeBefore =
      savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
  struct Case {
    const char* what;
    const char* xdg;  // nullptr = unset
    std::string expected;
  } cases[] = {
      {"XDG_DATA_HOME first", "/xdg", "/xdg/spotlight-salon"},
      {"else the home's data folder", nullptr, "/home/.local/share/spotlight-salon"},
      {"an empty XDG_DATA_HOME is unset", "", "/home/.local/share/spotlight-salon"},
      {"a relative XDG_DATA_HOME is ignored", "relative/data",
       "/home/.local/share/spotlight-salon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::setenv("HOME", (dir + "/home").c_str(), 1);
    if (c.xdg) {
      std::string v = c.xdg[0] == '/' ? dir + c.xdg : c.xdg;
      ::setenv("XDG_DATA_HOME", v.c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    Files f;
    std::string path = f.getWritablePath();
    EXPECT_EQ(path, dir + c.expected);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(f.getWritablePathSetting(), path);
    fs::remove_all(path);
  }
  if (xdgBefore)
    ::setenv("XDG_DATA_HOME", xdgBefore->c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  if (homeBefore)
    ::setenv("HOME", homeBefore->c_str(), 1);
  else
    ::unsetenv("HOME");
  EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(FilesTest, AWritableFolderSetInCodeIsCreatedWhenMissing) {
  Files f;
  f.setWritablePath(dir + "/made/here");
  EXPECT_EQ(f.getWritablePath(), dir + "/made/here");
  EXPECT_TRUE(fs::is_directory(dir + "/made/here"));
}

TEST_F(FilesTest, WholeFilesAreReadAndWrittenThroughATemporaryName) {
  const std::string target = dir + "/Superstar.png";
  std::string bytes("\x89PNG\0\x01\x02", 7);
  ASSERT_TRUE(writeFileAtomically(target, bytes));
  EXPECT_EQ(readWholeFile(target), bytes);
  ASSERT_TRUE(writeFileAtomically(target, "second"));
  EXPECT_EQ(readWholeFile(target), "second");
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir)) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1);  // no temporary left behind
  EXPECT_FALSE(writeFileAtomically(dir + "/no/such/folder/x.png", "x"));
  EXPECT_FALSE(readWholeFile(dir + "/none"));
  EXPECT_FALSE(readWholeFile(dir));  // a folder is not a file
  EXPECT_EQ(readWholeFile(dir + "/Superstar.png").value_or("?"), "second");
}

// The hook hears of each whole file once it has its name (a browser then copies the folder
// to lasting storage), and of no write that failed.
TEST_F(FilesTest, TheWrittenHookHearsOfEveryWholeFile) {
  std::vector<std::string> heard;
  setFileWrittenHook([&](const std::string& p) {
    heard.push_back(p);
    EXPECT_TRUE(fs::is_regular_file(p));  // already under its own name
  });
  writeFileAtomically(dir + "/UserDefault.txt", "a=1");
  writeFileAtomically(dir + "/no/such/folder/x.png", "x");
  writeFileAtomically(dir + "/Superstar.png", "png");
  setFileWrittenHook(nullptr);
  writeFileAtomically(dir + "/later.png", "png");
  EXPECT_EQ(heard, (std::vector<std::string>{dir + "/UserDefault.txt", dir + "/Superstar.png"}));
}

// Temporary files of a writer that was killed are removed at the next start; those of a
// writer still at work, and files that only look alike, stay.
TEST_F(FilesTest, StaleTemporariesOfDeadWritersAreRemoved) {
  const std::string mine = "Superstar.png.tmp" + std::to_string(::getpid());
  for (const std::string& name :
       {std::string("Superstar.png.tmp999999999"), mine, std::string("notes.tmp"),
        std::string("a.tmpx"), std::string("Superstar.png")})
    std::ofstream(dir + "/" + name) << "x";
  EXPECT_EQ(removeStaleTemporaries(dir), 1);
  EXPECT_FALSE(fs::exists(dir + "/Superstar.png.tmp999999999"));
  for (const std::string& name :
       {mine, std::string("notes.tmp"), std::string("a.tmpx"), std::string("Superstar.png")})
    EXPECT_TRUE(fs::exists(dir + "/" + name)) << name;
  EXPECT_EQ(removeStaleTemporaries(dir + "/none"), 0);
}

// Only regular files up to the limit are read; anything else is refused at once, saying why,
// instead of blocking on a pipe or reading a device without end.
TEST_F(FilesTest, OnlyRegularFilesWithinTheLimitAreRead) {
  std::ofstream(dir + "/ten", std::ios::binary) << "0123456789";
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir + "/zero-link");
  struct Case {
    std::string path;
    std::size_t limit;
    bool read;
    const char* why;
  } cases[] = {
      {dir + "/ten", 10, true, ""},
      {dir + "/ten", 9, false, "larger than"},
      {dir + "/pipe", kMaxFileBytes, false, "not a regular file"},
      {"/dev/zero", kMaxTextFileBytes, false, "not a regular file"},
      {dir + "/zero-link", kMaxTextFileBytes, false, "not a regular file"},
      {dir, kMaxFileBytes, false, "folder"},
      {dir + "/none", kMaxFileBytes, false, "No such file"},
  };
  for (const Case& c : cases) {
    std::string why;
    auto got = readWholeFile(c.path, c.limit, &why);
    EXPECT_EQ(got.has_value(), c.read) << c.path;
    if (c.read) EXPECT_EQ(*got, "0123456789");
    EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
  }
}

}  // namespace
}  // namespace engine
