#pragma once
// The game's only way out to the host: one static method per host operation.
#include <string>

class demoClass {
 public:
  static void ShowBannerAd();
  static void HideBannerAd();
  static void ShowRectBannerAd();
  static void HideRectBannerAd();
  static void ShowFullScreenAd();
  /// Shows a rewarded video when one is ready; otherwise asks the host to load one and tells
  /// the player. The placement text stays on our side.
  static void ShowRewardVideo(std::string placement);
  static void SaveImageToJNI(std::string file);
  static void ShareImageToJNI(std::string file);
};

/// The host's only way in: stores the flag for a news code; other codes are ignored.
extern "C" void checkReward(int code);
