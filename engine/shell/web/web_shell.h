#pragma once
/// The browser shell: runs the game loop on the page's animation frames, presents each frame
/// on the page's canvas and turns pointer, touch and key events into the game's touches and
/// keys (the mouse is the finger; Escape and the browser's back are the back key). A page
/// that is hidden sends the game to the background; shown again, it comes back.
#include <functional>
#include <memory>

#include "engine/base/math.h"
#include "engine/shell/shell_input.h"
#include "engine/render/renderer.h"

namespace engine {

/// How the shell starts.
struct WebShellOptions {
  /// The frame's size in pixels; the canvas gets it and the page stretches it over the
  /// browser window, like the exact fit the game itself uses.
  int width = 540, height = 960;
  /// Install the Web Audio backend (else the silent one stays).
  bool sound = true;
};

/// The one shell of the page. open() sets the loop's frame size to the frame's, so the
/// game's start-up code that follows sees the surface size; start() returns at once and the
/// page's animation frames run the game from then on.
class WebShell {
 public:
  static std::unique_ptr<WebShell> open(const WebShellOptions& options = {});
  ~WebShell();
  WebShell(const WebShell&) = delete;
  WebShell& operator=(const WebShell&) = delete;

  /// Hands the loop to the page's animation frames.
  void start();
  /// One animation frame `now` milliseconds into the page's life: as many game frames as
  /// the time since the last one holds (a few at most), then drawing and presenting.
  void animationFrame(double now);

  Size frameSize() const {
    return {static_cast<float>(frame_.width), static_cast<float>(frame_.height)};
  }
  const Frame& frame() const { return frame_; }
  bool inBackground() const { return background_.inBackground(); }

  /// Going to the background (the page hidden). Defaults to pausing the loop and the sound.
  std::function<void()> onBackground;
  /// Coming back (the page shown). Defaults to resuming the loop and the sound.
  std::function<void()> onForeground;
  /// Called before every game frame (scripts inject input here).
  std::function<void()> onFrame;
  /// Draws over the scene, into the frame, before it is presented (banners, cards).
  std::function<void(Frame&)> overlay;
  /// Asked first about a press at a frame pixel; true when the overlay took it.
  std::function<bool(int x, int y)> overlayClick;
  /// Told of every press of the player's own (a button, a touch or a key going down), before
  /// the overlay or the game sees it: a self-playing demo hands over here.
  std::function<void()> onPlayerInput;

  // Entry points of the page's event handlers (public for the C callbacks).
  void pointer(TouchPhase phase, int id, double clientX, double clientY);
  void mouse(int kind, double clientX, double clientY, bool buttonHeld);
  void key(bool pressed, const char* domKey, bool repeat);
  void visibility(bool hidden);

 private:
  WebShell() = default;
  Vec2 toFrame(double clientX, double clientY) const;
  void inject(const std::optional<FingerEvent>& e);
  void gameFrame();

  Renderer renderer_;
  Frame frame_;
  MouseFinger finger_;
  BackgroundState background_;
  double last_ = -1, owed_ = 0;  // milliseconds
  bool overlayHasMouse_ = false;
};

/// The game's key for a DOM key name ("Escape", "Enter", " ", "ArrowLeft", ...).
KeyCode mapDomKey(const char* domKey);

}  // namespace engine
