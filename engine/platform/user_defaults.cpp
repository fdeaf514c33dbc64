/*
 * Holds settings as strings parsed from key=value text and converts them at each read. The getters
 * and has call ensureLoaded first, so the default file is read on first use unless load or
 * loadText came earlier; reset returns to that state.
 */
#include "engine/platform/user_defaults.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/base/log.h"
#include "engine/platform/files.h"

namespace engine {

UserDefaults& UserDefaults::get() {
  static UserDefaults* u = new UserDefaults();
  return *u;
}

void UserDefaults::load(const std::string& path) {
  values_.clear();
  // Set before the read is tried, so a missing or refused file is not opened again at every
  // lookup.
  loaded_ = true;
  std::string why;
  auto bytes = readWholeFile(path, kMaxTextFileBytes, &why);
  if (!bytes) {
    // No settings yet (or a file that is none): every key reads as its fallback.
    if (why == std::strerror(ENOENT))
      logLine("user defaults: no file " + path + "; reading as empty");
    else
      logLine("user defaults: " + path + " is refused (" + why + "); reading as empty");
    return;
  }
  loadText(*bytes, path);
}

void UserDefaults::loadText(const std::string& text, const std::string& name) {
  values_.clear();
  loaded_ = true;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Lines collect here and reach values_ only at the end, so one bad line leaves the store empty
  // rather than half filled.
  std::map<std::string, std::string> parsed;
  while (std::getline(in, line)) {
    ++number;
    // Files with Windows line ends leave a carriage return that would otherwise become part of the
    // value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string::npos || eq == 0 || line.find('\0') != std::string::npos) {
      logLine("user defaults: " + name + " line " + std::to_string(number) +
              " is not key=value; settings ignored");
      return;
    }
    // The first '=' splits the line, so "a=b=c" stores "b=c" under "a". Spaces are kept, and a
    // repeated key takes its last value.
    parsed[line.substr(0, eq)] = line.substr(eq + 1);
  }
  values_ = std::move(parsed);
}

void UserDefaults::reset() {
  values_.clear();
  loaded_ = false;
}

void UserDefaults::ensureLoaded() {
  if (!loaded_) load(Files::get().getWritablePath() + "/UserDefault.txt");
}

bool UserDefaults::has(const std::string& key) {
  ensureLoaded();
  return values_.count(key) != 0;
}

std::string UserDefaults::getString(const std::string& key, const std::string& fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

int UserDefaults::getInt(const std::string& key, int fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // strtol sets errno on overflow but never clears it, so an old error would spoil the check.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(it->second.c_str(), &end, 10);
  // The number has to reach the end of the value: "12" gives 12, while "12px", an empty value or
  // one beyond int gives the fallback.
  if (errno || end == it->second.c_str() || *end || v < INT_MIN || v > INT_MAX) return fallback;
  return static_cast<int>(v);
}

bool UserDefaults::getBool(const std::string& key, bool fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string& v = it->second;
  if (v == "1" || v == "true") return true;
  if (v == "0" || v == "false") return false;
  return fallback;
}

}  // namespace engine
