#pragma once
// The erase-stroke benchmark of the nail salon scenes: one fast move of an erasing tool, the
// finger travelling about 200 design units in one frame, which stamps the eraser about 200
// times into the window-sized cover texture and then scans the bubbles as coverage cells.
// The scene is the real one, its snapshot drawn as the tool's pick draws it; each timed call
// is one touch-move handler. Each run times a number of moves back and forth (the coverage
// marks are cleared between moves, outside the timing, so the task never completes); the
// median of each run is printed and the median over the runs is the last line: `move_ms=X`.
// Beside it: `scan_ms`, what the move leaves the next frame to work out (the analysis of the
// cover's changed rows), `move_and_scan_ms` the two together, and `painting_frame_ms`, the
// whole frame drawn at 1080x1920 while painting (every tenth move).
// Each run starts with no eraser footprints kept; the scene works them out while the tools
// slide in, and `first_move_ms` is the median over the runs of the first timed move. With
// --cold they are forgotten again just before the pick, so the first moves pay for working
// them out.
//
// Options: those of every stroke benchmark (bench_strokes.h), with --cold.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "bench_stats.h"
#include "bench_strokes.h"
#include "engine/core/random.h"
#include "engine/input/touch.h"
#include "engine/loop/game_loop.h"
#include "engine/render/erase_stroke.h"
#include "engine/render/renderer.h"
#include "scenes/nails/NailSalonLayer.h"

/// What a scene's benchmark strokes with.
struct EraseBench {
  const char* program;  // for messages
  int tool;             // the erasing tool
  float scale;          // its eraser's scale, for the report
  float strokeY;        // the finger's y; the stroke runs across x 384 +- length / 2
  /// Runs the scene up to where `tool` can be picked (its eraser footprints worked out
  /// while the tools slid in) and returns its layer.
  std::function<NailSalonLayer*()> open;
};

namespace erase_bench {

using namespace engine;

/// Runs a new scene of L and brings it to the mask phase as play does, through the cream
/// phase (the soap left at its home would lie under the mask brush and take the pick): the
/// mask tools slide in while the scene works their erasers out.
template <class L>
L* toMaskPhase() {
  GameLoop& loop = GameLoop::get();
  RefPtr<Scene> scene = L::createScene();
  loop.runWithScene(scene);
  loop.step();
  auto* layer = static_cast<L*>(scene->getChildren().at(0).get());
  layer->NextTool(1);
  for (int f = 0; f < 40; ++f) loop.step();
  clearEraserFootprints();
  layer->NextTool(2);
  for (int f = 0; f < 60; ++f) loop.step();
  return layer;
}

[[noreturn]] inline void fail(const EraseBench& b, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", b.program, what.c_str());
  std::exit(1);
}

struct RunResult {
  std::vector<double> ms, scanMs, frameMs;
  long erasedPixels = 0;
};

inline int clearPixels(RenderTexture* rt) {
  int n = 0;
  for (int yy = 0; yy < 1024; ++yy)
    for (int xx = 0; xx < 768; ++xx) n += rt->alphaAt(xx, yy) == 0;
  return n;
}

/// A new scene of the benchmark with its tool picked and the finger `t` on the scene at the
/// start of a stroke of `length` units (with `cold`, the eraser footprints forgotten first).
inline NailSalonLayer* toolInHand(const EraseBench& b, Touch& t, int length, bool cold) {
  GameLoop& loop = GameLoop::get();
  loop.reset();
  engine::random().seed(1);
  resetGlobals();
  loop.setDesignResolutionSize(768, 1024);
  NailSalonLayer* m = b.open();
  if (m->panelTools[b.tool]->getOpacity() != 255) fail(b, "the tool did not come in");
  if (cold) clearEraserFootprints();
  t.location = m->convertToWorldSpace(m->panelTools[b.tool]->getPosition());
  m->onTouchBegan(&t);
  if (m->toolIndex != b.tool) fail(b, "the pick did not take the tool");
  // The finger is on the scene: a touch there picks nothing and keeps the tool in hand.
  t.location = m->convertToWorldSpace({384 - length / 2.0f, b.strokeY});
  m->onTouchBegan(&t);
  return m;
}

inline RunResult runOnce(const EraseBench& b, int length, int moves, bool cold) {
  GameLoop& loop = GameLoop::get();
  Touch t;
  NailSalonLayer* m = toolInHand(b, t, length, cold);
  // Back and forth; the stamps land at the tool's offset from the finger.
  const float y = b.strokeY, x0 = 384 - length / 2.0f, x1 = 384 + length / 2.0f;
  int before = clearPixels(m->coverTexture);

  RunResult out;
  out.ms.reserve(static_cast<std::size_t>(moves));
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  Renderer renderer;
  Frame frame;
  frame.resize(1080, 1920);
  for (int k = 0; k < moves; ++k) {
    for (Sprite* cell : m->bubbles) cell->setTag(0);
    m->progress = 0;
    t.location = m->convertToWorldSpace({k % 2 ? x0 : x1, y});
    auto t0 = Clock::now();
    m->onTouchMoved(&t);
    auto t1 = Clock::now();
    // What the move leaves for the next frame to work out: the cover's changed rows.
    m->coverTexture->getTexture()->isOpaque();
    auto t2 = Clock::now();
    out.ms.push_back(ms(t0, t1));
    out.scanMs.push_back(ms(t1, t2));
    if (k % 10 == 0) {
      auto t3 = Clock::now();
      renderer.renderScene(GameLoop::get().getRunningScene(), frame, {768, 1024});
      out.frameMs.push_back(ms(t3, Clock::now()));
    }
  }
  if (m->toolIndex != b.tool)
    fail(b, "the tool left the hand (tool " + std::to_string(m->toolIndex) + ")");
  out.erasedPixels = clearPixels(m->coverTexture) - before;
  loop.reset();
  return out;
}

}  // namespace erase_bench

/// Parses the options, runs the benchmark and prints its figures; returns the exit status.
inline int runEraseBench(int argc, char** argv, const EraseBench& b) {
  using namespace erase_bench;
  StrokeOptions o;
  o.parse(argc, argv, true);
  Texture* eraser = o.prepareFiles();
  const int length = o.length, moves = o.moves, runs = o.runs;
  const bool cold = o.cold;

  std::vector<double> medians, firsts, scans, frames, totals;
  long erased = 0;
  for (int r = 0; r < runs; ++r) {
    RunResult res = runOnce(b, length, moves, cold);
    double med = median(res.ms);
    medians.push_back(med);
    scans.push_back(median(res.scanMs));
    frames.push_back(median(res.frameMs));
    std::vector<double> total(res.ms.size());
    for (std::size_t i = 0; i < total.size(); ++i) total[i] = res.ms[i] + res.scanMs[i];
    totals.push_back(median(total));
    erased = res.erasedPixels;
    firsts.push_back(res.ms.front());
    std::printf(
        "run %d: median %.4f ms/move, first %.4f, worst %.4f; rows worked out again %.4f ms; "
        "frame at 1080x1920 %.3f ms\n",
        r + 1, med, res.ms.front(), *std::max_element(res.ms.begin(), res.ms.end()), scans.back(),
        frames.back());
  }
  std::printf("brush=%dx%d scale=%g length=%d moves=%d runs=%d erased_pixels=%ld\n",
              eraser->getWidth(), eraser->getHeight(), b.scale, length, moves, runs, erased);
  std::printf("first_move_ms=%.4f (%s)\n", median(firsts),
              cold ? "footprints forgotten before the pick" : "footprints prepared by the scene");
  std::printf("scan_ms=%.4f (the cover's changed rows worked out for the next frame)\n",
              median(scans));
  std::printf("painting_frame_ms=%.3f (the whole frame at 1080x1920, every tenth move)\n",
              median(frames));
  std::printf("move_and_scan_ms=%.4f\n", median(totals));
  std::printf("move_ms=%.4f\n", median(medians));
  return 0;
}
