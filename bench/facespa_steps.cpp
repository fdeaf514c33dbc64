// Costs of the face spa's heavier moments, on the real scene: the snapshot a first pick of
// brush 1 takes (the room and the dirty face drawn into the window-sized cover texture),
// one fast move of the brush (the finger travels about 200 design units in one frame: some
// 200 stamps at scale 1.5 with a random whole-degree turn each, then the guide point test),
// the first such move of a visit (its stamps' footprints are worked out as they come), and
// one per-frame step of the steamer. Each run builds a fresh scene; the medians over the runs
// are printed last: `snapshot_ms`, `first_move_ms`, `move_ms`, `steam_step_us`, and the
// bytes of eraser footprints kept after the moves.
//
// Options: --assets DIR (the generated asset tree, default build/assets), --moves M (200),
// --runs R (7).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "bench_stats.h"
#include "engine/core/random.h"
#include "engine/input/touch.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/render/erase_stroke.h"
#include "engine/render/texture.h"
#include "scenes/home_spa/FaceSpa.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Run {
  double snapshot = 0, firstMove = 0, move = 0, steamStep = 0;
  std::size_t footprintBytes = 0;
};

Run runOnce(int moves) {
  GameLoop& loop = GameLoop::get();
  loop.reset();
  engine::random().seed(1);
  resetGlobals();
  loop.setDesignResolutionSize(768, 1024);
  clearEraserFootprints();
  RefPtr<Scene> scene = FaceSpa::createScene();
  loop.runWithScene(scene);
  loop.step();
  auto* s = static_cast<FaceSpa*>(scene->getChildren().at(0).get());
  Touch t;
  auto touch = [&](Vec2 p) { t.location = s->convertToWorldSpace(p); };

  Run out;
  touch(s->toolStarts[FaceSpa::kBrush1]);
  auto t0 = Clock::now();
  s->onTouchBegan(&t);
  out.snapshot = msSince(t0);
  if (s->selectedTool != FaceSpa::kBrush1) {
    std::fprintf(stderr, "facespa_steps: the pick did not take brush 1\n");
    std::exit(1);
  }
  // Back and forth across the cheeks; the stamps land 90 units above the finger. The guide
  // points are put back before each move, outside the timing, so the mask never finishes.
  const std::vector<Vec2> guides = s->guidePoints;
  const float y = 600, x0 = 290, x1 = 490;
  std::vector<double> ms;
  s->previousPoint = {x0, y};
  for (int k = 0; k <= moves; ++k) {
    s->guidePoints = guides;
    touch({k % 2 ? x0 : x1, y});
    t0 = Clock::now();
    s->onTouchMoved(&t);
    double took = msSince(t0);
    if (k == 0)
      out.firstMove = took;
    else
      ms.push_back(took);
  }
  out.move = median(ms);
  out.footprintBytes = eraserFootprintBytes();
  if (s->selectedTool != FaceSpa::kBrush1) {
    std::fprintf(stderr, "facespa_steps: the brush left the hand\n");
    std::exit(1);
  }

  // The steamer over the face: one counting step, the counter put back each time.
  s->onTouchEnded(&t);
  s->panelTools[FaceSpa::kSteamer]->setPosition(s->toolStarts[FaceSpa::kSteamer]);
  s->panelTools[FaceSpa::kSteamer]->setOpacity(255);
  for (int f = 0; f < 30; ++f) loop.step();
  touch(s->toolStarts[FaceSpa::kSteamer]);
  s->onTouchBegan(&t);
  touch({400, 400});
  s->onTouchMoved(&t);
  std::vector<double> steps;
  for (int k = 0; k < 1000; ++k) {
    s->steamCounter = 100;
    t0 = Clock::now();
    s->steaming(1.0f / 60);
    steps.push_back(msSince(t0) * 1000);
  }
  out.steamStep = median(steps);
  loop.reset();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = "build/assets";
  int moves = 200, runs = 7;
  for (int i = 1; i < argc; ++i) {
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!std::strcmp(argv[i], "--assets") && value) {
      assets = argv[++i];
    } else if (!std::strcmp(argv[i], "--moves") && value && std::atoi(value) > 0) {
      moves = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--runs") && value && std::atoi(value) > 0) {
      runs = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "facespa_steps: unknown or incomplete option '%s' (--assets DIR, "
                   "--moves M, --runs R)\n",
                   argv[i]);
      return 2;
    }
  }
  Files& files = Files::get();
  files.clearSearchPaths();
  files.setAssetRoot(assets);
  for (const char* f : kSearchFolders) files.addSearchPath(f);
  if (TextureCache::get().addImage("SVcharacter.png")->isPlaceholder()) {
    std::fprintf(stderr, "facespa_steps: no face spa pictures under %s\n", assets.c_str());
    return 1;
  }

  std::vector<double> snapshot, first, move, steam;
  std::size_t bytes = 0;
  for (int r = 0; r < runs; ++r) {
    Run res = runOnce(moves);
    std::printf("run %d: snapshot %.3f ms, first move %.3f ms, move %.4f ms, steam step %.3f us\n",
                r + 1, res.snapshot, res.firstMove, res.move, res.steamStep);
    snapshot.push_back(res.snapshot);
    first.push_back(res.firstMove);
    move.push_back(res.move);
    steam.push_back(res.steamStep);
    bytes = res.footprintBytes;
  }
  std::printf("moves=%d runs=%d footprint_bytes=%zu\n", moves, runs, bytes);
  std::printf("snapshot_ms=%.3f\nfirst_move_ms=%.3f\nmove_ms=%.4f\nsteam_step_us=%.3f\n",
              median(snapshot), median(first), median(move), median(steam));
  return 0;
}
