/*
 * Sends each line to standard error and to the added sinks, all kept in one shared state that
 * logOnce also uses to drop repeated keys.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <map>
#include <set>

namespace engine {
namespace {
struct LogState {
  std::map<int, std::function<void(const std::string&)>> sinks;
  std::set<std::string> seen;
  int next = 1;
  bool toStderr = true;
};
LogState& state() {
  // Never deleted, so logging still works from destructors of static objects.
  static LogState* s = new LogState();
  return *s;
}
}  // namespace

void logLine(const std::string& text) {
  auto& s = state();
  if (s.toStderr) std::fprintf(stderr, "%s\n", text.c_str());
  // Iterating over a copy lets a sink add or remove sinks while it runs.
  auto sinks = s.sinks;
  for (auto& [h, fn] : sinks) fn(text);
}

void logOnce(const std::string& key, const std::string& text) {
  if (state().seen.insert(key).second) logLine(text);
}

int addLogSink(std::function<void(const std::string&)> sink) {
  int h = state().next++;
  state().sinks[h] = std::move(sink);
  return h;
}

void removeLogSink(int handle) { state().sinks.erase(handle); }

void setLogToStderr(bool on) { state().toStderr = on; }

void resetLogOnce() { state().seen.clear(); }

}  // namespace engine
