#pragma once
/// The desktop System: links and files open through xdg-open, message boxes through SDL.
#include <functional>
#include <string>

#include "engine/platform/system.h"

struct SDL_Window;

namespace engine {

/// Starts `xdg-open` with an argument vector (never a shell) and shows SDL message boxes.
/// SDL's message box blocks until it is closed (a desktop dialog cannot run beside the
/// game's frames); the game's frames simply resume afterwards.
class SdlSystem : public System {
 public:
  void openUrl(const std::string& url) override;
  void openFile(const std::string& path) override;
  void messageBox(const std::string& title, const std::string& text) override;
  /// The window message boxes belong to (null: none); the shell sets and clears it.
  static void setParentWindow(SDL_Window* w);

  /// Starts a program with one argument; tests replace it to see the argument vector.
  std::function<bool(const std::string& program, const std::string& arg)> spawn = spawnDetached;
};

}  // namespace engine
