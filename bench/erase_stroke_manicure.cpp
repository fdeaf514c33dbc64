// Cost of one fast move of the manicure's mask brush: the finger travels about 200 design
// units in one frame, which stamps the eraser about 200 times at scale 1.6 into the
// window-sized cover texture and then scans the bubbles as coverage cells. The scene is the
// real one, the snapshot of the hand drawn as a pick of the brush draws it; each timed call
// is one touch-move handler. Each run times a number of moves back and forth across the
// hand (the coverage marks are cleared between moves, outside the timing, so the task never
// completes); the median of each run is printed and the median over the runs is the last
// line: `move_ms=X`. Beside it: `scan_ms`, what the move leaves the next frame to work out (the
// analysis of the cover's changed rows), `move_and_scan_ms` the two together, and
// `painting_frame_ms`, the whole frame drawn at 1080x1920 while painting. Each run starts with no
// eraser footprints kept; the scene works them out while the tools slide in, and `first_move_ms` is
// the median over the runs of the first timed move. With --cold they are forgotten again just
// before the pick, so the first moves pay for working them out.
//
// Options: --cold, --assets DIR (the generated asset tree; without it every picture is the
// placeholder and the eraser is a soft round brush of --brush pixels), --brush N (64),
// --length L (200), --moves M (200), --runs R (7).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "bench_stats.h"
#include "engine/core/game_loop.h"
#include "engine/core/random.h"
#include "engine/input/touch.h"
#include "engine/platform/files.h"
#include "engine/render/erase_stroke.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "scenes/nails/Manicure.h"

using namespace engine;

namespace {

[[noreturn]] void usage(const char* what, const char* arg) {
  std::fprintf(
      stderr,
      "erase_stroke_manicure: %s '%s' (--cold, --assets DIR, --brush N, --length L, --moves M, "
      "--runs R)\n",
      what, arg);
  std::exit(2);
}

int readCount(const char* name, const char* text, int max) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end || v <= 0 || v > max) usage("wants a positive whole number", name);
  return static_cast<int>(v);
}

// A soft round brush: opaque centre, alpha falling to 0 over the outer third.
std::string writeBrush(int side) {
  std::string dir = (std::filesystem::temp_directory_path() / "erase_stroke_bench").string();
  std::filesystem::create_directories(dir);
  std::vector<uint8_t> px(static_cast<std::size_t>(side) * side * 4, 0);
  float c = side / 2.0f, r = side / 2.0f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - r) / r;
      float a = d <= 0.66f ? 1.0f : std::max(0.0f, (1.0f - d) / 0.34f);
      uint8_t A = static_cast<uint8_t>(std::lround(a * 255));
      uint8_t* p = &px[(static_cast<std::size_t>(y) * side + x) * 4];
      p[0] = p[1] = p[2] = A;  // white, premultiplied
      p[3] = A;
    }
  if (!savePng(dir + "/BurnSprite.png", side, side, px.data())) {
    std::fprintf(stderr, "erase_stroke_manicure: cannot write the brush into %s\n", dir.c_str());
    std::exit(1);
  }
  return dir;
}

struct RunResult {
  std::vector<double> ms, scanMs, frameMs;
  long erasedPixels = 0;
};

RunResult runOnce(int length, int moves, bool cold) {
  GameLoop& loop = GameLoop::get();
  loop.reset();
  engine::random().seed(1);
  resetGlobals();
  loop.setDesignResolutionSize(768, 1024);
  RefPtr<Scene> scene = Manicure::createScene();
  loop.runWithScene(scene);
  loop.step();
  auto* m = static_cast<Manicure*>(scene->getChildren().at(0).get());

  // The mask phase, reached through the cream phase as in play (the soap left at its home
  // would lie under the brush and take the pick): the brush slides in as the lead tool (the
  // scene works the eraser's footprints out meanwhile), then it is picked.
  m->NextTool(1);
  for (int f = 0; f < 40; ++f) loop.step();
  clearEraserFootprints();
  m->NextTool(2);
  for (int f = 0; f < 60; ++f) loop.step();
  if (m->panelTools[4]->getOpacity() != 255) {
    std::fprintf(stderr, "erase_stroke_manicure: the brush did not come in\n");
    std::exit(1);
  }
  if (cold) clearEraserFootprints();
  Touch t;
  t.location = m->convertToWorldSpace(m->panelTools[4]->getPosition());
  m->onTouchBegan(&t);
  if (m->toolIndex != 4) {
    std::fprintf(stderr, "erase_stroke_manicure: the pick did not take the brush\n");
    std::exit(1);
  }

  // Back and forth across the back of the hand; the stamps land 127 units above.
  const float y = 520, x0 = 384 - length / 2.0f, x1 = 384 + length / 2.0f;
  // The finger is on the hand: a touch there picks nothing and keeps the brush in hand.
  t.location = m->convertToWorldSpace({x0, y});
  m->onTouchBegan(&t);
  int before = 0;
  for (int yy = 0; yy < 1024; ++yy)
    for (int xx = 0; xx < 768; ++xx) before += m->coverTexture->alphaAt(xx, yy) == 0;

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
    for (Sprite* b : m->bubbles) b->setTag(0);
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
      renderer.renderScene(scene, frame, {768, 1024});
      out.frameMs.push_back(ms(t3, Clock::now()));
    }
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
  std::string assets;
  int brush = 64, length = 200, moves = 200, runs = 7;
  bool cold = false;
  for (int i = 1; i < argc; ++i) {
    auto value = [&](const char* name) {
      if (i + 1 >= argc) usage("needs a value", name);
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--cold"))
      cold = true;
    else if (!std::strcmp(argv[i], "--assets"))
      assets = value("--assets");
    else if (!std::strcmp(argv[i], "--brush"))
      brush = readCount("--brush", value("--brush"), 1024);
    else if (!std::strcmp(argv[i], "--length"))
      length = readCount("--length", value("--length"), 2000);
    else if (!std::strcmp(argv[i], "--moves"))
      moves = readCount("--moves", value("--moves"), 100000);
    else if (!std::strcmp(argv[i], "--runs"))
      runs = readCount("--runs", value("--runs"), 1000);
    else
      usage("unknown option", argv[i]);
  }

  Files& files = Files::get();
  files.clearSearchPaths();
  if (!assets.empty()) {
    files.setAssetRoot(assets);
    for (const char* f : kSearchFolders) files.addSearchPath(f);
  } else {
    files.setAssetRoot(writeBrush(brush));
  }
  Texture* eraser = TextureCache::get().addImage("BurnSprite.png");
  if (eraser->isPlaceholder()) {
    std::fprintf(stderr, "erase_stroke_manicure: no BurnSprite.png under %s\n",
                 files.getAssetRoot().c_str());
    return 1;
  }

  std::vector<double> medians, firsts, scans, frames, totals;
  long erased = 0;
  for (int r = 0; r < runs; ++r) {
    RunResult res = runOnce(length, moves, cold);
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
  std::printf("brush=%dx%d scale=1.6 length=%d moves=%d runs=%d erased_pixels=%ld\n",
              eraser->getWidth(), eraser->getHeight(), length, moves, runs, erased);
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
