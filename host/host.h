#pragma once
// The host around the game (advertising, gallery, sharing), reached by method name.
#include <memory>
#include <optional>
#include <string>

/// What the bridge calls. A host that does not know a method does nothing.
class Host {
 public:
  virtual ~Host() = default;
  /// Calls a static method of the host class `cls` by name, with an optional text argument.
  virtual void callStatic(const std::string& cls, const std::string& method,
                          const std::optional<std::string>& arg) = 0;

  /// The installed host (a recording one until the desktop shell installs another).
  static Host& get();
  static void install(std::unique_ptr<Host> h);
};
