#pragma once
/// A read-only store of user settings: a small key=value file in the writable folder.
#include <map>
#include <string>

namespace engine {

/// Reads "UserDefault.txt" once. A missing or malformed file reads as empty (one log line).
class UserDefaults {
 public:
  static UserDefaults& get();
  /// Loads the file at `path` (tests point it elsewhere); lines are `key=value`, `#` comments.
  void load(const std::string& path);
  /// Reads settings from the text of a file; `name` is what log lines call it.
  void loadText(const std::string& text, const std::string& name);
  /// Forgets what was read; the next read loads the writable folder's file again.
  void reset();
  bool getBool(const std::string& key, bool fallback = false);
  int getInt(const std::string& key, int fallback = 0);
  std::string getString(const std::string& key, const std::string& fallback = {});
  bool has(const std::string& key);

 private:
  void ensureLoaded();
  std::map<std::string, std::string> values_;
  bool loaded_ = false;
};

}  // namespace engine
