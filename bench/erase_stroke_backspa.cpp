// Cost of one fast move of the back spa's brush: the finger travels 200 design units in one
// frame, which stamps the eraser about 200 times into the window-sized cover texture and
// then scans the forty check-points. The scene is the real one, with the snapshot of her
// back drawn as a pick of the first brush draws it; each timed call is one touch-move
// handler. Each run times a number of moves back and forth across her back (the counted
// check-points are cleared between moves, outside the timing, so the brush never
// finishes); the median of each run is printed and the median over the runs is the last
// line: `move_ms=X`. The scene keeps no eraser footprints ahead of time, so the first moves
// of a run pay for working out those of the rotations they meet: `first_move_ms` is the
// median over the runs of the first timed move.
//
// Options: --assets DIR (the generated asset tree; default: the build's assets/ beside
// bench/), --length L (200), --moves M (200), --runs R (7).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "bench_stats.h"
#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/input/touch.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/render/erase_stroke.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "scenes/home_spa/BackSpa.h"

using namespace engine;

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "erase_stroke_backspa: %s\n", what.c_str());
  std::exit(2);
}

int positive(const char* option, const char* text, int max) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end || v <= 0 || v > max)
    fail(std::string(option) + " wants a whole number from 1 to " + std::to_string(max));
  return static_cast<int>(v);
}

int clearPixels(const RenderTexture& cover) {
  int n = 0;
  for (int y = 0; y < cover.getPixelHeight(); ++y)
    for (int x = 0; x < cover.getPixelWidth(); ++x) n += cover.alphaAt(x, y) == 0;
  return n;
}

struct Run {
  std::vector<double> ms;
  int stamped = 0;
};

Run runOnce(int length, int moves) {
  GameLoop& loop = GameLoop::get();
  loop.reset();
  engine::random().seed(1);
  resetGlobals();
  loop.setDesignResolutionSize(768, 1024);
  clearEraserFootprints();
  RefPtr<Scene> scene = BackSpa::createScene();
  loop.runWithScene(scene);
  loop.step();
  auto* s = static_cast<BackSpa*>(scene->getChildren().at(0).get());

  // The first brush, picked where it rests in the panel (150, 50 + 100 on a 3:4 screen).
  Touch t;
  t.location = s->convertToWorldSpace({150, 150});
  s->onTouchBegan(&t);
  if (s->inUse != 1 || s->selectedTool != BackSpa::kBrush1) fail("the pick did not take the brush");

  // Across the middle of her back; the stamps land 40 left of and 100 above the finger.
  const float y = 300, x0 = 460 - length / 2.0f, x1 = 460 + length / 2.0f;
  t.location = s->convertToWorldSpace({x0, y});
  s->onTouchMoved(&t);
  Run out;
  const int before = clearPixels(*s->coverTexture);
  out.ms.reserve(static_cast<std::size_t>(moves));
  using Clock = std::chrono::steady_clock;
  for (int k = 0; k < moves; ++k) {
    for (int i = 1; i <= BackSpa::kCheckPoints; ++i) s->checkPoints[i]->setTag(0);
    s->progress = 0;
    t.location = s->convertToWorldSpace({k % 2 ? x0 : x1, y});
    auto t0 = Clock::now();
    s->onTouchMoved(&t);
    auto t1 = Clock::now();
    out.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  if (s->inUse != 1) fail("the brush left the hand");
  out.stamped = clearPixels(*s->coverTexture) - before;
  loop.reset();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets =
      (std::filesystem::path(argv[0]).parent_path().parent_path() / "assets").string();
  int length = 200, moves = 200, runs = 7;
  for (int i = 1; i < argc; ++i) {
    auto value = [&](const char* name) {
      if (i + 1 >= argc) fail(std::string(name) + " needs a value");
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--assets"))
      assets = value("--assets");
    else if (!std::strcmp(argv[i], "--length"))
      length = positive("--length", value("--length"), 600);
    else if (!std::strcmp(argv[i], "--moves"))
      moves = positive("--moves", value("--moves"), 100000);
    else if (!std::strcmp(argv[i], "--runs"))
      runs = positive("--runs", value("--runs"), 1000);
    else
      fail(std::string("unknown option '") + argv[i] +
           "' (--assets DIR, --length L, --moves M, --runs R)");
  }

  setLogToStderr(false);  // one log line per touch end would drown the figures
  Files& files = Files::get();
  files.clearSearchPaths();
  files.setAssetRoot(assets);
  for (const char* f : kSearchFolders) files.addSearchPath(f);
  if (TextureCache::get().addImage("BurnSprite.png")->isPlaceholder() ||
      TextureCache::get().addImage("BSCharacter.png")->isPlaceholder())
    fail("the back spa's pictures are not under " + assets +
         " (build the assets, or --assets DIR)");

  std::vector<double> medians, firsts;
  int stamped = 0;
  for (int r = 0; r < runs; ++r) {
    Run res = runOnce(length, moves);
    double med = median(res.ms);
    medians.push_back(med);
    firsts.push_back(res.ms.front());
    stamped = res.stamped;
    std::printf("run %d: median %.4f ms/move, first %.4f, worst %.4f\n", r + 1, med, res.ms.front(),
                *std::max_element(res.ms.begin(), res.ms.end()));
  }
  std::printf("length=%d moves=%d runs=%d erased_pixels=%d\n", length, moves, runs, stamped);
  std::printf("first_move_ms=%.4f (no footprints kept before the pick)\n", median(firsts));
  std::printf("move_ms=%.4f\n", median(medians));
  return 0;
}
