// Writes the asset tree's list of the pictures each screen loads (engine::kScreenListsFile),
// which the loading screen reads ahead while it shows: every screen that a scene code opens
// is built headless through the game's own routing, as the loading screen builds it, and run
// for two seconds, so that what slides in early is on its list too. The scripts given after
// that are played through from the title as a player plays them, so that what a level loads
// later (its further screens, what a tap brings in) is on its code's list as well.
//   salon-picture-lists --assets DIR --out FILE [SCRIPT...]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Loading.h"
#include "app/app_delegate.h"
#include "app/globals.h"
#include "app/script_runner.h"
#include "engine/base/log.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"

using namespace engine;

int main(int argc, char** argv) {
  std::string assets, out;
  int i = 1;
  for (; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--assets")) {
      assets = argv[i + 1];
    } else if (!std::strcmp(argv[i], "--out")) {
      out = argv[i + 1];
    } else {
      break;
    }
  }
  if (assets.empty() || out.empty()) {
    std::fprintf(stderr, "usage: salon-picture-lists --assets DIR --out FILE [SCRIPT...]\n");
    return 2;
  }
  std::vector<std::vector<ScriptCommand>> scripts;
  for (; i < argc; ++i) {
    std::string why, error;
    auto text = readWholeFile(argv[i], kMaxTextFileBytes, &why);
    auto commands = text ? parseScript(*text, error) : std::nullopt;
    if (!commands) {
      std::fprintf(stderr, "salon-picture-lists: %s: %s\n", argv[i],
                   text ? error.c_str() : why.c_str());
      return 2;
    }
    scripts.push_back(std::move(*commands));
  }
  // The list of an earlier build is not read back into this one.
  std::error_code ec;
  std::filesystem::remove(out, ec);

  setLogToStderr(false);
  auto launch = [&assets](AppDelegate& app) {
    resetGlobals();
    Files::get().clearSearchPaths();
    Files::get().setAssetRoot(assets);
    app.applicationDidFinishLaunching();
  };
  {
    Harness harness({540, 960}, false);
    AppDelegate app;
    launch(app);
    harness.stepFrames(1);
    const int codes[] = {100, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int code : codes) {
      tempNext = code;
      NextScene1();
      harness.advance(2.0f);
    }
  }
  for (const auto& commands : scripts) {
    Harness harness({540, 960}, false);
    AppDelegate app;
    launch(app);
    ScriptRunner runner(commands);
    GameLoop& loop = GameLoop::get();
    while (!loop.hasEnded() && runner.tick()) loop.step();
    TextureCache::get().removeAllTextures();  // one level's pictures at a time
  }
  std::string text =
      "# The pictures each screen loads, by scene code: written by salon-picture-lists when the\n"
      "# assets are built, read by the loading screen to prepare the next screen's pictures.\n" +
      TextureCache::get().screenListsText();
  if (!writeFileAtomically(out, text)) {
    std::fprintf(stderr, "salon-picture-lists: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
