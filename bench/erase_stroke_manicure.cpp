// Cost of one fast move of the manicure's mask brush: the finger travels about 200 design
// units in one frame, which stamps the eraser about 200 times at scale 1.6 into the
// window-sized cover texture and then scans the bubbles as coverage cells. The scene is the
// real one, the snapshot of the hand drawn as a pick of the brush draws it; each timed call
// is one touch-move handler. Each run times a number of moves back and forth across the
// hand (the coverage marks are cleared between moves, outside the timing, so the task never
// completes); the median of each run is printed and the median over the runs is the last
// line: `move_ms=X`. Each run starts with no eraser footprints kept; the scene works them out
// while the tools slide in, and `first_move_ms` is the median over the runs of the first
// timed move. With --cold they are forgotten again just before the pick, so the first moves
// pay for working them out.
//
// Options: --cold, --assets DIR (the generated asset tree; without it every picture is the
// placeholder and the eraser is a soft round brush of --brush pixels), --brush N (64),
// --length L (200), --moves M (200), --runs R (7).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/globals.h"
#include "bench_stats.h"
#include "bench_strokes.h"
#include "engine/core/game_loop.h"
#include "engine/core/random.h"
#include "engine/input/touch.h"
#include "engine/render/erase_stroke.h"
#include "manicure_brush.h"
#include "scenes/nails/Manicure.h"

using namespace engine;

namespace {

struct RunResult {
  std::vector<double> ms;
  long erasedPixels = 0;
};

RunResult runOnce(int length, int moves, bool cold) {
  GameLoop& loop = GameLoop::get();
  Touch t;
  RefPtr<Scene> scene;
  Manicure* m = manicureWithBrushInHand(scene, t, length, cold);
  const float y = kBrushStrokeY, x0 = 384 - length / 2.0f, x1 = 384 + length / 2.0f;
  int before = 0;
  for (int yy = 0; yy < 1024; ++yy)
    for (int xx = 0; xx < 768; ++xx) before += m->coverTexture->alphaAt(xx, yy) == 0;

  RunResult out;
  out.ms.reserve(static_cast<std::size_t>(moves));
  using Clock = std::chrono::steady_clock;
  for (int k = 0; k < moves; ++k) {
    for (Sprite* b : m->bubbles) b->setTag(0);
    m->progress = 0;
    t.location = m->convertToWorldSpace({k % 2 ? x0 : x1, y});
    auto t0 = Clock::now();
    m->onTouchMoved(&t);
    auto t1 = Clock::now();
    out.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  if (m->toolIndex != 4) {
    std::fprintf(stderr, "erase_stroke_manicure: the brush left the hand (tool %d)\n",
                 m->toolIndex);
    std::exit(1);
  }
  int after = 0;
  for (int yy = 0; yy < 1024; ++yy)
    for (int xx = 0; xx < 768; ++xx) after += m->coverTexture->alphaAt(xx, yy) == 0;
  out.erasedPixels = after - before;
  loop.reset();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  StrokeOptions o;
  o.parse(argc, argv, true);
  Texture* eraser = o.prepareFiles();
  const int length = o.length, moves = o.moves, runs = o.runs;
  const bool cold = o.cold;

  std::vector<double> medians, firsts;
  long erased = 0;
  for (int r = 0; r < runs; ++r) {
    RunResult res = runOnce(length, moves, cold);
    double med = median(res.ms);
    medians.push_back(med);
    erased = res.erasedPixels;
    firsts.push_back(res.ms.front());
    std::printf("run %d: median %.4f ms/move, first %.4f, worst %.4f\n", r + 1, med, res.ms.front(),
                *std::max_element(res.ms.begin(), res.ms.end()));
  }
  std::printf("brush=%dx%d scale=1.6 length=%d moves=%d runs=%d erased_pixels=%ld\n",
              eraser->getWidth(), eraser->getHeight(), length, moves, runs, erased);
  std::printf("first_move_ms=%.4f (%s)\n", median(firsts),
              cold ? "footprints forgotten before the pick" : "footprints prepared by the scene");
  std::printf("move_ms=%.4f\n", median(medians));
  return 0;
}
