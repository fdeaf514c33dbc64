// Writes the asset tree's list of the pictures each screen loads (engine::kScreenListsFile),
// which the loading screen reads ahead while it shows: every screen that a scene code opens
// is built headless through the game's own routing, as the loading screen builds it, and run
// for two seconds, so that what slides in early is on its list too.
//   salon-picture-lists --assets DIR --out FILE
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Loading.h"
#include "app/app_delegate.h"
#include "app/globals.h"
#include "engine/platform/files.h"
#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"

using namespace engine;

int main(int argc, char** argv) {
  std::string assets, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--assets")) {
      assets = argv[i + 1];
    } else if (!std::strcmp(argv[i], "--out")) {
      out = argv[i + 1];
    } else {
      break;
    }
  }
  if (assets.empty() || out.empty() || argc != 5) {
    std::fprintf(stderr, "usage: salon-picture-lists --assets DIR --out FILE\n");
    return 2;
  }
  // The list of an earlier build is not read back into this one.
  std::error_code ec;
  std::filesystem::remove(out, ec);

  setLogToStderr(false);
  {
    Harness harness({540, 960}, false);
    resetGlobals();
    Files::get().clearSearchPaths();
    Files::get().setAssetRoot(assets);
    AppDelegate app;
    app.applicationDidFinishLaunching();
    harness.stepFrames(1);
    const int codes[] = {100, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int code : codes) {
      tempNext = code;
      NextScene1();
      harness.advance(2.0f);
    }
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
