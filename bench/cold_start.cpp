// A cold start of the game program: from starting the process to its first frame. The game
// runs headless on a script that advances one frame and quits; a second variant also draws
// that frame and writes it as a PNG. Each is timed from the spawn to the process's exit, so
// the figure also holds the program's tear-down: the first frame comes no later than that.
// The files the game reads are in the page cache after the first, untimed, start.
//
// Options: --game PATH (default build/spotlight-salon), --assets DIR (default
// $SALON_ASSET_DIR, else build/assets), --size WxH (540x960), --runs R (15). The last line
// is `first_frame_ms=.. first_frame_drawn_ms=..` (medians).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_stats.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

double startOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cold_start: cannot start %s\n", argv[0]);
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "cold_start: %s failed (status %d)\n", argv[0], status);
    std::exit(1);
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const char* env = std::getenv("SALON_ASSET_DIR");
  std::string game = "build/spotlight-salon", assets = env ? env : "build/assets", size = "540x960";
  int runs = 15;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--game") && i + 1 < argc) {
      game = argv[++i];
    } else if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
      assets = argv[++i];
    } else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
      size = argv[++i];
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "cold_start: unknown option '%s' (--game PATH, --assets DIR, --size WxH, "
                   "--runs R)\n",
                   argv[i]);
      return 2;
    }
  }
  fs::path dir = fs::temp_directory_path() / ("salon-cold-start-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string stepped = (dir / "stepped.txt").string(), drawn = (dir / "drawn.txt").string();
  std::ofstream(stepped) << "frames 1\nquit\n";
  std::ofstream(drawn) << "frames 1\nshot " << (dir / "first.png").string() << "\nquit\n";
  auto args = [&](const std::string& script) {
    return std::vector<std::string>{game,   "--headless", "--size",     size,       "--assets",
                                    assets, "--writable", dir.string(), "--script", script};
  };
  startOnce(args(drawn));  // untimed: the program and its files come into the page cache
  std::vector<double> a, b;
  for (int i = 0; i < runs; ++i) {
    a.push_back(startOnce(args(stepped)));
    b.push_back(startOnce(args(drawn)));
  }
  fs::remove_all(dir);
  std::printf("first_frame_ms=%.1f first_frame_drawn_ms=%.1f\n", median(a), median(b));
  return 0;
}
