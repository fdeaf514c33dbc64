// Level 2's costs: building the car repair scene, and drawing its four looks at a phone's
// 1080 x 1920 (the car; the plate close-up, whose dimmer is drawn twice the window's size;
// the wire puzzle with its own dimmer; the battery close-up with both 1200-wide cables
// clipped on and the glow lit). The scene is the real one, set into each look through its
// members; each frame is drawn by the engine's renderer as the game draws it. The last line
// is `build_ms=B build_first_ms=F car_ms=C plate_ms=P puzzle_ms=Z battery_ms=T` (medians,
// one thread; build_first_ms is the first build, which loads the pictures).
//
// Options: --assets DIR (the generated asset tree; default $SALON_ASSET_DIR, else
// build/assets), --runs R (31).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "bench_stats.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "scenes/home_spa/CarRepairing.h"
#include "scenes/home_spa/WirePopup.h"

using namespace engine;

namespace {

constexpr int kFrameW = 1080, kFrameH = 1920;
constexpr int kWarmRuns = 3;

[[noreturn]] void usage(const char* what, const char* arg) {
  std::fprintf(stderr, "car_repair_frames: %s '%s' (--assets DIR, --runs R)\n", what, arg);
  std::exit(2);
}

double msOf(const std::function<void()>& body) {
  auto t0 = std::chrono::steady_clock::now();
  body();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double medianMs(int runs, const std::function<void()>& body) {
  for (int i = 0; i < kWarmRuns; ++i) body();
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) ms.push_back(msOf(body));
  return median(ms);
}

}  // namespace

int main(int argc, char** argv) {
  const char* env = std::getenv("SALON_ASSET_DIR");
  std::string assets = env ? env : "build/assets";
  int runs = 31;
  for (int i = 1; i < argc; ++i) {
    auto value = [&](const char* name) {
      if (i + 1 >= argc) usage("needs a value", name);
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--assets")) {
      assets = value("--assets");
    } else if (!std::strcmp(argv[i], "--runs")) {
      runs = std::atoi(value("--runs"));
      if (runs <= 0 || runs > 10000) usage("wants a whole number from 1 to 10000", "--runs");
    } else {
      usage("unknown option", argv[i]);
    }
  }

  Files& files = Files::get();
  files.clearSearchPaths();
  files.setAssetRoot(assets);
  for (const char* f : kSearchFolders) files.addSearchPath(f);
  if (TextureCache::get().addImage("CRBG.jpg")->isPlaceholder()) {
    std::fprintf(stderr, "car_repair_frames: no level 2 pictures under %s\n", assets.c_str());
    return 1;
  }
  TextureCache::get().removeAllTextures();

  GameLoop& loop = GameLoop::get();
  loop.reset();
  engine::random().seed(1);
  resetGlobals();
  loop.setFrameSize(kFrameW, kFrameH);
  applyFit(kFrameW, kFrameH);
  loop.setDesignResolutionSize(768, 1024);

  RefPtr<Scene> scene;
  const double buildFirst = msOf([&] { scene = CarRepairing::createScene(); });
  const double build = medianMs(runs, [&] { scene = CarRepairing::createScene(); });
  loop.runWithScene(scene);
  loop.step();
  auto* car = static_cast<CarRepairing*>(scene->getChildren().at(0).get());

  Renderer renderer;
  Frame frame;
  frame.resize(kFrameW, kFrameH);
  auto draw = [&] { renderer.renderScene(scene, frame, loop.getWinSize()); };

  const double carMs = medianMs(runs, draw);

  for (Sprite* s : {car->engineBay, car->raisedHood, car->hoodStays[0], car->hoodStays[1]})
    s->setOpacity(255);
  car->platePopup->setScale(1);
  car->screwdriver->setPosition({684, 764});
  const double plateMs = medianMs(runs, draw);

  car->platePopup->setScale(0);
  car->screwdriver->setPosition({-316, 764});
  RefPtr<WirePopup> puzzle = WirePopup::create();
  car->addChild(puzzle, 5);
  loop.step();
  const double puzzleMs = medianMs(runs, draw);

  puzzle->removeFromParent();
  car->batteryPopup->setScale(1);
  car->batteryGlow->setOpacity(255);
  for (Sprite* c : car->attachedCables) c->setOpacity(255);
  loop.step();
  const double batteryMs = medianMs(runs, draw);

  std::printf("frame=%dx%d runs=%d\n", kFrameW, kFrameH, runs);
  std::printf(
      "build_ms=%.3f build_first_ms=%.3f car_ms=%.3f plate_ms=%.3f puzzle_ms=%.3f "
      "battery_ms=%.3f\n",
      build, buildFirst, carMs, plateMs, puzzleMs, batteryMs);
  loop.reset();
  return 0;
}
