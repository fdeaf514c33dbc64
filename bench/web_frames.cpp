// The two frames the browser build is measured by, built the same way natively (build/bench/)
// and for the browser (build-web/bench/, run in chromium by bench/web_vs_native.sh, which
// prints both side by side): render_frame's representative frame drawn at 1080 x 1920, and a
// level 4 painting frame: the manicure's mask brush moved 200 design units (one touch move,
// about 200 eraser stamps into the cover texture), then the game's frame and its drawing at
// 1080 x 1920. Last lines: `frame_ms=F` and `paint_frame_ms=P` (medians). The browser draws on
// one thread; natively the renderer may share a large particle batch with its helpers, as it
// does in the game (SALON_RASTER_THREADS=1 keeps it to one).
//
// Options: --assets DIR (the generated asset tree; without it the pictures are placeholders
// and the eraser a soft round brush), --moves M (timed painting frames, 200), --runs R (7:
// the painting frames are timed in R runs of M and the median of the run medians is given).
#include <cstdio>
#include <vector>

#include "bench_stats.h"
#include "bench_strokes.h"
#include "engine/loop/game_loop.h"
#include "engine/render/renderer.h"
#include "manicure_bench.h"
#include "representative_frame.h"

using namespace engine;

namespace {

constexpr int kFrameW = 1080, kFrameH = 1920;
// More untimed runs than the native benchmarks take: a browser compiles the hot code again,
// optimised, only once it has run for a while.
constexpr int kFrameRuns = 101, kWarmRuns = 30;

double representativeFrameMs() {
  GameLoop& loop = GameLoop::get();
  loop.reset();
  engine::random().seed(1);
  loop.setFrameSize(kFrameW, kFrameH);
  loop.setDesignResolutionSize(768, 1024);
  RepresentativeFrame rep = makeRepresentativeFrame();
  Renderer renderer;
  Frame frame;
  frame.resize(kFrameW, kFrameH);
  double ms = medianCallMs(kFrameRuns, kWarmRuns, nullptr, [&] {
    renderer.renderScene(rep.scene, frame, {768, 1024});
  });
  loop.reset();
  return ms;
}

double paintFrameMs(int length, int moves) {
  GameLoop& loop = GameLoop::get();
  Touch t;
  const EraseBench b = manicureMaskBrush("web_frames");
  NailSalonLayer* m = erase_bench::toolInHand(b, t, length, false);
  const float x0 = 384 - length / 2.0f, x1 = 384 + length / 2.0f;
  Renderer renderer;
  Frame frame;
  frame.resize(kFrameW, kFrameH);
  int k = 0;
  double ms = medianCallMs(
      moves, kWarmRuns,
      [&] {
        // The coverage marks are cleared outside the timing, so the task never completes.
        for (Sprite* b : m->bubbles) b->setTag(0);
        m->progress = 0;
      },
      [&] {
        t.location = m->convertToWorldSpace({k++ % 2 ? x0 : x1, b.strokeY});
        m->onTouchMoved(&t);
        loop.step();
        // As the shells draw it: the renderer clears the frame itself.
        renderer.renderScene(loop.getRunningScene(), frame, loop.getWinSize());
      });
  if (m->toolIndex != b.tool) erase_bench::fail(b, "the brush left the hand");
  loop.reset();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  StrokeOptions o;
  o.parse(argc, argv, false);
  o.prepareFiles();
  const double frameMs = representativeFrameMs();
  std::vector<double> runs;
  for (int r = 0; r < o.runs; ++r) runs.push_back(paintFrameMs(o.length, o.moves));
  std::printf("frames at %dx%d; painting: %d-unit brush moves, %d a run, %d runs, %s\n", kFrameW,
              kFrameH, o.length, o.moves, o.runs,
              o.assets.empty() ? "placeholder pictures" : "the game's pictures");
  std::printf("frame_ms=%.3f\n", frameMs);
  std::printf("paint_frame_ms=%.3f\n", median(runs));
  return 0;
}
