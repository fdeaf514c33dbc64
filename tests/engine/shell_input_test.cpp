// The desktop shell's input rules without a window.
#include "engine/shell/shell_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace engine;

// The expected points scale each axis by itself, frame size over window size, and are then held
// inside the frame. In the reshaped window 300 * 540 / 600 gives 270 and 100 * 960 / 200 gives
// 480. The upper limit is the frame size itself, 960 and not 959, so a result may lie one past the
// last pixel. A window of zero size must give the origin instead of dividing by zero.
TEST(ShellInput, WindowPointsMapToFramePixels) {
  struct Case {
    Vec2 window;
    Size windowSize, frameSize;
    Vec2 expected;
  } cases[] = {
      {{100, 200}, {540, 960}, {540, 960}, {100, 200}},    // window as opened
      {{540, 960}, {1080, 1920}, {540, 960}, {270, 480}},  // enlarged window
      {{300, 100}, {600, 200}, {540, 960}, {270, 480}},    // reshaped window: axes apart
      {{-40, 1000}, {540, 960}, {540, 960}, {0, 960}},     // dragged off the window
      {{700, -5}, {540, 960}, {540, 960}, {540, 0}},
      {{10, 10}, {0, 0}, {540, 960}, {0, 0}},  // window without area
  };
  for (const auto& c : cases) {
    Vec2 p = windowToFrame(c.window, c.windowSize, c.frameSize);
    // The window point is printed because all rows share this one assertion.
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.window.x << "," << c.window.y;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.window.x << "," << c.window.y;
  }
}

// Several SDL keys may share one game key, as Return and the keypad's Enter do. A key without a
// meaning of its own still comes out as Other instead of being dropped, and Backspace is such a
// key, not Back.
TEST(ShellInput, KeysMapToGameKeys) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode game;
  } cases[] = {
      {SDLK_ESCAPE, KeyCode::Back},     {SDLK_AC_BACK, KeyCode::Back},
      {SDLK_RETURN, KeyCode::Enter},    {SDLK_KP_ENTER, KeyCode::Enter},
      {SDLK_SPACE, KeyCode::Space},     {SDLK_LEFT, KeyCode::Left},
      {SDLK_RIGHT, KeyCode::Right},     {SDLK_UP, KeyCode::Up},
      {SDLK_DOWN, KeyCode::Down},       {SDLK_a, KeyCode::Other},
      {SDLK_BACKSPACE, KeyCode::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(mapSdlKey(c.sdl), c.game) << SDL_GetKeyName(c.sdl);
}

// Each call answers with a touch event or with something that tests false, so a caller can pass on
// just what it gets. The checks run in order on one finger and depend on the state the earlier
// ones left.
TEST(ShellInput, MouseIsOneFinger) {
  MouseFinger f;
  // The second argument of move tells whether the button is held.
  EXPECT_FALSE(f.move({5, 5}, false)) << "hovering is no touch";
  EXPECT_FALSE(f.release({5, 5})) << "a release without a press is no touch";
  EXPECT_FALSE(f.cancel());

  auto began = f.press({10, 20});
  ASSERT_TRUE(began);
  EXPECT_EQ(began->phase, TouchPhase::Began);
  // The refused press leaves the first touch alive: the move after it still reports Moved.
  EXPECT_FALSE(f.press({11, 21})) << "one finger only";
  auto moved = f.move({30, 40}, true);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->phase, TouchPhase::Moved);
  EXPECT_EQ(moved->pixel, Vec2(30, 40));
  auto ended = f.release({31, 41});
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->phase, TouchPhase::Ended);
  EXPECT_EQ(ended->pixel, Vec2(31, 41));
  EXPECT_FALSE(f.isDown());
}

// A move without the button held, while the finger is down, means that the release was never
// delivered. The touch then ends as Cancelled at the last point it was known to hold, (3, 4), not
// at (50, 60) where the pointer turned up.
TEST(ShellInput, LostReleaseOrLostWindowCancelsAtTheLastPoint) {
  MouseFinger lostRelease;
  lostRelease.press({1, 2});
  lostRelease.move({3, 4}, true);
  auto c = lostRelease.move({50, 60}, false);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->phase, TouchPhase::Cancelled);
  EXPECT_EQ(c->pixel, Vec2(3, 4));
  // The cancel has lifted the finger already, so a late release must not end the touch twice.
  EXPECT_FALSE(lostRelease.release({50, 60}));

  MouseFinger lostWindow;
  lostWindow.press({7, 8});
  auto d = lostWindow.cancel();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->phase, TouchPhase::Cancelled);
  EXPECT_EQ(d->pixel, Vec2(7, 8));
  EXPECT_TRUE(lostWindow.press({9, 9})) << "the next press begins a new touch";
}

// Lost focus, minimising, hiding and the system's own signal are separate reasons for being in the
// background. A transition is reported only when the first reason appears or the last one goes: in
// the first run Restored yields None because the focus is still missing. The reasons are not
// counted, so one FocusGained makes up for two FocusLost.
TEST(ShellInput, BackgroundFollowsFocusMinimisingAndTheSystem) {
  using W = WindowChange;
  using T = BackgroundState::Transition;
  struct Step {
    W change;
    T expected;
  };
  const std::vector<std::vector<Step>> runs = {
      // Minimising: the window loses focus, then is minimised; restoring gives both back.
      {{W::FocusLost, T::ToBackground},
       {W::Minimized, T::None},
       {W::Restored, T::None},
       {W::FocusGained, T::ToForeground}},
      // Another window takes the focus and gives it back.
      {{W::FocusLost, T::ToBackground},
       {W::FocusLost, T::None},
       {W::FocusGained, T::ToForeground},
       {W::FocusGained, T::None}},
      // Minimised without a focus event; restored.
      {{W::Minimized, T::ToBackground}, {W::Restored, T::ToForeground}},
      // Hidden, and the system sending the application away and back.
      {{W::Hidden, T::ToBackground},
       {W::AppBackground, T::None},
       {W::Shown, T::None},
       {W::AppForeground, T::ToForeground}},
      // Showing at start-up changes nothing.
      {{W::Shown, T::None}, {W::FocusGained, T::None}, {W::Restored, T::None}},
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    // Each run needs a fresh state, which starts in the foreground.
    BackgroundState s;
    EXPECT_FALSE(s.inBackground());
    for (size_t i = 0; i < runs[r].size(); ++i)
      EXPECT_EQ(s.apply(runs[r][i].change), runs[r][i].expected) << "run " << r << " step " << i;
    EXPECT_FALSE(s.inBackground()) << "run " << r;
  }
}

// The second string is a comma-separated list of drivers, and an invisible driver passes only if a
// whole entry names it: "x11,offscreen" admits offscreen, "offscreenx" does not. An empty current
// driver never counts as visible in these rows.
TEST(ShellInput, InvisibleVideoDriversCountOnlyWhenAskedFor) {
  struct Case {
    const char* current;
    const char* asked;
    bool visible;
  } cases[] = {
      {"x11", "", true},
      {"wayland", "", true},
      {"KMSDRM", "KMSDRM", true},
      {"offscreen", "", false},
      {"dummy", "", false},
      {"dummy", "dummy", true},
      {"offscreen", "x11,offscreen", true},
      {"offscreen", "offscreenx", false},
      {"", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isVisibleVideoDriver(c.current, c.asked), c.visible) << c.current << " / " << c.asked;
}
