/*
 * Checks the fit factors for a surface, the command line, the script parser and its runner, and
 * the state line. Scripts pass through two stages: parseScript turns text into commands or an
 * error that names a line, and ScriptRunner plays those commands one frame per tick until tick
 * returns false. The runner tests reset the shared game loop first and the state test resets the
 * globals, since both outlive a single test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/globals.h"
#include "app/options.h"
#include "app/script_runner.h"
#include "engine/loop/game_loop.h"

namespace {

struct FitCase {
  float w, h;
  float sx, sy, diffY, diffYBtn, bg;
};

TEST(Fit, WorkedShapes) {
  // The factors compare the surface with the 768x1024 design. For 900x1600 the aspect is 0.5625
  // against 0.75, so sy is 0.75; the design height grows to 1024 / 0.75 = 1365.3, half of the
  // extra 341.3 is diffY = 170.7, and bg is 1365.3 / 1300 = 1.05. At 500x800 the same quotient is
  // 1228.8 / 1300, below one, and bg stays 1. Only the 900x2000 row has a diffYBtn of its own, 260
  // where diffY is 341.3.
  const FitCase cases[] = {
      {768, 1024, 1, 1, 0, 0, 1},
      {500, 800, 1, 5.0f / 6, 512.0f / 5, 512.0f / 5, 1},
      {900, 1600, 1, 0.75f, 512.0f / 3, 512.0f / 3, (2 * 512.0f / 3 + 1024) / 1300},
      {900, 2000, 1, 0.6f, 1024.0f / 3, 260, (2 * 1024.0f / 3 + 1024) / 1300},
      {800, 1000, 15.0f / 16, 1, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    FitFactors f = computeFit(c.w, c.h);
    EXPECT_NEAR(f.sx, c.sx, 1e-5);
    EXPECT_NEAR(f.sy, c.sy, 1e-5);
    EXPECT_NEAR(f.diffY, c.diffY, 1e-3);
    EXPECT_NEAR(f.diffYBtn, c.diffYBtn, 1e-3);
    EXPECT_NEAR(f.bg, c.bg, 1e-5);
  }
  // The two non-trivial stretches of the worked table.
  EXPECT_NEAR(computeFit(900, 1600).bg, 1.05f, 0.01f);
  EXPECT_NEAR(computeFit(900, 2000).bg, 1.31f, 0.01f);
}

// A refusal comes back as Options with width -1, so a test can tell it by a single field.
Options parse(std::vector<std::string> args, std::string* err = nullptr) {
  std::vector<char*> argv{const_cast<char*>("spotlight-salon")};
  for (auto& a : args) argv.push_back(a.data());
  std::string e;
  auto o = parseOptions(static_cast<int>(argv.size()), argv.data(), e);
  if (err) *err = e;
  if (o) return *o;
  Options refused;
  refused.width = -1;
  return refused;
}

TEST(Options, ParsesEveryOption) {
  Options o = parse({"--headless", "--size", "720x1280", "--seed", "42", "--script", "-",
                     "--assets", "/a", "--writable", "/w", "--no-ads", "--widget-demo"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
  EXPECT_EQ(o.seed.value_or(0), 42u);
  EXPECT_EQ(o.script.value_or(""), "-");
  EXPECT_EQ(o.assets.value_or(""), "/a");
  EXPECT_EQ(o.writable.value_or(""), "/w");
  EXPECT_TRUE(o.noAds);
  EXPECT_TRUE(o.widgetDemo);
  EXPECT_EQ(parse({}).width, 540);
  EXPECT_FALSE(parse({}).widgetDemo);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_EQ(parse({"--monkey", "1000"}).monkey.value_or(0), 1000);
  EXPECT_TRUE(parse({"--monkey", "0"}).headless);  // the monkey always plays headless
  EXPECT_FALSE(parse({}).version);
  EXPECT_EQ(versionText().rfind("spotlight-salon ", 0), 0u);
}

// The manual page lists every option of --help and every script command, so that it cannot
// fall behind the program.
TEST(Options, ManualPageListsEveryOptionAndScriptCommand) {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/dist/spotlight-salon.6");
  ASSERT_TRUE(in) << "dist/spotlight-salon.6 is missing";
  std::string man((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // roff writes a minus as \-
  auto roff = [](std::string s) {
    std::string r;
    for (char c : s) r += c == '-' ? std::string("\\-") : std::string(1, c);
    return r;
  };
  // An entry is a bold line: ".B name" or ".BI name args".
  auto listed = [&](const std::string& name) {
    return man.find("\n.B " + name + "\n") != std::string::npos ||
           man.find("\n.BI " + name + " ") != std::string::npos;
  };
  std::string usage = usageText();
  std::size_t options = 0;
  // `at` stands on the two spaces before an option, so the name starts at at + 2. With "  --size
  // WxH" at position 0, end is 8 and the name has 8 - 0 - 2 = 6 characters, "--size".
  for (std::size_t at = usage.find("  --"); at != std::string::npos;
       at = usage.find("  --", at + 1)) {
    std::size_t end = usage.find_first_of(" \n", at + 2);
    std::string option = usage.substr(at + 2, end - at - 2);
    ++options;
    EXPECT_TRUE(listed(roff(option))) << option;
  }
  // Were the help laid out differently, the loop could find nothing and still pass; this makes
  // sure it saw options.
  EXPECT_GE(options, 10u);
  for (const std::string& c : scriptCommandNames())
    EXPECT_TRUE(listed(c == "key" ? "key back" : c)) << c;
}

// The last case joins two options that are each valid alone. The message must contain the first
// argument of its case.
TEST(Options, RejectsBadArgumentsNamingThem) {
  const std::vector<std::vector<std::string>> bad = {
      {"--fullscreen"},      {"--size"},
      {"--size", "720"},     {"--size", "0x100"},
      {"--size", "12x34x5"}, {"--seed", "abc"},
      {"--seed", "-3"},      {"--script"},
      {"--writable", ""},    {"--monkey", "x"},
      {"--monkey", "-5"},    {"--monkey", "10", "--script", "a.txt"}};
  for (const auto& args : bad) {
    std::string err;
    EXPECT_EQ(parse(args, &err).width, -1) << args[0];
    EXPECT_NE(err.find(args.size() > 1 && args[0] != "--fullscreen" ? args[0] : args[0]),
              std::string::npos)
        << err;
  }
}

TEST(Script, ParsesCommandsAndComments) {
  std::string err;
  auto cmds = parseScript(
      "# a comment\nwait 2.5\nframes 3\ntap 10 20 # inline\n\n"
      "drag 1 2 3 4 5\nkey back\nhost 4\nstate\ndump\nshot a.png\nquit\n",
      err);
  ASSERT_TRUE(cmds) << err;
  ASSERT_EQ(cmds->size(), 10u);
  EXPECT_EQ((*cmds)[0].kind, ScriptCommand::Kind::Wait);
  EXPECT_FLOAT_EQ((*cmds)[0].numbers[0], 2.5f);
  EXPECT_EQ((*cmds)[2].line, 4);
  EXPECT_EQ((*cmds)[3].numbers.size(), 5u);
  EXPECT_EQ((*cmds)[8].text, "a.png");
}

TEST(Script, MalformedLinesNameTheLine) {
  const char* bad[] = {"jump 1 2",   "tap 1",          "tap 1 2 3", "wait x", "wait -1",
                       "frames 1.5", "drag 1 2 3 4 0", "key enter", "shot",   "wait nan"};
  for (const char* line : bad) {
    std::string err;
    auto cmds = parseScript(std::string("state\n") + line + "\n", err);
    EXPECT_FALSE(cmds) << line;
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
  }
}

// Each command's numbers have a range; inside it anything goes, outside it the line is
// refused instead of being converted into a number that does not fit.
TEST(Script, NumbersOutsideTheirCommandsRangeAreRefused) {
  struct Case {
    const char* line;
    bool ok;
  };
  // The two time limits agree: 1000000 seconds at 60 frames a second are 60000000 frames.
  // 3000000000 is past the largest 32-bit int and 1e39 past the largest float, while 1e-40, though
  // below the normal float range, is still a valid wait.
  const Case cases[] = {
      {"wait 1000000", true},
      {"wait 1000001", false},
      {"frames 60000000", true},
      {"frames 60000001", false},
      {"host 4", true},
      {"host -1", true},
      {"host 1e30", false},
      {"host 2.5", false},
      {"host 1e9", true},
      {"host 3000000000", false},
      {"tap 1000000 -1000000", true},
      {"tap 1e30 0", false},
      {"move 0 -1e7", false},
      {"drag 0 0 1 1 10000000", true},
      {"drag 0 0 1 1 1e30", false},
      {"drag 0 0 1e30 1 5", false},
      {"tap 1e39 0", false},
      {"wait 1e-40", true},
  };
  for (const Case& c : cases) {
    std::string err;
    auto cmds = parseScript(std::string("state\n") + c.line + "\n", err);
    EXPECT_EQ(cmds.has_value(), c.ok) << c.line << ": " << err;
    if (!c.ok) EXPECT_NE(err.find("line 2"), std::string::npos) << err;
  }
}

// The longest waits and drags the parser takes are played without queueing their frames or
// moves up front: the runner holds one command's few operations at a time.
TEST(Script, LongWaitsAndDragsAreExpandedAsTheyArePlayed) {
  engine::GameLoop::get().reset();
  std::string err;
  auto cmds = parseScript("frames 60000000\nwait 1000000\ndrag 0 0 1 1 10000000\nstate\n", err);
  ASSERT_TRUE(cmds) << err;
  ScriptRunner runner(std::move(*cmds));
  EXPECT_EQ(runner.queuedOperations(), 0u);
  // All thousand ticks fall within the first command's sixty million frames, so the queue is
  // measured in the middle of a long command.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(runner.tick());
  EXPECT_LE(runner.queuedOperations(), 8u);
}

// A drag of n moves takes n + 2 frames (down, the moves, up), a tap two, a wait round(60 s).
TEST(Script, FramesPerCommand) {
  engine::GameLoop::get().reset();
  struct Case {
    const char* script;
    int frames;
  };
  // A half-second wait gives 60 * 0.5 = 30 frames. `state` and a zero wait use none, so the
  // "frames 0" script is over at the first tick, and "key back" takes the single frame of its
  // script.
  const Case cases[] = {{"drag 0 0 10 10 7\n", 9}, {"tap 1 1\n", 2},
                        {"wait 0.5\n", 30},        {"frames 0\nstate\n", 0},
                        {"key back\nwait 0\n", 1}, {"down 1 1\nup 1 1\n", 2}};
  for (const Case& c : cases) {
    std::string err;
    auto cmds = parseScript(c.script, err);
    ASSERT_TRUE(cmds) << err;
    ScriptRunner runner(std::move(*cmds));
    int frames = 0;
    while (runner.tick()) ++frames;
    EXPECT_EQ(frames, c.frames) << c.script;
  }
}

TEST(State, LineHasEveryGlobalAndTheWholeLook) {
  resetGlobals();
  std::string s = stateLine();
  EXPECT_EQ(s.rfind("state ViewNo=1 tempNext=100 isSound=1 ", 0), 0u) << s;
  for (const char* name :
       {"isSplashScreen=1", "isFirstLevel=1", "SelectedMehndi=10", "selectedHair=3",
        "isHandMehndi=1", "isStrip=0", "onSound=0", "soundON=0", "isFullScreenAd=0", "isRewardAd=0",
        "isReward=0", "isFullAd=0", "iSx=1", "iDiffYBtn=0", "bgS=1", "AppActivityClassName="})
    EXPECT_NE(s.find(name), std::string::npos) << name;
  // The 8 skips "SetItem=" itself. Commas are counted to the end of the line, so the look must
  // stay the last list on it: 99 commas part 100 values.
  auto look = s.substr(s.find("SetItem=") + 8);
  EXPECT_EQ(std::count(look.begin(), look.end(), ','), 99);
}

}  // namespace
