/*
 * Writes trace lines stamped with simulated time to one shared stream, and formats the texts and
 * numbers that go into them.
 */
#include "app/trace.h"

#include <cmath>
#include <cstdio>

#include "engine/loop/game_loop.h"

Trace& Trace::get() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static Trace* t = new Trace();
  return *t;
}

void Trace::line(const std::string& text) {
  if (!out_) return;
  unsigned long frames = engine::GameLoop::get().getFrameCount();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "t=%.3f ", static_cast<double>(frames) / 60.0);
  *out_ << stamp << text << '\n';
  out_->flush();
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  // Unsigned, or bytes from 0x80 up could count as below 0x20 and UTF-8 text would be escaped.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string num(float v) {
  if (std::isnan(v)) return "nan";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s = buf;
  // 2.50 becomes 2.5 and 3.00 becomes 3; infinity has no point and stays whole.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // -0.001 prints as -0.00, which the trimming leaves as -0.
  if (s == "-0") s = "0";
  return s;
}
