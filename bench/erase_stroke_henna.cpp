// Cost of one fast move of the henna cone: the finger travels --length design units (200) in
// one frame, which stamps the eraser once per unit at scale 2 into the window-sized cover
// texture, moves the probe onto the last stamp and scans the guide points. The scene is the
// real one on each layout, with the cover picture it takes when it opens; each timed call is
// one touch-move handler. Each run times a number of moves back and forth over the design
// (the guide points are put back between moves, outside the timing, so the cone is never
// done and every scan sees the whole list); the median of each run is printed and the
// median over the runs is the last line of each layout: `move_ms_hands=X`, `move_ms_feet=Y`.
// The budget for such a move is 3 ms.
//
// Options: --assets DIR (the generated asset tree; without it every picture is the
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
#include "engine/core/random.h"
#include "engine/input/touch.h"
#include "engine/loop/game_loop.h"
#include "engine/render/erase_stroke.h"
#include "scenes/styling/MehndiView.h"

using namespace engine;

namespace {

std::vector<double> runOnce(bool hands, int length, int moves) {
  GameLoop& loop = GameLoop::get();
  loop.reset();
  engine::random().seed(1);
  resetGlobals();
  loop.setDesignResolutionSize(768, 1024);
  isHandMehndi = hands;
  SelectedMehndi = 3;
  clearEraserFootprints();
  RefPtr<Scene> scene = MehndiView::createScene();
  loop.runWithScene(scene);
  loop.step();
  auto* v = static_cast<MehndiView*>(scene->getChildren().at(0).get());

  Touch t;
  t.location = v->convertToWorldSpace(v->icons[0]->getPosition());
  v->onTouchBegan(&t);
  if (v->toolInHand != 1) {
    std::fprintf(stderr, "erase_stroke_henna: the touch did not take the cone\n");
    std::exit(1);
  }
  // Across the back of the hand or the left foot; the stamps land 85 units above the finger.
  const float y = hands ? 400 : 500, mid = hands ? 380 : 190;
  const float x0 = mid - length / 2.0f, x1 = mid + length / 2.0f;
  t.location = v->convertToWorldSpace({x0, y});
  v->onTouchMoved(&t);

  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(moves));
  using Clock = std::chrono::steady_clock;
  for (int k = 0; k < moves; ++k) {
    v->DummyPushBack();
    t.location = v->convertToWorldSpace({k % 2 ? x0 : x1, y});
    auto t0 = Clock::now();
    v->onTouchMoved(&t);
    auto t1 = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  if (v->toolInHand != 1) {
    std::fprintf(stderr, "erase_stroke_henna: the cone left the hand\n");
    std::exit(1);
  }
  loop.reset();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  StrokeOptions o;
  o.parse(argc, argv, false);
  Texture* eraser = o.prepareFiles();
  std::printf("brush=%dx%d scale=2 length=%d moves=%d runs=%d budget_ms=3\n", eraser->getWidth(),
              eraser->getHeight(), o.length, o.moves, o.runs);
  for (bool hands : {true, false}) {
    const char* name = hands ? "hands" : "feet";
    std::vector<double> medians;
    for (int r = 0; r < o.runs; ++r) {
      std::vector<double> ms = runOnce(hands, o.length, o.moves);
      double med = median(ms);
      medians.push_back(med);
      std::printf("%s run %d: median %.4f ms/move, worst %.4f\n", name, r + 1, med,
                  *std::max_element(ms.begin(), ms.end()));
    }
    std::printf("move_ms_%s=%.4f\n", name, median(medians));
  }
  return 0;
}
