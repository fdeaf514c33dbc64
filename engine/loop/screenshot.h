#pragma once
/// Headless screenshots: the running scene drawn at the loop's surface size.
#include <string>

#include "engine/render/renderer.h"

namespace engine {

/// Draws the running scene into `frame` at the loop's surface size with the exact-fit
/// mapping of the window size (opaque black when no scene runs); false for an empty surface.
bool renderRunningScene(Renderer& renderer, Frame& frame);
/// Draws the running scene and writes it as PNG to `path` (through a temporary name and a
/// rename); false when nothing could be written.
bool saveScreenshot(const std::string& path);

}  // namespace engine
