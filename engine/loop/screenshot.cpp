/*
 * Draws the loop's running scene into memory and can store the picture as a PNG; saveScreenshot
 * uses a renderer and frame of its own, which renderRunningScene sizes and fills.
 */
#include "engine/loop/screenshot.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/layer.h"
#include "engine/loop/game_loop.h"
#include "engine/render/image_io.h"

namespace engine {

bool renderRunningScene(Renderer& renderer, Frame& frame) {
  GameLoop& loop = GameLoop::get();
  Size px = loop.getFrameSize();
  int w = static_cast<int>(std::lround(px.width)), h = static_cast<int>(std::lround(px.height));
  // Checked after rounding: a surface 0.4 pixels wide passes setFrameSize but rounds to 0 and is
  // refused here.
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return false;
  // A caller that passes the same frame again keeps its buffer until the size changes.
  if (frame.width != w || frame.height != h) frame.resize(w, h);
  renderer.renderScene(loop.getRunningScene(), frame, loop.getWinSize());
  return true;
}

bool saveScreenshot(const std::string& path) {
  Renderer r;
  Frame f;
  if (!renderRunningScene(r, f)) {
    logLine("screenshot: no surface to draw (" + path + ")");
    return false;
  }
  if (!savePng(path, f.width, f.height, f.pixels.data())) {
    logLine("screenshot: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace engine
