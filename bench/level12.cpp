// Level 12's costs on a tall phone (1080 x 2400): building each of its three screens (with
// its pictures in the texture cache and from an empty cache), the
// award's photograph (in the frame: emptying the texture cache, drawing the stage into a
// 768 x 1024 picture and handing a copy to the writer; photo_file: until "Superstar.png" is
// encoded, written and read back on the worker), and drawing one frame of each screen at its
// busiest (the decoration's bar open, the contest's results with the confetti flying, the
// award with its photograph shown). Medians over the runs; the last line is
// `decoration_build_ms=.. contest_build_ms=.. award_build_ms=.. decoration_cold_build_ms=..
// contest_cold_build_ms=.. award_cold_build_ms=.. photo_ms=.. photo_file_ms=..
// decoration_frame_ms=..
// results_frame_ms=.. award_frame_ms=..`.
//
// Options: --assets DIR (the generated asset tree; default $SALON_ASSET_DIR, else
// build/assets), --runs R (15).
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
#include "engine/loop/screenshot.h"
#include "engine/platform/files.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"
#include "menus/AwardView.h"
#include "menus/ContestDecoration.h"
#include "menus/ContestView.h"
#include "menus/superstar_photo.h"

using namespace engine;

namespace {

double ms(const std::function<void()>& body) {
  auto t0 = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double medianOf(int runs, const std::function<void()>& setup, const std::function<void()>& body) {
  for (int i = 0; i < 2; ++i) {  // untimed: caches and the clock settle
    if (setup) setup();
    body();
  }
  std::vector<double> v;
  for (int i = 0; i < runs; ++i) {
    if (setup) setup();
    v.push_back(ms(body));
  }
  return median(std::move(v));
}

template <class L>
L* runScreen(Harness& h) {
  h.run(L::createScene());
  return static_cast<L*>(h.scene()->getChildren().at(0).get());
}

}  // namespace

int main(int argc, char** argv) {
  const char* env = std::getenv("SALON_ASSET_DIR");
  std::string assets = env ? env : "build/assets";
  int runs = 15;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
      assets = argv[++i];
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "level12: unknown option '%s' (--assets DIR, --runs R)\n", argv[i]);
      return 2;
    }
  }
  if (runs <= 0) runs = 15;

  Harness h({1080, 2400}, false);
  resetGlobals();
  applyFit(1080, 2400);
  GameLoop::get().setDesignResolutionSize(768, 1024);
  Files& files = Files::get();
  files.setAssetRoot(assets);
  for (const char* folder : kSearchFolders) files.addSearchPath(folder);
  if (!files.fullPath("AwardBg.jpg")) {
    std::fprintf(stderr, "level12: no asset tree at %s (--assets DIR)\n", assets.c_str());
    return 1;
  }

  // Built with its pictures already loaded, and from an empty texture cache (each picture
  // read and decoded from disk, as when the screen first opens).
  auto cold = [] { TextureCache::get().removeAllTextures(); };
  double build[3] = {
      medianOf(runs, nullptr, [] { ContestDecoration::createScene(); }),
      medianOf(runs, nullptr, [] { ContestView::createScene(); }),
      medianOf(runs, nullptr, [] { AwardView::createScene(); }),
  };
  double coldBuild[3] = {
      medianOf(runs, cold, [] { ContestDecoration::createScene(); }),
      medianOf(runs, cold, [] { ContestView::createScene(); }),
      medianOf(runs, cold, [] { AwardView::createScene(); }),
  };

  Renderer renderer;
  Frame frame;
  auto drawMs = [&] {
    return medianOf(runs, nullptr, [&] { renderRunningScene(renderer, frame); });
  };

  ContestDecoration* d = runScreen<ContestDecoration>(h);
  h.tap(d, {289, 50 - iDiffY + 20});  // a category tab: the bar slides in
  h.advance(2.6f);
  double decorationFrame = drawMs();

  ContestView* c = runScreen<ContestView>(h);
  c->voted = {c->contestantNumbers[0], c->contestantNumbers[2], c->contestantNumbers[5],
              c->contestantNumbers[7]};
  c->OpenResultLayer();
  h.advance(5.0f);  // the stars are full and the confetti flies
  double resultsFrame = drawMs();

  AwardView* a = runScreen<AwardView>(h);
  // In the frame: the drawing and the copy handed to the writer; then until the file is there.
  SuperstarPhoto last;
  double photo = medianOf(
      runs, [&] { last = {}; }, [&] { last = takeSuperstarPhoto(a->stageLayer); });
  last = {};
  double photoFile = medianOf(runs, nullptr, [&] {
    if (!superstarWritten(takeSuperstarPhoto(a->stageLayer), "bench")) std::exit(1);
  });
  h.tap(a, {489, 65 - iDiffY});
  h.advance(0.5f);
  double awardFrame = drawMs();

  std::printf(
      "decoration_build_ms=%.2f contest_build_ms=%.2f award_build_ms=%.2f "
      "decoration_cold_build_ms=%.1f contest_cold_build_ms=%.1f award_cold_build_ms=%.1f "
      "photo_ms=%.1f photo_file_ms=%.1f decoration_frame_ms=%.2f results_frame_ms=%.2f "
      "award_frame_ms=%.2f\n",
      build[0], build[1], build[2], coldBuild[0], coldBuild[1], coldBuild[2], photo, photoFile,
      decorationFrame, resultsFrame, awardFrame);
  return 0;
}
