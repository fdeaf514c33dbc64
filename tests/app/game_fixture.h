#pragma once
// A started game in a headless harness, with a recording host.
#include <memory>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "engine/platform/files.h"
#include "engine/testing/harness.h"
#include "host/recording_host.h"

struct GameFixture {
  explicit GameFixture(engine::Size surface = {768, 1024}) : h(surface, false) {
    resetGlobals();
    auto rec = std::make_unique<RecordingHost>();
    host = rec.get();
    Host::install(std::move(rec));
    engine::Files& files = engine::Files::get();
    files.clearSearchPaths();
    const char* assets = std::getenv("SALON_ASSET_DIR");
    files.setAssetRoot(assets ? assets : ".");
  }
  /// Runs the start-up sequence and the first frame.
  void launch() {
    app.applicationDidFinishLaunching();
    h.stepFrames(1);
  }
  /// The class name of the running screen's root layer.
  std::string screen() const {
    engine::Scene* s = h.scene();
    if (!s) return "";
    for (auto& c : s->getChildren())
      if (dynamic_cast<engine::Layer*>(c.get())) return c->className();
    return "Scene";
  }
  std::vector<std::string> hostMethods() const {
    std::vector<std::string> out;
    for (auto& c : host->calls()) out.push_back(c.method);
    return out;
  }
  engine::Harness h;
  RecordingHost* host = nullptr;
  AppDelegate app;
};
