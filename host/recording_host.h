#pragma once
// A host that only records what the game asks of it (headless runs and tests).
#include <functional>
#include <vector>

#include "host/host.h"

class RecordingHost : public Host {
 public:
  struct Call {
    std::string method;
    std::optional<std::string> arg;
  };
  void callStatic(const std::string& cls, const std::string& method,
                  const std::optional<std::string>& arg) override;
  const std::vector<Call>& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  /// Number of calls of one method.
  int count(const std::string& method) const;
  /// Called for every call (the automation trace prints them).
  std::function<void(const Call&)> onCall;

 private:
  std::vector<Call> calls_;
};
