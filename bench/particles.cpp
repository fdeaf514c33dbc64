// Drawing particles: every particle file of the game emitting at once over a 1080 x 1920
// frame, 100 particles alive in each of the 15 emitters (1,500 in all), the emitters on a
// grid over the screen. The particles are moved until all are alive, then the same frame is
// drawn again and again: the figure is the median frame less the median frame with the
// emitters hidden (the clear). Then the same for the upright particles alone (the files
// whose particles do not spin) and for the turning ones alone. Each part prints a
// fingerprint of its frame, so that a faster path can show it draws the same.
// The last line is `particles_ms=P per_particle_us=U upright_ms=A turned_ms=T`.
//
// Options: --assets DIR (the generated asset tree; default $SALON_ASSET_DIR, else this build's
// own), --runs R (101).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "bench_stats.h"
#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/files.h"
#include "engine/render/renderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kFrameW = 1080, kFrameH = 1920, kPerEmitter = 100;

double medianMs(int runs, const std::function<void()>& body) {
  for (int i = 0; i < 5; ++i) body();  // untimed: caches and the clock settle
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    body();
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return median(std::move(ms));
}

uint64_t fingerprint(const Frame& f) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : f.pixels) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = builtAssets();
  int runs = 101;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
      assets = argv[++i];
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "particles: unknown option '%s' (--assets DIR, --runs R)\n", argv[i]);
      return 2;
    }
  }
  GameLoop& loop = GameLoop::get();
  loop.reset();
  engine::random().seed(1);
  loop.setFrameSize(kFrameW, kFrameH);
  loop.setDesignResolutionSize(768, 1024);
  Files& files = Files::get();
  files.setAssetRoot(assets);
  for (const char* f : kSearchFolders) files.addSearchPath(f);

  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(assets) / "Resources", ec))
    if (e.path().extension() == ".plist") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    std::fprintf(
        stderr,
        "particles: no particle files under %s/Resources (give the asset tree: --assets DIR)\n",
        assets.c_str());
    return 1;
  }

  auto scene = Scene::create();
  std::vector<ParticleSystem*> upright, turned;
  const int cols = 3, rows = static_cast<int>((names.size() + cols - 1) / cols);
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto probe = ParticleSystem::create(names[i]);
    ParticleDefinition def = probe->getDefinition();
    def.duration = -1;
    def.maxParticles = kPerEmitter;
    // Enough emission to keep the emitter full.
    def.emissionRate = std::max(def.emissionRate, 2.0f * kPerEmitter / std::max(def.life, 0.1f));
    def.life = std::max(def.life, 1.0f);
    auto ps = ParticleSystem::createWithDefinition(def);
    ps->setPosition({(static_cast<int>(i % cols) + 0.5f) * 768.0f / cols,
                     (static_cast<int>(i / cols) + 0.5f) * 1024.0f / rows});
    scene->addChild(ps);
    bool spins = def.startSpin != 0 || def.startSpinVariance != 0 || def.endSpin != 0 ||
                 def.endSpinVariance != 0;
    (spins ? turned : upright).push_back(ps.get());
  }
  loop.runWithScene(scene);
  auto count = [&] {
    std::size_t n = 0;
    for (auto& k : scene->getChildren())
      n += static_cast<ParticleSystem*>(k.get())->getParticleCount();
    return n;
  };
  for (int f = 0; f < 600 && count() < names.size() * kPerEmitter; ++f) loop.step();
  const std::size_t alive = count();
  // The pixels the quads cover, before clipping: a particle's quad is its size wide and its
  // size times its picture's aspect high, in design units.
  double quadPixels = 0;
  for (auto& k : scene->getChildren()) {
    auto* ps = static_cast<ParticleSystem*>(k.get());
    Texture* tex = ps->getTexture() ? ps->getTexture() : defaultParticleTexture();
    double aspect = double(tex->getHeight()) / tex->getWidth();
    for (const auto& p : ps->getParticles())
      quadPixels += p.size * (kFrameW / 768.0) * p.size * aspect * (kFrameH / 1024.0);
  }

  Renderer renderer;
  Frame frame;
  frame.resize(kFrameW, kFrameH);
  auto draw = [&] { renderer.renderScene(scene, frame, {768, 1024}); };
  auto show = [&](const std::vector<ParticleSystem*>& which) {
    for (auto& k : scene->getChildren()) k->setVisible(false);
    for (ParticleSystem* p : which) p->setVisible(true);
  };
  auto partMs = [&](const std::vector<ParticleSystem*>& which, uint64_t& print, std::size_t& n) {
    show(which);
    n = 0;
    for (ParticleSystem* p : which) n += p->getParticleCount();
    double ms = medianMs(runs, draw);
    draw();
    print = fingerprint(frame);
    return ms;
  };
  show({});
  const double clearMs = medianMs(runs, draw);
  std::vector<ParticleSystem*> all = upright;
  all.insert(all.end(), turned.begin(), turned.end());
  uint64_t fpAll, fpUp, fpTurned;
  std::size_t nAll, nUp, nTurned;
  double allMs = partMs(all, fpAll, nAll) - clearMs;
  double upMs = partMs(upright, fpUp, nUp) - clearMs;
  double turnedMs = partMs(turned, fpTurned, nTurned) - clearMs;

  std::printf("frame %dx%d, %zu particle files, %zu particles alive (%zu upright, %zu turning)\n",
              kFrameW, kFrameH, names.size(), alive, nUp, nTurned);
  std::printf("quads cover %.2f million pixels (%.0f per particle)\n", quadPixels / 1e6,
              alive ? quadPixels / double(alive) : 0.0);
  std::printf("clear %.3f ms; fingerprints: all %016llx, upright %016llx, turning %016llx\n",
              clearMs, static_cast<unsigned long long>(fpAll),
              static_cast<unsigned long long>(fpUp), static_cast<unsigned long long>(fpTurned));
  std::printf("particles_ms=%.3f per_particle_us=%.3f upright_ms=%.3f turned_ms=%.3f\n", allMs,
              nAll ? 1000.0 * allMs / double(nAll) : 0.0, upMs, turnedMs);
  loop.reset();
  return 0;
}
