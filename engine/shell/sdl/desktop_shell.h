#pragma once
/// The desktop shell: an SDL window that runs the game loop, presents its frames and turns
/// the mouse and keyboard into the game's touches and keys.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/math.h"
#include "engine/render/renderer.h"
#include "engine/shell/shell_input.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace engine {

class AudioEngine;

/// How the window opens.
struct ShellOptions {
  /// The frame's size in pixels; the window opens at this size and may be resized, the
  /// frame keeps it and is stretched over the window.
  int width = 540, height = 960;
  std::string title = "Spotlight Salon";
  /// Open the sound device and install the SDL audio backend (else the silent one stays).
  bool sound = true;
  /// Install the desktop System (xdg-open, SDL message boxes).
  bool desktopSystem = true;
  /// Wait for the frame interval between frames (tests may run frames back to back).
  bool paced = true;
};

/// One window running the GameLoop. open() sets the loop's frame size to the frame's, so
/// the game's start-up code that follows sees the surface size. Closing the shell closes
/// the sound device it opened (the silent backend takes over).
class DesktopShell {
 public:
  /// Opens the window; nullptr after one line on standard error when there is no display.
  static std::unique_ptr<DesktopShell> open(const ShellOptions& options = {});
  ~DesktopShell();
  DesktopShell(const DesktopShell&) = delete;
  DesktopShell& operator=(const DesktopShell&) = delete;

  /// Runs frames until the game ends (window closed or GameLoop::end()).
  void run();
  /// One frame: window events, the game's frame, drawing, presenting and pacing.
  /// Returns false once the game has ended.
  bool runFrame();

  /// The frame's size in pixels (fixed for the whole run).
  Size frameSize() const {
    return {static_cast<float>(frame_.width), static_cast<float>(frame_.height)};
  }
  /// The last frame drawn (premultiplied RGBA8).
  const Frame& frame() const { return frame_; }
  bool inBackground() const { return background_.inBackground(); }
  SDL_Window* window() const { return window_; }

  /// Going to the background (window minimised or unfocused). Defaults to pausing the loop,
  /// then the music, then every effect.
  std::function<void()> onBackground = defaultBackground;
  /// Coming back to the foreground. Defaults to resuming the loop, the music, the effects.
  std::function<void()> onForeground = defaultForeground;
  /// Called at the start of every frame, before the loop's step (scripts inject input here).
  std::function<void()> onFrame;
  /// Draws over the scene, into the frame, before it is presented (banners, cards).
  std::function<void(Frame&)> overlay;
  /// Asked first about a mouse press at a frame pixel; true when the overlay took it (then
  /// the press and its drag never reach the game).
  std::function<bool(int x, int y)> overlayClick;
  /// Told of every press of the player's own (a left mouse button or a key going down),
  /// before the overlay or the game sees it: a self-playing demo hands over here.
  std::function<void()> onPlayerInput;

  static void defaultBackground();
  static void defaultForeground();

 private:
  DesktopShell() = default;
  void handleEvent(const SDL_Event& e);
  void windowChange(WindowChange c);
  void inject(const std::optional<FingerEvent>& e);
  Vec2 toFrame(int x, int y) const;
  bool makeTexture();
  void present();
  void pace();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Renderer renderer_;
  Frame frame_;
  MouseFinger finger_;
  BackgroundState background_;
  bool paced_ = true;
  AudioEngine* installedAudio_ = nullptr;  // the backend open() installed, if any
  uint64_t nextFrame_ = 0;
};

}  // namespace engine
