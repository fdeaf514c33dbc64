/*
 * Takes harness screenshots by passing the path on to saveScreenshot.
 */
#include "engine/loop/screenshot.h"
#include "engine/testing/harness.h"

namespace engine {

bool Harness::screenshot(const std::string& path) { return saveScreenshot(path); }

}  // namespace engine
