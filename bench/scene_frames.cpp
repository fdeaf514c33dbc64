// Every frame of the end-to-end scripts, as the player sees them: each script is played
// headless from the title screen, every frame drawn at the surface size (1080 x 2400 by
// default), and each frame timed as the loop's step (input, actions, scene changes) plus the
// drawing. A pass plays every script once, one after the other as a player would go through
// the levels, starting with no picture loaded as a fresh start of the game does; the passes
// repeat it in one process, and each frame's figure is its median over the passes, so that a burst
// of another program on a shared machine does not pass for a slow frame. Per scene: its frames, the
// median and the worst frame (scene changes aside), the worst frame of a change into it, the spread
// of the worst frame over the passes, how many changes into it were built while pictures were still
// being prepared (over all passes), and its peak resident memory; then the peak of each pass, to
// show whether memory grows from one pass to the next. The last line is
// `median_ms=M worst_ms=W change_ms=C peak_rss_mb=R` over all scenes.
//
// A frame counts as a scene change when a scene starts in it or in the frame after (the one
// that builds the new scene). While pictures are being prepared or a picture saved in the
// background, frames keep to the game's 1/60 s, as in the window, so the work gets the time
// it has in play; elsewhere frames follow each other at once.
//
// bench/scene_frames.sh writes the scripts for the surface and runs this program; by hand:
//   scene_frames [--assets DIR] [--size WxH] [--passes N] [--frames] [--verify]
//                [--heap-info FILE] SCRIPT...
// (--frames also prints every frame of the last pass: script, frame, scene, step and draw ms;
// --verify draws every 30th frame again with a fresh renderer, which keeps nothing from frame
// to frame, and counts the frames that come out different; --heap-info appends the
// allocator's own account of each of its arenas, as XML, at the end of every pass).
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "app/script_runner.h"
#include "bench_stats.h"
#include "engine/base/log.h"
#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void usage(const std::string& what) {
  std::fprintf(stderr,
               "scene_frames: %s\nusage: scene_frames [--assets DIR] [--size WxH] [--passes N] "
               "[--frames] [--verify] [--heap-info FILE] SCRIPT...\n",
               what.c_str());
  std::exit(2);
}

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Resident memory now, in MB.
double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The peak since the last reset, in MB; the reset lets each pass report its own peak.
double peakMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// What a frame was: played into one buffer that every pass reuses. Only the first pass's is
// kept whole; of every pass only what the figures need (FrameTime), in room made for all the
// passes at the end of the first. Kept whole for every pass, as they were at first (a name
// string each, in vectors doubling as they filled), they added about 4 MB of heap a pass,
// which showed as the game's memory growing from one pass to the next.
struct FrameRecord {
  float stepMs = 0, drawMs = 0;
  float rssMb = 0;
  uint16_t scene = 0;  // into sceneNames()
  bool change = false;
  bool preparing = false;  // pictures were still being prepared when the frame began
};

// A frame of any pass, as the figures use it.
struct FrameTime {
  float stepMs = 0, drawMs = 0;
  double ms() const { return double(stepMs) + drawMs; }
};

// What the passes after the first keep of a script: each frame's times and whether pictures
// were being prepared.
struct PassRecord {
  std::vector<FrameTime> times;
  std::vector<bool> preparing;
  std::size_t bytes() const {
    return times.capacity() * sizeof(FrameTime) + preparing.capacity() / 8;
  }
};

std::vector<std::string>& sceneNames() {
  static std::vector<std::string> names;
  return names;
}

uint16_t sceneIndex() {
  Scene* s = GameLoop::get().getRunningScene();
  std::string name = "none";
  if (s) name = (s->getChildren().empty() ? s : s->getChildren().front().get())->className();
  auto& names = sceneNames();
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<uint16_t>(it - names.begin());
  names.push_back(name);
  return static_cast<uint16_t>(names.size() - 1);
}

// Plays one script from the start of the game, drawing every frame.
struct Verification {
  bool on = false;
  long checked = 0, different = 0;
};

// Plays into `frames`, which it empties first.
void play(const std::vector<ScriptCommand>& commands, int w, int h, const std::string& assets,
          Renderer& renderer, Frame& frame, bool fresh, Verification& verify,
          std::vector<FrameRecord>& frames) {
  Harness harness({float(w), float(h)}, false);
  resetGlobals();
  Files& files = Files::get();
  files.clearSearchPaths();
  if (fresh) {
    TextureCache::get().removeAllTextures();
    TextureCache::get().forgetScreens();
  }
  files.setAssetRoot(assets);
  setLogToStderr(false);
  AppDelegate app;
  app.applicationDidFinishLaunching();

  GameLoop& loop = GameLoop::get();
  frames.clear();
  bool started = false;
  loop.sceneStartedHooks.push_back([&started](Scene*) { started = true; });
  double drawMs = 0;
  Frame check;
  loop.drawHook = [&] {
    auto t0 = Clock::now();
    renderer.renderScene(loop.getRunningScene(), frame, loop.getWinSize());
    drawMs = msSince(t0);
    if (verify.on && frames.size() % 30 == 0) {
      check.resize(w, h);
      Renderer once;
      once.renderScene(loop.getRunningScene(), check, loop.getWinSize());
      ++verify.checked;
      if (check.pixels != frame.pixels) ++verify.different;
    }
  };
  ScriptRunner runner(commands);
  const auto interval = std::chrono::duration<double>(loop.getAnimationInterval());
  while (!loop.hasEnded() && runner.tick()) {
    started = false;
    const bool preparing = TextureCache::get().preparing();
    auto t0 = Clock::now();
    loop.step();
    FrameRecord r;
    r.preparing = preparing;
    r.stepMs = static_cast<float>(msSince(t0) - drawMs);
    r.drawMs = static_cast<float>(drawMs);
    r.scene = sceneIndex();
    r.change = started;
    r.rssMb = static_cast<float>(residentMb());
    // The frame that builds a scene is the one before it starts; it counts as the new one's.
    if (started && !frames.empty()) {
      frames.back().change = true;
      frames.back().scene = r.scene;
    }
    frames.push_back(r);
    if (TextureCache::get().preparing() || RenderTexture::savingInBackground())
      std::this_thread::sleep_until(t0 + interval);
  }
  loop.drawHook = nullptr;
}

struct SceneFigures {
  std::vector<double> frames;  // per-frame medians, changes aside
  double worstMs = 0;
  std::string worstAt;                     // script and time of the worst frame
  std::vector<double> changes;             // per-frame medians of changes into it
  int changesUnprepared = 0;               // changes built while preparing still went on
  std::vector<std::vector<double>> worst;  // per pass: its worst frame
  double rssMb = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::string assets = builtAssets();
  int w = 1080, h = 2400, passes = 5;
  bool printFrames = false;
  std::string heapInfo;
  Verification verify;
  std::vector<std::string> scripts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&] {
      if (i + 1 >= argc) usage(a + " needs a value");
      return std::string(argv[++i]);
    };
    if (a == "--assets") {
      assets = value();
    } else if (a == "--size") {
      std::string v = value();
      if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        usage("--size wants WxH");
    } else if (a == "--passes") {
      passes = std::atoi(value().c_str());
      if (passes <= 0 || passes > 1000) usage("--passes wants a whole number from 1 to 1000");
    } else if (a == "--frames") {
      printFrames = true;
    } else if (a == "--verify") {
      verify.on = true;
    } else if (a == "--heap-info") {
      heapInfo = value();
    } else if (!a.empty() && a[0] == '-') {
      usage("unknown option " + a);
    } else {
      scripts.push_back(a);
    }
  }
  if (scripts.empty()) usage("no script given");

  std::vector<std::vector<ScriptCommand>> parsed;
  for (const std::string& s : scripts) {
    std::string why, error;
    auto text = readWholeFile(s, kMaxTextFileBytes, &why);
    if (!text) usage("cannot read " + s + ": " + why);
    auto cmds = parseScript(*text, error);
    if (!cmds) usage(s + ": " + error);
    parsed.push_back(std::move(*cmds));
  }

  Renderer renderer;
  Frame frame;
  frame.resize(w, h);
  // first[script][frame]: the first pass whole, its resident memory the highest of all passes;
  // runs[script][pass]: every pass's times.
  std::vector<std::vector<FrameRecord>> first(scripts.size());
  std::vector<std::vector<PassRecord>> runs(scripts.size());
  std::vector<double> passPeaks;
  passPeaks.reserve(static_cast<std::size_t>(passes));
  std::vector<FrameRecord> played;
  std::size_t recordBytes = 0;
  for (int p = 0; p < passes; ++p) {
    resetPeak();
    for (std::size_t s = 0; s < scripts.size(); ++s) {
      play(parsed[s], w, h, assets, renderer, frame, s == 0, verify, played);
      if (p > 0 && played.size() != first[s].size()) {
        std::fprintf(stderr, "scene_frames: %s played a different number of frames\n",
                     scripts[s].c_str());
        return 1;
      }
      if (p == 0) {
        first[s] = played;
        // Every pass's room at once, filled now: from the second pass on this bench allocates
        // nothing, so what grows there is the game's.
        runs[s].resize(static_cast<std::size_t>(passes));
        for (PassRecord& r : runs[s]) {
          r.times.assign(played.size(), FrameTime{});
          r.preparing.assign(played.size(), false);
        }
      }
      PassRecord& r = runs[s][static_cast<std::size_t>(p)];
      for (std::size_t f = 0; f < played.size(); ++f) {
        r.times[f] = {played[f].stepMs, played[f].drawMs};
        r.preparing[f] = played[f].preparing;
        first[s][f].rssMb = std::max(first[s][f].rssMb, played[f].rssMb);
      }
    }
    if (p == 0) {
      for (std::size_t s = 0; s < scripts.size(); ++s) {
        recordBytes += first[s].capacity() * sizeof(FrameRecord);
        for (const PassRecord& r : runs[s]) recordBytes += r.bytes();
      }
      recordBytes += played.capacity() * sizeof(FrameRecord);
    }
    passPeaks.push_back(peakMb());
    // What the heap holds at the end of the pass: in use, free inside it, mapped on its own.
    // A peak that grows while "in use" stays points at fragmentation, not at something kept.
    struct mallinfo2 heap = mallinfo2();
    std::fprintf(stderr,
                 "pass %d of %d: peak %.1f MB; at its end resident %.1f MB, heap in use %.1f MB, "
                 "free in the heap %.1f MB, mapped %.1f MB, pictures cached %.1f MB, this "
                 "bench's frame records %.1f MB\n",
                 p + 1, passes, passPeaks.back(), residentMb(), heap.uordblks / 1048576.0,
                 heap.fordblks / 1048576.0, heap.hblkhd / 1048576.0,
                 TextureCache::get().byteSize() / 1048576.0, recordBytes / 1048576.0);
    if (!heapInfo.empty()) {
      if (FILE* f = std::fopen(heapInfo.c_str(), p == 0 ? "w" : "a")) {
        std::fprintf(f, "<!-- end of pass %d -->\n", p + 1);
        malloc_info(0, f);
        std::fclose(f);
      }
    }
  }

  std::map<std::string, SceneFigures> scenes;
  std::vector<std::string> order;
  for (std::size_t s = 0; s < scripts.size(); ++s) {
    const std::vector<FrameRecord>& frames = first[s];
    const std::vector<PassRecord>& passed = runs[s];
    const std::size_t n = frames.size();
    std::map<std::string, std::vector<double>> passWorst;
    for (std::size_t f = 0; f < n; ++f) {
      const FrameRecord& one = frames[f];
      std::vector<double> ms;
      for (const auto& r : passed) ms.push_back(r.times[f].ms());
      const std::string& name = sceneNames()[one.scene];
      if (!scenes.count(name)) order.push_back(name);
      SceneFigures& fig = scenes[name];
      double m = median(ms);
      (one.change ? fig.changes : fig.frames).push_back(m);
      // The frame that builds a scene is the change's first (the next one starts it).
      const bool builds = one.change && f + 1 < n && frames[f + 1].change;
      if (builds)
        for (const auto& r : passed) fig.changesUnprepared += r.preparing[f];
      if (m > fig.worstMs) {
        fig.worstMs = m;
        char at[64];
        std::snprintf(at, sizeof at, "%.3fs%s", (f + 1) / 60.0, one.change ? " change" : "");
        std::string base = scripts[s].substr(scripts[s].find_last_of('/') + 1);
        fig.worstAt = base.substr(0, base.find('.')) + "@" + at;
      }
      if (!one.change) {
        auto& pw = passWorst[name];
        pw.resize(passed.size(), 0);
        for (std::size_t p = 0; p < passed.size(); ++p) pw[p] = std::max(pw[p], ms[p]);
      }
      fig.rssMb = std::max(fig.rssMb, double(one.rssMb));
    }
    for (auto& [name, pw] : passWorst) scenes[name].worst.push_back(pw);
    if (printFrames)
      for (std::size_t f = 0; f < n; ++f) {
        const FrameTime& t = passed.back().times[f];
        std::printf("frame %s %zu %s step=%.3f draw=%.3f%s\n", scripts[s].c_str(), f,
                    sceneNames()[frames[f].scene].c_str(), t.stepMs, t.drawMs,
                    frames[f].change ? " change" : "");
      }
  }

  std::printf("surface %dx%d, %zu scripts, %d passes; each frame the median of its passes\n", w, h,
              scripts.size(), passes);
  std::printf("%-20s %7s %9s %9s %9s %6s %16s %8s  %s\n", "scene", "frames", "median_ms",
              "worst_ms", "change_ms", "unprep", "worst_by_pass", "rss_mb", "slowest frame");
  std::vector<double> all;
  double worst = 0, change = 0, rss = 0;
  for (const std::string& name : order) {
    const SceneFigures& fig = scenes[name];
    double med = fig.frames.empty() ? 0 : median(fig.frames);
    double wst = fig.frames.empty() ? 0 : *std::max_element(fig.frames.begin(), fig.frames.end());
    double chg =
        fig.changes.empty() ? 0 : *std::max_element(fig.changes.begin(), fig.changes.end());
    // How noisy the worst frame is: the lowest and highest of the passes' own worst frames.
    double lo = 1e9, hi = 0;
    for (const auto& pw : fig.worst)
      for (double v : pw) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    char spread[64];
    std::snprintf(spread, sizeof spread, "%.2f..%.2f", fig.worst.empty() ? 0 : lo, hi);
    std::printf("%-20s %7zu %9.3f %9.3f %9.2f %6d %16s %8.1f  %s\n", name.c_str(),
                fig.frames.size() + fig.changes.size(), med, wst, chg, fig.changesUnprepared,
                spread, fig.rssMb, fig.worstAt.c_str());
    all.insert(all.end(), fig.frames.begin(), fig.frames.end());
    worst = std::max(worst, wst);
    change = std::max(change, chg);
    rss = std::max(rss, fig.rssMb);
  }
  if (verify.on)
    std::printf("frames drawn again afresh: %ld, different: %ld\n", verify.checked,
                verify.different);
  std::printf("peak resident memory by pass (MB):");
  for (double p : passPeaks) std::printf(" %.1f", p);
  std::printf("\nmedian_ms=%.3f worst_ms=%.3f change_ms=%.2f peak_rss_mb=%.1f\n",
              all.empty() ? 0 : median(all), worst, change,
              *std::max_element(passPeaks.begin(), passPeaks.end()));
  return 0;
}
