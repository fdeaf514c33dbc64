#pragma once
// A started game in a headless harness, with a recording host.
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "engine/audio/recording/recording_audio.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/testing/harness.h"
#include "host/recording_host.h"

struct GameFixture {
  explicit GameFixture(engine::Size surface = {768, 1024}) : h(surface, false), surface(surface) {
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
  /// What start-up would set for this surface (fit factors, design size, search folders),
  /// for tests that open one screen directly instead of launching the game.
  void prepareScreen() {
    applyFit(surface.width, surface.height);
    engine::GameLoop::get().setDesignResolutionSize(768, 1024);
    for (const char* folder : kSearchFolders) engine::Files::get().addSearchPath(folder);
  }
  /// Runs screen L's scene and returns its root layer.
  template <class L>
  L* open() {
    h.run(L::createScene());
    return static_cast<L*>(h.scene()->getChildren().at(0).get());
  }
  /// How many times the sound effect `file` was started.
  int played(const std::string& file) {
    int n = 0;
    for (auto& e : h.audio().events())
      if (e.kind == engine::AudioEvent::Kind::EffectPlay && e.file == file) ++n;
    return n;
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
  engine::Size surface;
  RecordingHost* host = nullptr;
  AppDelegate app;
};
