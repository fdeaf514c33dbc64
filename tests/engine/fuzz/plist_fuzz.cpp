// libFuzzer harness for the particle property-list reader and the emitter it feeds.
// Not built by CMake nor run in CI. Build and run by hand with clang, for example:
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
//     -I. -isystem /usr/include/stb tests/engine/fuzz/plist_fuzz.cpp \
//     $(find engine -name '*.cpp' -not -path '*/sdl/*') -lpugixml -lstb -lpthread \
//     -o /tmp/plist_fuzz
//   mkdir -p /tmp/plist_corpus && cp assets/particles/*.plist /tmp/plist_corpus/ 2>/dev/null
//   /tmp/plist_fuzz -max_total_time=600 -dict=tests/engine/fuzz/plist.dict /tmp/plist_corpus
//
// Any crash, sanitizer report or hang is a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/particles/particle_definition.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::setLogToStderr(false), true);
  (void)quiet;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  engine::ParticleParseResult r = engine::parseParticleDefinition(bytes);
  if (!r.ok) return 0;

  // Whatever was read must simulate and draw safely. The picture is left out (a fuzzed
  // name would read arbitrary files) and the count is kept small to keep runs fast.
  engine::ParticleDefinition d = r.definition;
  d.texture.clear();
  d.maxParticles = std::min(d.maxParticles, 64);
  engine::random().seed(1);
  auto ps = engine::ParticleSystem::createWithDefinition(d);
  ps->setPosition(16, 16);
  engine::Frame frame;
  frame.resize(32, 32);
  engine::Renderer renderer;
  for (int i = 0; i < 8; ++i) {
    ps->update(i == 3 ? 0.5f : 1.0f / 60.0f);
    renderer.renderScene(ps.get(), frame, {32, 32});
  }
  ps->resetSystem();
  ps->update(1.0f / 60.0f);
  renderer.renderScene(ps.get(), frame, {32, 32});
  return 0;
}
