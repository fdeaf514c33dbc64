// The whole game played headless with the whole-game script built into the game (the one the
// demo, the gallery and `ctest -L playthrough` play): the splash, the title screen and every
// level in the map's order to its next button, at 1/60 s a frame, nothing drawn (as in the
// test). Reports the wall time of a whole pass (median of the runs) with the simulated time
// it covers, and the peak resident memory of each pass. With --passes 2 or more the player
// goes on: back on the map after the last level, the map is dragged back to level 1 and
// every level is played again in the same game (tests/playthrough/second_pass_<size>.txt,
// which chooses what the first pass has not, and from the third pass on, by turns, with
// third_pass_<size>.txt, which chooses the first pass's choice again: the dress-up's item worn
// last cannot be chosen again), so a later peak above the first shows memory that a pass
// leaves behind.
//
// Options: --assets DIR (the generated asset tree; default $SALON_ASSET_DIR, else
// build/assets), --size WxH (540x960; 768x1024 and 1080x2400 also have a script),
// --runs R (3, each of --passes P passes, 1), --second-pass FILE and --third-pass FILE
// (default tests/playthrough/{second,third}_pass_<size>.txt, from the repository's top
// folder), --draw (every
// frame drawn at the surface size, as the window draws it: one game drawn from start to end,
// where scene_frames starts the game again for each level). The last line is
// `size=WxH passes=P wall_s=.. simulated_s=.. peak_rss_mb=<first>,<second>,...`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "app/playthrough.h"
#include "app/script_runner.h"
#include "bench_stats.h"
#include "engine/audio/recording/recording_audio.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "host/recording_host.h"

using namespace engine;

namespace {

// The kernel's high-water mark of resident memory, in MB; "5" into clear_refs starts it
// afresh from the current size, so that each pass reports its own peak.
double peakRssMb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}
bool restartPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  return static_cast<bool>(out.flush());
}

struct Pass {
  double wallSeconds = 0;
  double simulatedSeconds = 0;
  double peakMb = 0;
  int fanfares = 0;  // level ends heard: a pass that stalls shows fewer
};

int fanfares(Harness& h) {
  int n = 0;
  for (const AudioEvent& e : h.audio().events())
    if (e.kind == AudioEvent::Kind::EffectPlay && e.file == "Level_Complete_Done.mp3") ++n;
  return n;
}

// The first pass is the script as it is, without its last line (quit); a later pass is the
// second-pass script, which starts on the map where the last level left it.
std::string firstPass(const std::string& script) { return script.substr(0, script.rfind("quit")); }

Pass play(Harness& h, const std::string& text) {
  std::string error;
  auto commands = parseScript(text, error);
  if (!commands) {
    std::fprintf(stderr, "whole_game: %s\n", error.c_str());
    std::exit(1);
  }
  GameLoop& loop = GameLoop::get();
  const auto frames = loop.getFrameCount();
  const int heard = fanfares(h);
  restartPeak();
  auto t0 = std::chrono::steady_clock::now();
  ScriptRunner runner(std::move(*commands));
  runner.screenshot = [](const std::string&) { return true; };
  while (!loop.hasEnded() && runner.tick()) loop.step();
  Pass p;
  p.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  p.simulatedSeconds = static_cast<double>(loop.getFrameCount() - frames) / 60.0;
  p.peakMb = peakRssMb();
  p.fanfares = fanfares(h) - heard;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const char* env = std::getenv("SALON_ASSET_DIR");
  std::string assets = env ? env : "build/assets";
  int width = 540, height = 960, runs = 3, passes = 1;
  bool draw = false;
  std::string laterPass[2];  // the second pass's script, then the third's
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
      assets = argv[++i];
    } else if (!std::strcmp(argv[i], "--size") && i + 1 < argc &&
               std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
      ++i;
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--passes") && i + 1 < argc) {
      passes = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--second-pass") && i + 1 < argc) {
      laterPass[0] = argv[++i];
    } else if (!std::strcmp(argv[i], "--third-pass") && i + 1 < argc) {
      laterPass[1] = argv[++i];
    } else if (!std::strcmp(argv[i], "--draw")) {
      draw = true;
    } else {
      std::fprintf(stderr,
                   "whole_game: unknown option '%s' (--assets DIR, --size WxH, --runs R, "
                   "--passes P, --second-pass FILE, --third-pass FILE, --draw)\n",
                   argv[i]);
      return 2;
    }
  }
  const PlaythroughScript* script = playthroughScriptFor(width, height);
  if (!script) {
    std::fprintf(stderr, "whole_game: there is a script for %s only\n",
                 playthroughSurfaces().c_str());
    return 2;
  }
  // Passes 2, 4, 6... play the second pass's script, passes 3, 5... the third's.
  std::string again[2];
  for (int k = 0; k < 2 && k + 1 < passes; ++k) {
    const char* which = k == 0 ? "second" : "third";
    std::string& file = laterPass[k];
    if (file.empty())
      file = std::string("tests/playthrough/") + which + "_pass_" + std::to_string(width) + "x" +
             std::to_string(height) + ".txt";
    auto text = readWholeFile(file);
    if (!text) {
      std::fprintf(stderr, "whole_game: no %s-pass script %s (--%s-pass FILE)\n", which,
                   file.c_str(), which);
      return 2;
    }
    again[k] = *text;
  }
  if (!restartPeak())
    std::fprintf(stderr, "whole_game: cannot restart the memory peak; peaks are cumulative\n");
  std::vector<double> walls;
  std::vector<double> peaks(static_cast<std::size_t>(passes), 0);
  double simulated = 0;
  for (int r = 0; r < runs; ++r) {
    Harness h({static_cast<float>(width), static_cast<float>(height)}, false);
    Files::get().setAssetRoot(assets);
    resetGlobals();
    Host::install(std::make_unique<RecordingHost>());
    AppDelegate app;
    app.applicationDidFinishLaunching();
    Renderer renderer;
    Frame frame;
    if (draw) {
      frame.resize(width, height);
      GameLoop::get().drawHook = [&] {
        renderer.renderScene(GameLoop::get().getRunningScene(), frame,
                             GameLoop::get().getWinSize());
      };
    }
    for (int p = 0; p < passes; ++p) {
      Pass pass = play(h, p == 0 ? firstPass(script->text) : again[(p - 1) % 2]);
      if (p == 0) walls.push_back(pass.wallSeconds);
      if (p == 0) simulated = pass.simulatedSeconds;
      peaks[static_cast<std::size_t>(p)] =
          std::max(peaks[static_cast<std::size_t>(p)], pass.peakMb);
      std::printf(
          "run %d pass %d: %.2f s wall for %.1f s of play, peak %.1f MB, %d level-end "
          "fanfares\n",
          r + 1, p + 1, pass.wallSeconds, pass.simulatedSeconds, pass.peakMb, pass.fanfares);
      std::fflush(stdout);
    }
    GameLoop::get().drawHook = nullptr;
  }
  std::string peakList;
  for (double p : peaks) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%.1f", peakList.empty() ? "" : ",", p);
    peakList += buf;
  }
  std::printf("size=%dx%d passes=%d wall_s=%.2f simulated_s=%.1f peak_rss_mb=%s\n", width, height,
              passes, median(walls), simulated, peakList.c_str());
  return 0;
}
