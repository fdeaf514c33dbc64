#pragma once
// The automation trace: one event a line, each stamped with the simulated time.
#include <ostream>
#include <string>

class Trace {
 public:
  static Trace& get();
  /// Where lines go (nullptr = nowhere).
  void setOutput(std::ostream* out) { out_ = out; }
  bool enabled() const { return out_ != nullptr; }
  /// Writes `t=SECONDS TEXT`. The time is the number of frames run so far over 60, the
  /// frame that is running counting as run.
  void line(const std::string& text);

 private:
  std::ostream* out_ = nullptr;
};

/// Quotes a text for the trace: "text" with \" and \\ escaped and control bytes as \n, \xNN.
std::string quoted(const std::string& text);
/// A number with at most two decimals, trailing zeros dropped.
std::string num(float v);
