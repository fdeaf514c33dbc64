/*
 * Checks the bridge in both directions: a demoClass operation must reach the installed host as one
 * method call, and the codes 1 to 4 given to checkReward must raise global flags. The fixture
 * installs a fresh recording host and headless system before each test, so calls and message boxes
 * can be read back. The directions meet in ShowRewardVideo, which chooses its host method by
 * whether code 3 has arrived, so the place of checkReward(3) within a test matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "app/globals.h"
#include "engine/shell/headless/headless_system.h"
#include "host/demoClass.h"
#include "host/desktop_host.h"
#include "host/recording_host.h"

namespace {

struct BridgeFixture : testing::Test {
  RecordingHost* host = nullptr;
  engine::HeadlessSystem* sys = nullptr;
  std::vector<std::string> boxes;
  void SetUp() override {
    resetGlobals();
    auto h = std::make_unique<RecordingHost>();
    // The raw pointer is taken before the move, since `h` is empty afterwards and the installed
    // host belongs to Host.
    host = h.get();
    Host::install(std::move(h));
    auto s = std::make_unique<engine::HeadlessSystem>();
    sys = s.get();
    sys->onMessageBox = [this](const std::string& t, const std::string& x) {
      boxes.push_back(t + "|" + x);
    };
    engine::System::install(std::move(s));
  }
};

TEST_F(BridgeFixture, OperationsCallTheirHostMethods) {
  struct Case {
    std::function<void()> op;
    const char* method;
    std::optional<std::string> arg;
  };
  const Case cases[] = {
      {demoClass::ShowBannerAd, "showBanner", std::nullopt},
      {demoClass::HideBannerAd, "hideBanner", std::nullopt},
      {demoClass::ShowRectBannerAd, "showRectBanner", std::nullopt},
      {demoClass::HideRectBannerAd, "hideRectBanner", std::nullopt},
      {demoClass::ShowFullScreenAd, "showInterstitialAd", std::nullopt},
      {[] { demoClass::SaveImageToJNI("Superstar.png"); }, "saveToGallery", "Superstar.png"},
      {[] { demoClass::ShareImageToJNI("Superstar.png"); }, "ShareTo", "Superstar.png"},
      // The placement text stays on the game's side.
      {[] { demoClass::ShowRewardVideo("RewardAd"); }, "loadAds", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    host->clear();
    c.op();
    ASSERT_EQ(host->calls().size(), 1u);
    EXPECT_EQ(host->calls()[0].method, c.method);
    EXPECT_EQ(host->calls()[0].arg, c.arg);
  }
  // Up to here no reward video was ready, so the last row of the table got loadAds; after code 3
  // the same call becomes showRewardedAd.
  checkReward(3);
  host->clear();
  demoClass::ShowRewardVideo("RewardAd");
  ASSERT_EQ(host->calls().size(), 1u);
  EXPECT_EQ(host->calls()[0].method, "showRewardedAd");
  EXPECT_FALSE(host->calls()[0].arg.has_value());
}

TEST_F(BridgeFixture, RewardVideoWhenReadyAndMessageWhenNot) {
  demoClass::ShowRewardVideo("RewardAd");
  ASSERT_EQ(host->calls().size(), 1u);
  EXPECT_EQ(host->calls()[0].method, "loadAds");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Alert|The rewarding ads is not avaliable, Please Check your internet connection & try "
            "again.");
  checkReward(3);
  host->clear();
  demoClass::ShowRewardVideo("RewardAd");
  demoClass::ShowRewardVideo("RewardAd");
  EXPECT_EQ(host->count("showRewardedAd"), 2);  // the flag is never cleared by the bridge
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(BridgeFixture, CheckRewardSetsOneFlagPerCode) {
  checkReward(0);
  checkReward(5);
  checkReward(-1);
  EXPECT_FALSE(isStrip || isFullScreenAd || isRewardAd || isReward);
  checkReward(1);
  EXPECT_TRUE(isStrip);
  checkReward(2);
  EXPECT_TRUE(isFullScreenAd);
  checkReward(4);
  EXPECT_TRUE(isReward);
  // Code 3 was never sent, so its flag must still be down although its neighbours 2 and 4 were.
  EXPECT_FALSE(isRewardAd);
}

TEST(DesktopHostNames, OnlyBareFileNamesAreAccepted) {
  EXPECT_TRUE(isBareFileName("Superstar.png"));
  // "." and ".." hold no slash but name folders, so looking for slashes alone would not refuse
  // them.
  for (const char* bad : {"", ".", "..", "../x.png", "/etc/passwd", "a/b.png"})
    EXPECT_FALSE(isBareFileName(bad)) << bad;
}

}  // namespace
