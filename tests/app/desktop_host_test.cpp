/*
 * Drives DesktopHost by method name, as the game reaches its host, and reads the outcome from the
 * global flags, the overlay's pixels, the pictures folder and the recorded system calls. Before
 * each test the fixture resets the globals, moves the home folder into the harness's writable
 * folder and runs an empty scene, so that advancing the harness can carry the ad countdowns
 * forward. A click returns true while an ad card takes it and false once none is open, which is
 * how the tests tell whether a card is showing.
 */
#include "host/desktop_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/globals.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/testing/harness.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct DesktopHostFixture : testing::Test {
  Harness h;
  std::string home;
  std::string oldHome;
  void SetUp() override {
    resetGlobals();
    home = h.writablePath() + "/home";
    fs::create_directories(home);
    if (const char* hm = std::getenv("HOME")) oldHome = hm;
    // The pictures folder comes from the user's settings: point them at a scratch home.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    RefPtr<Scene> s = Scene::create();
    h.run(s);
  }
  void TearDown() override {
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void call(DesktopHost& host, const std::string& m, std::optional<std::string> arg = {}) {
    host.callStatic(AppActivityClassName, m, arg);
  }
};

TEST_F(DesktopHostFixture, StartReportsARewardedVideo) {
  DesktopHost host(false);
  host.start();
  EXPECT_TRUE(isRewardAd);
}

TEST_F(DesktopHostFixture, RewardedVideoGrantsAfterItsCountdown) {
  DesktopHost host(false);
  call(host, "showRewardedAd");
  EXPECT_TRUE(host.click(10, 10));  // the card cannot be skipped
  // Steps of 4.9 and 0.2 seconds go from just before to just past the five-second mark, so the
  // reward must come from the countdown and not from the click above.
  h.advance(4.9f);
  EXPECT_FALSE(isReward);
  h.advance(0.2f);
  EXPECT_TRUE(isReward);
  EXPECT_FALSE(host.click(10, 10));  // closed
}

TEST_F(DesktopHostFixture, NoAdsGrantsAtOnceAndShowsNothing) {
  DesktopHost host(true);
  call(host, "showRewardedAd");
  EXPECT_TRUE(isReward);
  call(host, "showInterstitialAd");
  EXPECT_FALSE(host.click(10, 10));
}

TEST_F(DesktopHostFixture, InterstitialClosesOnAClickOrAfterThreeSeconds) {
  DesktopHost host(false);
  call(host, "showInterstitialAd");
  EXPECT_TRUE(host.click(5, 5));
  EXPECT_FALSE(host.click(5, 5));
  call(host, "showInterstitialAd");
  // The second card gets no click, so only the time can close it.
  h.advance(3.05f);
  EXPECT_FALSE(host.click(5, 5));
}

TEST_F(DesktopHostFixture, OverlayDrawsMarkedBannersOverTheFrame) {
  DesktopHost host(false);
  Frame f;
  f.resize(384, 512);
  host.drawOverlay(f);
  EXPECT_EQ(f.at(190, 500)[3], 0);  // nothing shown yet
  call(host, "showBanner");
  host.drawOverlay(f);
  EXPECT_GT(f.at(10, 505)[3], 200);  // the strip along the bottom edge
  call(host, "hideBanner");
  call(host, "someMethodThePhoneHas");  // unknown names do nothing
  // The overlay is drawn onto whatever the frame holds, and `f` still has the strip, so hiding is
  // checked on a fresh frame.
  Frame g;
  g.resize(384, 512);
  host.drawOverlay(g);
  EXPECT_EQ(g.at(10, 505)[3], 0);
}

TEST_F(DesktopHostFixture, SaveToGalleryCopiesIntoThePicturesFolder) {
  DesktopHost host(false);
  {
    // The inner block closes the stream, so the bytes are written out before the host copies the
    // file.
    std::ofstream out(Files::get().getWritablePath() + "/Superstar.png", std::ios::binary);
    out << "picture bytes";
  }
  // A copy an earlier run was killed in the middle of (its process is long gone).
  fs::path dir = DesktopHost::galleryFolder();
  fs::create_directories(dir);
  std::ofstream(dir / "Superstar-20260101-000000.png.tmp999999999") << "half a pic";
  call(host, "saveToGallery", std::string("Superstar.png"));
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  // The leftover has the extension .tmp999999999, so it would fail the checks below if the host
  // had not removed it.
  int found = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    EXPECT_EQ(e.path().filename().string().rfind("Superstar-", 0), 0u);
    EXPECT_EQ(e.path().extension(), ".png");  // no temporary file stays behind
    std::ifstream in(e.path(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "picture bytes");
    ++found;
  }
  EXPECT_EQ(found, 1);
}

TEST_F(DesktopHostFixture, FileNamesWithFoldersAreRefused) {
  DesktopHost host(false);
  for (const char* bad : {"../secret.png", "/etc/passwd", "a/b.png"}) {
    call(host, "saveToGallery", std::string(bad));
    call(host, "ShareTo", std::string(bad));
  }
  EXPECT_TRUE(h.system().recorded(SystemCall::Kind::OpenFile).empty());
  // A refused name must not even create the folder.
  EXPECT_FALSE(fs::exists(DesktopHost::galleryFolder()));
}

TEST_F(DesktopHostFixture, ShareOpensThePictureFromTheWritableFolder) {
  DesktopHost host(false);
  // No picture is written here: what counts is the path handed to the system.
  call(host, "ShareTo", std::string("Superstar.png"));
  auto opened = h.system().recorded(SystemCall::Kind::OpenFile);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], Files::get().getWritablePath() + "/Superstar.png");
}

}  // namespace
