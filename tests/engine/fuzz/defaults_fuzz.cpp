// libFuzzer harness for the user-defaults reader: any text reads as settings or as none,
// and every typed read of what was read falls back safely.
// Built and run by tests/engine/fuzz/run.sh (not part of the CMake build nor of CI).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/user_defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::setLogToStderr(false), true);
  (void)quiet;
  engine::UserDefaults u;
  u.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  for (int level = 0; level <= 13; ++level) {
    std::string key = "LevelClean" + std::to_string(level);
    (void)u.getBool(key);
    (void)u.getInt(key, -1);
    (void)u.getString(key);
  }
  (void)u.has("");
  return 0;
}
