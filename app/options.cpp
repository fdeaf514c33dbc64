/*
 * Turns the command line into an Options value, or into an error message and no value.
 * parseOptions() walks the arguments once from left to right and stops at the first bad one. The
 * combinations that exclude each other are checked after the walk, so the order of the options
 * does not matter to them. Nothing is printed or started here: help and version are flags for the
 * caller, and a bad argument next to --help still fails.
 */
#include "app/options.h"

#include <cerrno>
#include <cstdlib>

#include "app/playthrough.h"

namespace {
// Writes w and h only on success, so a refused value leaves the caller's size as it was.
bool parseSize(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  char* end = nullptr;
  // strtol reports overflow through errno and never sets it back to zero, so an old error would
  // otherwise be taken for one of this value.
  errno = 0;
  long a = std::strtol(s.c_str(), &end, 10);
  // The first number must stop exactly at the x. A missing width, as in "x960", passes this test
  // as 0 and is refused by the bounds below.
  if (errno || end != s.c_str() + x) return false;
  const char* rest = s.c_str() + x + 1;
  long b = std::strtol(rest, &end, 10);
  // The second test catches a missing height ("540x"), the third anything after it ("540x960px").
  if (errno || end == rest || *end) return false;
  // A surface outside these bounds is a typo, not a phone.
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}
}  // namespace

const char* usageText() {
  return "Usage: spotlight-salon [options]\n"
         "  --headless         run without a window or sound device (simulated time)\n"
         "  --size WxH         surface size in pixels (default 540x960)\n"
         "  --seed N           random seed (default 1 when headless)\n"
         "  --script FILE      run an automation script (- for standard input)\n"
         "  --assets DIR       folder of the generated assets\n"
         "  --writable DIR     folder the game writes to\n"
         "  --no-ads           hide banners and cards; rewarded videos grant at once\n"
         "  --widget-demo      open the widget demo scene instead of the game\n"
         "  --monkey N         play N random events headless (with --seed), then report\n"
         "  --demo             the game plays itself (click or press a key to take over)\n"
         "  --gallery DIR      headless: screenshots of every scene and a sheet per level\n"
         "  --version          print the version\n"
         "  --help             show this text\n";
}

std::string versionText() { return std::string("spotlight-salon ") + SALON_VERSION; }

// A repeated option replaces its earlier value: "--seed 1 --seed 2" gives seed 2.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument whatever it looks like and moves i past it, so in "--script --demo"
    // the file name is "--demo". It sets the error itself; callers just return.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--no-ads") {
      o.noAds = true;
    } else if (a == "--widget-demo") {
      o.widgetDemo = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      if (!parseSize(v, o.width, o.height)) {
        error = "bad --size value '" + v + "' (expected WxH, e.g. 540x960)";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      errno = 0;
      unsigned long long s = std::strtoull(v.c_str(), &end, 10);
      // strtoull accepts a minus and wraps "-1" round to the largest value, so a value that starts
      // with one is refused. Empty text needs its own test, because *end is then the terminator as
      // after a good number.
      if (errno || v.empty() || *end || v[0] == '-') {
        error = "bad --seed value '" + v + "' (expected a number)";
        return std::nullopt;
      }
      o.seed = s;
    } else if (a == "--monkey") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      errno = 0;
      long long n = std::strtoll(v.c_str(), &end, 10);
      // The upper bound fits even a 32-bit long, so the cast below loses nothing. 0 is accepted.
      if (errno || v.empty() || *end || n < 0 || n > 1000000000) {
        error = "bad --monkey value '" + v + "' (expected a number of events)";
        return std::nullopt;
      }
      o.monkey = static_cast<long>(n);
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--gallery") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--gallery needs a folder name";
        return std::nullopt;
      }
      o.gallery = v;
    } else if (a == "--script") {
      if (!value(v)) return std::nullopt;
      o.script = v;
    } else if (a == "--assets") {
      if (!value(v)) return std::nullopt;
      o.assets = v;
    } else if (a == "--writable") {
      if (!value(v)) return std::nullopt;
      // An empty folder name would quietly fall back to the default folder.
      if (v.empty()) {
        error = "--writable needs a folder name";
        return std::nullopt;
      }
      o.writable = v;
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  // These tests ask whether an option was given, not what it holds: "--monkey 0" is still a monkey
  // run.
  if (o.monkey && o.script) {
    error = "--monkey plays by itself: it takes no --script";
    return std::nullopt;
  }
  if (o.demo && (o.script || o.monkey)) {
    error = "--demo plays its own script: it takes no --script or --monkey";
    return std::nullopt;
  }
  if (o.gallery && (o.script || o.monkey || o.demo || o.widgetDemo)) {
    error =
        "--gallery plays the whole game by itself: it takes no --script, --monkey, --demo "
        "or --widget-demo";
    return std::nullopt;
  }
  // This needs the final size, so it has to wait until all arguments are read: --size may come
  // after --demo. Only an exact match of width and height will do.
  if (o.demo && !playthroughScriptFor(o.width, o.height)) {
    error = "--demo plays on a surface of " + playthroughSurfaces() + ", not " +
            std::to_string(o.width) + "x" + std::to_string(o.height);
    return std::nullopt;
  }
  // Both modes turn headless on by themselves, whether or not --headless was given.
  if (o.monkey || o.gallery) o.headless = true;
  return o;
}
