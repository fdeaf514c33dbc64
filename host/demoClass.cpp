/*
 * Each game request becomes a method name, with at most one text argument, passed to whichever
 * Host is installed. Answers do not come back as return values: the host reports them through
 * checkReward, which only raises global flags.
 */
#include "host/demoClass.h"

#include "app/globals.h"
#include "engine/platform/system.h"
#include "host/host.h"

namespace {
void call(const char* method) {
  Host::get().callStatic(AppActivityClassName, method, std::nullopt);
}
void call(const char* method, const std::string& arg) {
  Host::get().callStatic(AppActivityClassName, method, arg);
}
}  // namespace

void demoClass::ShowBannerAd() { call("showBanner"); }
void demoClass::HideBannerAd() { call("hideBanner"); }
void demoClass::ShowRectBannerAd() { call("showRectBanner"); }
void demoClass::HideRectBannerAd() { call("hideRectBanner"); }
void demoClass::ShowFullScreenAd() { call("showInterstitialAd"); }

void demoClass::ShowRewardVideo(std::string placement) {
  (void)placement;
  // checkReward(3) raises this flag. Starting the video is not the grant, which arrives separately
  // as code 4 and raises isReward.
  if (isRewardAd) {
    call("showRewardedAd");
    return;
  }
  call("loadAds");
  engine::System::get().messageBox(
      "Alert",
      "The rewarding ads is not avaliable, Please Check your internet connection & try again.");
}

void demoClass::SaveImageToJNI(std::string file) { call("saveToGallery", file); }
void demoClass::ShareImageToJNI(std::string file) { call("ShareTo", file); }

extern "C" void checkReward(int code) {
  // A rewarded video uses two of these codes: 3 says one is ready, 4 says the player has earned
  // the reward.
  switch (code) {
    case 1:
      isStrip = true;
      break;
    case 2:
      isFullScreenAd = true;
      break;
    case 3:
      isRewardAd = true;
      break;
    case 4:
      isReward = true;
      break;
    default:
      break;
  }
}
