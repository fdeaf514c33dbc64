// The hair styling scene at 1080 x 2400, the tallest phone shape: how long building it takes
// (its pictures read from the asset tree, the texture cache emptied before each build), how
// long one frame of it takes to draw with every piece of the style showing (style 3 has the
// most: eleven pieces over the loose hair), and how much texture memory its pictures hold.
// One line per style, `style=S build_ms=B frame_ms=F textures_mb=M` (medians).
//
// Options: --assets DIR (the generated asset tree; default build/assets), --runs R (15).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "bench_stats.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"
#include "scenes/styling/HairMaking.h"

using namespace engine;

namespace {

constexpr int kFrameW = 1080, kFrameH = 2400;

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double textureMegabytes(Node* root) {
  std::set<const Texture*> seen;
  double bytes = 0;
  std::vector<Node*> todo{root};
  while (!todo.empty()) {
    Node* n = todo.back();
    todo.pop_back();
    if (auto* s = dynamic_cast<Sprite*>(n)) {
      const Texture* t = s->getTexture();
      if (t && seen.insert(t).second) bytes += 4.0 * t->getWidth() * t->getHeight();
    }
    for (auto& c : n->getChildren()) todo.push_back(c.get());
  }
  return bytes / (1024 * 1024);
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = "build/assets";
  int runs = 15;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
      assets = argv[++i];
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
      if (runs <= 0) runs = 15;
    } else {
      std::fprintf(stderr, "hair_scene: unknown argument '%s' (--assets DIR, --runs R)\n", argv[i]);
      return 2;
    }
  }
  Harness h({kFrameW, kFrameH}, false);
  resetGlobals();
  applyFit(kFrameW, kFrameH);
  GameLoop::get().setDesignResolutionSize(768, 1024);
  Files& files = Files::get();
  files.clearSearchPaths();
  files.setAssetRoot(assets);
  for (const char* folder : kSearchFolders) files.addSearchPath(folder);

  Renderer renderer;
  Frame frame;
  frame.resize(kFrameW, kFrameH);
  for (int style = 1; style <= 3; ++style) {
    selectedHair = style;
    std::vector<double> build, draw;
    double megabytes = 0;
    for (int r = 0; r < runs; ++r) {
      TextureCache::get().removeAllTextures();
      auto t0 = std::chrono::steady_clock::now();
      h.run(HairMaking::createScene());
      build.push_back(msSince(t0));
      auto* m = static_cast<HairMaking*>(h.scene()->getChildren().at(0).get());
      if (m->styleOverlay) m->styleOverlay->setOpacity(255);
      for (Sprite* p : m->pieces) p->setOpacity(255);
      megabytes = textureMegabytes(h.scene());
      renderer.renderScene(h.scene(), frame, {768, 1024});  // warm
      for (int k = 0; k < 5; ++k) {
        auto t1 = std::chrono::steady_clock::now();
        renderer.renderScene(h.scene(), frame, {768, 1024});
        draw.push_back(msSince(t1));
      }
    }
    std::printf("style=%d build_ms=%.2f frame_ms=%.2f textures_mb=%.1f\n", style, median(build),
                median(draw), megabytes);
  }
  return 0;
}
