/*
 * Keeps the calls in the order they were made, and also holds the one slot behind Host::get and
 * Host::install.
 */
#include "host/recording_host.h"

#include <algorithm>

void RecordingHost::callStatic(const std::string& cls, const std::string& method,
                               const std::optional<std::string>& arg) {
  (void)cls;
  calls_.push_back({method, arg});
  if (onCall) onCall(calls_.back());
}

int RecordingHost::count(const std::string& method) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                        [&](const Call& c) { return c.method == method; }));
}

namespace {
std::unique_ptr<Host>& slot() {
  // Allocated and not deleted, so the slot still exists while other statics are destroyed at exit.
  static auto* s = new std::unique_ptr<Host>(new RecordingHost());
  return *s;
}
}  // namespace

Host& Host::get() { return *slot(); }

void Host::install(std::unique_ptr<Host> h) {
  // A null host is ignored, so get() has a host to return.
  if (h) slot() = std::move(h);
}
