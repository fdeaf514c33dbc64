// Frame cost of updating many animated nodes: 10,000 nodes in the running scene, each
// running a repeat-forever sequence of moves and scales, stepped for 600 frames of 1/60 s
// with the game loop (scheduled calls, actions, release pool; nothing is drawn). Each run
// builds a fresh scene; the median frame time of each run is taken, and the median over the
// runs is the last line: `update_ms=X`.
//
// Options: --nodes N (10000), --frames F (600), --runs R (7).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "engine/actions/actions.h"
#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"

using namespace engine;

namespace {

bool readCount(int argc, char** argv, int& i, const char* name, int& out) {
  if (std::strcmp(argv[i], name) != 0) return false;
  if (i + 1 >= argc) {
    std::fprintf(stderr, "node_update: %s needs a number\n", name);
    std::exit(2);
  }
  char* end = nullptr;
  long v = std::strtol(argv[++i], &end, 10);
  if (!end || *end || v <= 0 || v > 10'000'000) {
    std::fprintf(stderr, "node_update: %s wants a positive whole number, got '%s'\n", name,
                 argv[i]);
    std::exit(2);
  }
  out = static_cast<int>(v);
  return true;
}

// Builds the scene and returns the frame times of one run, in milliseconds.
std::vector<double> runOnce(int nodes, int frames) {
  GameLoop& loop = GameLoop::get();
  loop.reset();
  engine::random().seed(1);
  RefPtr<Scene> scene = Scene::create();
  loop.runWithScene(scene);
  loop.step();
  Random& rnd = engine::random();
  for (int i = 0; i < nodes; ++i) {
    RefPtr<Node> n = Node::create();
    n->setPosition(rnd.nextFloat() * 768, rnd.nextFloat() * 1024);
    // Varied lengths, so passes end in different frames as in a real scene.
    float d = 0.3f + 0.5f * rnd.nextFloat();
    Vec2 step{rnd.nextSigned() * 40, rnd.nextSigned() * 40};
    n->runAction(RepeatForever::create(Sequence::create({
        MoveBy::create(d, step),
        ScaleTo::create(d, 1.2f),
        MoveBy::create(d, step * -1.0f),
        ScaleTo::create(d, 1.0f),
    })));
    scene->addChild(n);
  }
  loop.step();  // every action has started
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(frames));
  using Clock = std::chrono::steady_clock;
  for (int f = 0; f < frames; ++f) {
    auto t0 = Clock::now();
    loop.step();
    auto t1 = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  // A sanity check that the work was done: every node still runs its one action.
  int running = 0;
  for (auto& c : scene->getChildren()) running += c->getNumberOfRunningActions();
  if (running != nodes) {
    std::fprintf(stderr, "node_update: expected %d running actions, found %d\n", nodes, running);
    std::exit(1);
  }
  loop.reset();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  int nodes = 10000, frames = 600, runs = 7;
  for (int i = 1; i < argc; ++i) {
    if (readCount(argc, argv, i, "--nodes", nodes) ||
        readCount(argc, argv, i, "--frames", frames) || readCount(argc, argv, i, "--runs", runs))
      continue;
    std::fprintf(stderr, "node_update: unknown option '%s' (--nodes N, --frames F, --runs R)\n",
                 argv[i]);
    return 2;
  }
  std::vector<double> medians;
  for (int r = 0; r < runs; ++r) {
    std::vector<double> ms = runOnce(nodes, frames);
    double sum = 0;
    for (double m : ms) sum += m;
    double med = median(ms);
    medians.push_back(med);
    std::printf("run %d: median %.4f ms/frame, mean %.4f, worst %.4f\n", r + 1, med,
                sum / ms.size(), *std::max_element(ms.begin(), ms.end()));
  }
  std::printf("nodes=%d frames=%d runs=%d\n", nodes, frames, runs);
  std::printf("update_ms=%.4f\n", median(medians));
  return 0;
}
