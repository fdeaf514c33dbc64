// libFuzzer harness for the picture decoder (PNG and JPEG) and what the engine does with a
// decoded picture: premultiply it into a texture and draw it turned and stretched.
// Built and run by tests/engine/fuzz/run.sh (not part of the CMake build nor of CI).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::setLogToStderr(false), true);
  (void)quiet;
  auto img = engine::decodeImage(std::string(reinterpret_cast<const char*>(data), size));
  if (!img) return 0;
  if (img->width <= 0 || img->height <= 0 || img->width > engine::kMaxPictureSide ||
      img->height > engine::kMaxPictureSide ||
      img->rgba.size() != static_cast<std::size_t>(img->width) * img->height * 4)
    __builtin_trap();  // a decoded picture must be what it says
  // Large pictures decode fine but would make drawing them the whole run's cost.
  if (static_cast<long>(img->width) * img->height > 512 * 512) return 0;
  auto tex = engine::Texture::create(img->width, img->height);
  uint8_t* d = tex->mutableData();
  for (std::size_t i = 0; i < img->rgba.size(); i += 4) {
    uint8_t a = img->rgba[i + 3];
    for (int c = 0; c < 3; ++c) d[i + c] = engine::premultiplyChannel(img->rgba[i + c], a);
    d[i + 3] = a;
  }
  auto sprite = engine::Sprite::createWithTexture(tex.get());
  sprite->setPosition({16, 16});
  sprite->setRotation(static_cast<float>(size % 360));
  sprite->setScale(24.0f / img->width, 40.0f / img->height);
  engine::Frame frame;
  frame.resize(32, 32);
  engine::Renderer r;
  r.begin(&frame, engine::Renderer::exactFitView({32, 32}, 32, 32));
  r.renderSubtree(sprite.get(), engine::Affine::identity());
  r.end();
  return 0;
}
