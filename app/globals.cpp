/*
 * Holds the variables the scenes share and works out how the 768 by 1024 design area fits a
 * surface. computeFit only calculates, applyFit copies its result into the globals, and
 * resetGlobals puts back the starting values for another launch in the same process.
 */
#include "app/globals.h"

#include <algorithm>

float iSx = 1.0f;
float iSy = 1.0f;
float iDiffY = 0.0f;
float iDiffYBtn = 0.0f;
float bgS = 1.0f;

bool isSound = true;
bool isSplashScreen = true;
bool isFirstLevel = true;
int ViewNo = 1;
int SelectedMehndi = 10;
int tempNext = 100;
int selectedHair = 3;
bool isHandMehndi = true;
// The default look: item 1 of every make-up (1-10), dress-up (11-17) and stage (21-24)
// category.
int SetItem[100] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1};
int onSound = 0;
bool soundON = false;
bool isFullAd = false;
std::string AppActivityClassName = "spotlight-salon/desktop";

std::atomic<bool> isStrip{false};
std::atomic<bool> isFullScreenAd{false};
std::atomic<bool> isRewardAd{false};
std::atomic<bool> isReward{false};

FitFactors computeFit(float w, float h) {
  FitFactors f{1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  f.sx = (768.0f * h) / (1024.0f * w);
  if (f.sx > 1.0f) {
    // Taller than 3:4: shrink vertically instead and show extra height above and below.
    f.sy = 1.0f / f.sx;
    f.sx = 1.0f;
  }
  // A 1080 by 1920 surface gives sx 1.333, so sy becomes 0.75 and diffY 1024 * 0.333 / 2, about
  // 171; the visible height of 1365 then makes bg 1.05.
  f.diffY = 1024.0f * (1.0f / f.sy - 1.0f) * 0.5f;
  f.diffYBtn = std::min(f.diffY, 260.0f);
  if (2.0f * f.diffY + 1024.0f > 1300.0f) f.bg = (2.0f * f.diffY + 1024.0f) / 1300.0f;
  return f;
}

// These values repeat the initialisers above and must change with them; AppActivityClassName is
// left alone.
void resetGlobals() {
  iSx = iSy = bgS = 1.0f;
  iDiffY = iDiffYBtn = 0.0f;
  isSound = true;
  isSplashScreen = true;
  isFirstLevel = true;
  ViewNo = 1;
  SelectedMehndi = 10;
  tempNext = 100;
  selectedHair = 3;
  isHandMehndi = true;
  std::fill(std::begin(SetItem), std::end(SetItem), 0);
  std::fill(SetItem + 1, SetItem + 18, 1);
  std::fill(SetItem + 21, SetItem + 25, 1);
  onSound = 0;
  soundON = false;
  isFullAd = false;
  isStrip = false;
  isFullScreenAd = false;
  isRewardAd = false;
  isReward = false;
}

void applyFit(float w, float h) {
  FitFactors fit = computeFit(w, h);
  iSx = fit.sx;
  iSy = fit.sy;
  iDiffY = fit.diffY;
  iDiffYBtn = fit.diffYBtn;
  bgS = fit.bg;
}
