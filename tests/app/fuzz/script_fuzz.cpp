// libFuzzer harness for the automation script parser: any text is a script or a refusal
// naming a line, and a parsed script holds only values its commands can take.
// Built and run by tests/engine/fuzz/run.sh (not part of the CMake build nor of CI).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto script = parseScript(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!script) {
    if (error.rfind("script line ", 0) != 0) __builtin_trap();  // a refusal names its line
    return 0;
  }
  for (const ScriptCommand& c : *script)
    for (float v : c.numbers)
      if (!std::isfinite(v) || std::abs(v) > 1e9f) __builtin_trap();
  return 0;
}

// The parser alone is fuzzed: the host bridge the runner reports to is not linked in.
extern "C" void checkReward(int) {}
