#pragma once
/// What the game asks of the desktop or phone around it: links, message boxes, files.
#include <memory>
#include <string>

namespace engine {

/// The platform's services, implemented by each shell: the headless one records calls; the
/// desktop one starts programs with an argument vector (never a shell) and shows native boxes.
class System {
 public:
  virtual ~System() = default;
  /// Opens a web address in the user's browser.
  virtual void openUrl(const std::string& url) = 0;
  /// Opens a local file with the desktop's default program.
  virtual void openFile(const std::string& path) = 0;
  /// Shows a native message box (does not block the game in headless runs).
  virtual void messageBox(const std::string& title, const std::string& text) = 0;

  /// The installed backend (one that shows and starts nothing until a shell installs its own).
  static System& get();
  static void install(std::unique_ptr<System> s);
};

/// Starts a program with arguments, detached, without a shell; false when it cannot start.
bool spawnDetached(const std::string& program, const std::string& arg);

}  // namespace engine
