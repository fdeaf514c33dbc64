#pragma once
/// The desktop shell's input rules, free of any window: mouse to finger, keys, background.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/math.h"
#include "engine/input/listeners.h"
#include "engine/input/touch.h"

namespace engine {

/// A window point (in the window's own units) to the frame's pixels. The presented frame
/// is stretched over the whole window, so each axis scales on its own; points outside the
/// window (the mouse is captured while a button is held) are held at the frame's edge.
Vec2 windowToFrame(Vec2 window, Size windowSize, Size frameSize);

/// The game's key for an SDL key symbol: Escape and the phone's back key are Back.
KeyCode mapSdlKey(int32_t sdlKey);

/// Whether the video driver SDL settled on shows anything. SDL falls back to drivers that
/// draw nowhere ("offscreen", "dummy") when there is no screen; those count only when the
/// user asked for them (`asked` is SDL_VIDEODRIVER's value, "" when unset).
bool isVisibleVideoDriver(const std::string& current, const std::string& asked);

/// A touch event the mouse produced, at a frame pixel.
struct FingerEvent {
  TouchPhase phase;
  Vec2 pixel;
};

/// The left mouse button as one finger: press begins, moves while held move, release ends.
/// Moves with no button give nothing.
class MouseFinger {
 public:
  std::optional<FingerEvent> press(Vec2 pixel);
  /// A move; `buttonHeld` says whether the button is still down. A held finger whose button
  /// went up unseen (the release landed in another window) is cancelled.
  std::optional<FingerEvent> move(Vec2 pixel, bool buttonHeld);
  std::optional<FingerEvent> release(Vec2 pixel);
  /// Cancels a held finger at its last point (the window lost the mouse or went away).
  std::optional<FingerEvent> cancel();
  bool isDown() const { return down_; }

 private:
  bool down_ = false;
  Vec2 last_;
};

/// What the window manager told us about the window or the application.
enum class WindowChange {
  FocusLost,
  FocusGained,
  Minimized,
  Restored,
  Hidden,
  Shown,
  AppBackground,
  AppForeground
};

/// Whether the game is in the background: the window is minimised, hidden or unfocused,
/// or the system sent the application away. Starts in the foreground.
class BackgroundState {
 public:
  enum class Transition { None, ToBackground, ToForeground };
  /// Applies a change; says whether the game just left or came back to the foreground.
  Transition apply(WindowChange c);
  bool inBackground() const { return background_; }

 private:
  bool unfocused_ = false, minimized_ = false, hidden_ = false, appAway_ = false;
  bool background_ = false;
};

/// What a shell does by default when the game goes to the background: pauses the loop, then
/// the music, then every effect.
void pauseGameAndSound();
/// Coming back: resumes the loop, the music and the effects.
void resumeGameAndSound();

}  // namespace engine
