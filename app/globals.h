#pragma once
// The game-wide state: fit factors, progress, the look record and the host's flags.
// Plain globals on the game thread; the host's reward flags are atomics because the host
// may report from another thread.
#include <atomic>
#include <string>

// Fit factors, computed once at start-up.
extern float iSx;
extern float iSy;
extern float iDiffY;
extern float iDiffYBtn;
extern float bgS;

extern bool isSound;
extern bool isSplashScreen;
extern bool isFirstLevel;
extern int ViewNo;
extern int SelectedMehndi;
extern int tempNext;
extern int selectedHair;
extern bool isHandMehndi;
extern int SetItem[100];
extern int onSound;
extern bool soundON;
extern bool isFullAd;
extern std::string AppActivityClassName;

// Written by the host's reward callback, read in the game's frames.
extern std::atomic<bool> isStrip;
extern std::atomic<bool> isFullScreenAd;
extern std::atomic<bool> isRewardAd;
extern std::atomic<bool> isReward;

/// The fit factors for a drawing surface of w x h pixels.
struct FitFactors {
  float sx, sy, diffY, diffYBtn, bg;
};
FitFactors computeFit(float w, float h);
/// Stores the fit for a w x h surface in iSx, iSy, iDiffY, iDiffYBtn and bgS.
void applyFit(float w, float h);

/// Puts every global back to its start value (a new run of the game).
void resetGlobals();
