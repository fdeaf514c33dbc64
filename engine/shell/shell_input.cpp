/*
 * Turns window points, mouse actions and window changes into frame pixels, touch events and
 * background transitions. A shell converts a point first, feeds it to the finger and injects
 * whatever event comes back; an empty result means there is nothing to inject. Transitions tell
 * the shell when to run its pause and resume handlers, by default the two functions at the end.
 */
#include "engine/shell/shell_input.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/loop/game_loop.h"

namespace engine {

Vec2 windowToFrame(Vec2 window, Size windowSize, Size frameSize) {
  // A window without area would make the divisions below divide by zero.
  if (windowSize.width <= 0 || windowSize.height <= 0) return {0, 0};
  float x = window.x * frameSize.width / windowSize.width;
  float y = window.y * frameSize.height / windowSize.height;
  // The upper bound is inclusive: in a frame 540 wide, x can be exactly 540, one past the last
  // pixel column.
  return {std::clamp(x, 0.0f, frameSize.width), std::clamp(y, 0.0f, frameSize.height)};
}

bool isVisibleVideoDriver(const std::string& current, const std::string& asked) {
  if (current != "offscreen" && current != "dummy") return !current.empty();
  // SDL_VIDEODRIVER may list several drivers separated by commas.
  size_t start = 0;
  // Compares whole names: with "x11,dummy" the passes test "x11" at 0, then "dummy" at 4.
  while (start <= asked.size()) {
    size_t end = asked.find(',', start);
    if (end == std::string::npos) end = asked.size();
    if (asked.compare(start, end - start, current) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::optional<FingerEvent> MouseFinger::press(Vec2 pixel) {
  // A second press while held gives nothing, so each Began is closed by Ended or Cancelled before
  // the next.
  if (down_) return std::nullopt;
  down_ = true;
  last_ = pixel;
  return FingerEvent{TouchPhase::Began, pixel};
}

std::optional<FingerEvent> MouseFinger::move(Vec2 pixel, bool buttonHeld) {
  if (!down_) return std::nullopt;
  if (!buttonHeld) return cancel();
  last_ = pixel;
  return FingerEvent{TouchPhase::Moved, pixel};
}

std::optional<FingerEvent> MouseFinger::release(Vec2 pixel) {
  if (!down_) return std::nullopt;
  down_ = false;
  last_ = pixel;
  return FingerEvent{TouchPhase::Ended, pixel};
}

std::optional<FingerEvent> MouseFinger::cancel() {
  if (!down_) return std::nullopt;
  down_ = false;
  return FingerEvent{TouchPhase::Cancelled, last_};
}

BackgroundState::Transition BackgroundState::apply(WindowChange c) {
  switch (c) {
    case WindowChange::FocusLost:
      unfocused_ = true;
      break;
    case WindowChange::FocusGained:
      unfocused_ = false;
      break;
    case WindowChange::Minimized:
      minimized_ = true;
      break;
    case WindowChange::Restored:
      minimized_ = false;
      break;
    case WindowChange::Hidden:
      hidden_ = true;
      break;
    case WindowChange::Shown:
      hidden_ = false;
      break;
    case WindowChange::AppBackground:
      appAway_ = true;
      break;
    case WindowChange::AppForeground:
      appAway_ = false;
      break;
  }
  // The reasons overlap: losing focus and then minimising gives one ToBackground, and ToForeground
  // comes only once both are undone.
  bool now = unfocused_ || minimized_ || hidden_ || appAway_;
  if (now == background_) return Transition::None;
  background_ = now;
  return now ? Transition::ToBackground : Transition::ToForeground;
}

void pauseGameAndSound() {
  GameLoop::get().pause();
  AudioEngine::get().pauseBackgroundMusic();
  AudioEngine::get().pauseAllEffects();
}

void resumeGameAndSound() {
  GameLoop::get().resume();
  AudioEngine::get().resumeBackgroundMusic();
  AudioEngine::get().resumeAllEffects();
}

}  // namespace engine
