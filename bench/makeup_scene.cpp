// The make-up scene (level 9) headless at 1080 x 2400: building it with an empty texture
// cache (every picture read and decoded) and with a warm one, showing a category (its ten
// thumbnails read the first time), drawing one frame, and the pixels its pictures hold.
// Assets come from SALON_ASSET_DIR, else from the assets folder beside the bench folder.
// The last line is `build_cold_ms=A build_warm_ms=B category_cold_ms=C category_warm_ms=D
// frame_ms=F pictures_mb=M` (medians, one thread).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "bench_stats.h"
#include "engine/loop/game_loop.h"
#include "engine/loop/screenshot.h"
#include "engine/platform/files.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"
#include "host/recording_host.h"
#include "scenes/styling/MakeUp.h"

using namespace engine;

namespace {

constexpr int kRuns = 15;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

MakeUp* build(Harness& h) {
  h.run(MakeUp::createScene());
  return static_cast<MakeUp*>(h.scene()->getChildren().at(0).get());
}

// Runs one category change to its end: the list goes out, swaps its ten thumbnails, comes back.
double showCategory(Harness& h, MakeUp* m, int k) {
  Clock::time_point t0 = Clock::now();
  m->MainItemSelect(m->categoryButtons[k - 1], TouchEventType::Ended);
  h.advance(0.75f);
  double ms = msSince(t0);
  if (m->currentCategory != k) std::fprintf(stderr, "makeup_scene: category %d not shown\n", k);
  return ms;
}

std::size_t pictureBytes(Harness& h, MakeUp* m) {
  std::set<std::string> names;
  for (Node* n : h.allNodes())
    if (!n->pictureName().empty()) names.insert(n->pictureName());
  for (Button* b : m->itemButtons) names.insert(b->getNormalFile());
  for (Button* b : m->categoryButtons) names.insert(b->getNormalFile());
  std::size_t bytes = 0;
  for (const std::string& name : names) bytes += TextureCache::get().addImage(name)->byteSize();
  return bytes;
}

}  // namespace

int main(int, char** argv) {
  std::string assets;
  if (const char* dir = std::getenv("SALON_ASSET_DIR")) {
    assets = dir;
  } else {
    assets = (std::filesystem::path(argv[0]).parent_path() / ".." / "assets").string();
  }
  Harness h({1080, 2400}, false);
  resetGlobals();
  Host::install(std::make_unique<RecordingHost>());
  Files& files = Files::get();
  files.clearSearchPaths();
  files.setAssetRoot(assets);
  applyFit(1080, 2400);
  GameLoop::get().setDesignResolutionSize(768, 1024);
  for (const char* folder : kSearchFolders) files.addSearchPath(folder);
  if (!files.fullPath("MVface.png")) {
    std::fprintf(stderr, "makeup_scene: no make-up pictures under %s\n", assets.c_str());
    return 1;
  }

  std::vector<double> cold, warm, catCold, catWarm, frame;
  std::size_t bytes = 0;
  for (int run = 0; run < kRuns; ++run) {
    TextureCache::get().removeAllTextures();
    Clock::time_point t0 = Clock::now();
    MakeUp* m = build(h);
    cold.push_back(msSince(t0));
    h.advance(2.5f);
    catCold.push_back(showCategory(h, m, 2 + run % 9));
    bytes = pictureBytes(h, m);

    t0 = Clock::now();
    m = build(h);
    warm.push_back(msSince(t0));
    h.advance(2.5f);
    showCategory(h, m, 2 + run % 9);
    catWarm.push_back(showCategory(h, m, 1));

    Renderer renderer;
    Frame f;
    renderRunningScene(renderer, f);
    t0 = Clock::now();
    renderRunningScene(renderer, f);
    frame.push_back(msSince(t0));
  }
  std::printf(
      "build_cold_ms=%.2f build_warm_ms=%.3f category_cold_ms=%.2f category_warm_ms=%.3f "
      "frame_ms=%.2f pictures_mb=%.2f\n",
      median(cold), median(warm), median(catCold), median(catWarm), median(frame),
      static_cast<double>(bytes) / (1024.0 * 1024.0));
  return 0;
}
