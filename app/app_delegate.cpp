/*
 * Starts the game and passes the platform's background and foreground events on to the loop and
 * the audio. At launch the surface's pixel size goes through applyFit into the fit globals, which
 * Loading::init reads while the first scene is built, so running that scene has to come last.
 */
#include "app/app_delegate.h"

#include "app/Loading.h"
#include "app/globals.h"
#include "engine/audio/audio.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"

using namespace engine;

const char* const kSearchFolders[14] = {
    "Resources",         "Common",      "BackSpaView", "CarRepairView", "CleaningView",
    "ContestDecoration", "ContestView", "DressupView", "FaceSpaView",   "HairDesignView",
    "MainScreen",        "MakeupView",  "MehndiView",  "WahingView"};

bool AppDelegate::applicationDidFinishLaunching() {
  GameLoop& loop = GameLoop::get();
  // Before the design size is set, the window size is the surface's size in pixels.
  Size win = loop.getWinSize();
  applyFit(win.width, win.height);

  loop.setAnimationInterval(1.0 / 60.0);
  loop.setDesignResolutionSize(768, 1024);

  for (const char* folder : kSearchFolders) Files::get().addSearchPath(folder);

  for (int i = 1; i <= 17; ++i) SetItem[i] = 1;
  for (int i = 21; i <= 24; ++i) SetItem[i] = 1;
  isHandMehndi = true;

  loop.runWithScene(Loading::createScene());
  return true;
}

// Whatever is paused here is resumed in applicationWillEnterForeground, so the two must change
// together.
void AppDelegate::applicationDidEnterBackground() {
  GameLoop::get().pause();
  AudioEngine::get().pauseBackgroundMusic();
  AudioEngine::get().pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
  GameLoop::get().resume();
  AudioEngine::get().resumeBackgroundMusic();
  AudioEngine::get().resumeAllEffects();
}
