#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/gallery.h"
#include "app/options.h"
#include "app/playthrough.h"
#include "app/script_runner.h"
#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/render/image_io.h"
#include "engine/render/sprite.h"
#include "engine/testing/harness.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::optional<Options> parse(std::vector<std::string> args, std::string& err) {
  std::vector<char*> argv{const_cast<char*>("spotlight-salon")};
  for (auto& a : args) argv.push_back(a.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), err);
}

// The demo plays only where its points fit, the gallery always headless, and neither takes
// another script or player.
TEST(DemoAndGallery, Options) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* named;  // what a refusal names
  };
  const Case cases[] = {
      {{"--demo"}, true, ""},
      {{"--demo", "--size", "768x1024"}, true, ""},
      {{"--demo", "--size", "1080x2400", "--headless"}, true, ""},
      {{"--demo", "--size", "720x1280"}, false, "720x1280"},
      {{"--demo", "--script", "a.txt"}, false, "--demo"},
      {{"--demo", "--monkey", "10"}, false, "--demo"},
      {{"--gallery", "/tmp/g"}, true, ""},
      {{"--gallery"}, false, "--gallery"},
      {{"--gallery", ""}, false, "--gallery"},
      {{"--gallery", "/tmp/g", "--demo"}, false, "--gallery"},
      {{"--gallery", "/tmp/g", "--script", "a.txt"}, false, "--gallery"},
  };
  for (const Case& c : cases) {
    std::string err;
    auto o = parse(c.args, err);
    EXPECT_EQ(o.has_value(), c.ok) << c.args[0] << " " << err;
    if (!c.ok) EXPECT_NE(err.find(c.named), std::string::npos) << err;
  }
  std::string err;
  EXPECT_TRUE(parse({"--gallery", "/tmp/g"}, err)->headless);
  EXPECT_EQ(parse({"--gallery", "/tmp/g"}, err)->gallery.value_or(""), "/tmp/g");
  EXPECT_TRUE(parse({"--demo"}, err)->demo);
  EXPECT_FALSE(parse({"--demo"}, err)->headless) << "the demo plays in the window";
}

// One whole-game script for each of the three surfaces, from the widest to the tallest, each
// a script the runner takes and one that ends on the level map after the last level.
TEST(DemoAndGallery, BuiltInScripts) {
  const auto& all = playthroughScripts();
  ASSERT_EQ(all.size(), 3u);
  const std::pair<int, int> sizes[] = {{768, 1024}, {540, 960}, {1080, 2400}};
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].width, sizes[i].first);
    EXPECT_EQ(all[i].height, sizes[i].second);
    EXPECT_EQ(playthroughScriptFor(sizes[i].first, sizes[i].second), &all[i]);
    std::string err;
    auto commands = parseScript(all[i].text, err);
    ASSERT_TRUE(commands) << err;
    EXPECT_EQ(commands->back().kind, ScriptCommand::Kind::Quit);
  }
  EXPECT_EQ(playthroughScriptFor(720, 1280), nullptr);
  EXPECT_EQ(playthroughSurfaces(), "768x1024, 540x960 or 1080x2400");
}

// A player who takes over while the script holds its finger down finds no touch left half
// done: the scene sees that touch cancelled, and the script plays nothing more.
TEST(DemoAndGallery, LettingGoCancelsTheScriptsFinger) {
  GameLoop::get().reset();
  Harness h({768, 1024});
  RefPtr<Scene> scene = Scene::create();
  RefPtr<Layer> layer = Layer::create();
  scene->addChild(layer);
  std::vector<std::string> seen;
  RefPtr<TouchListener> l = TouchListener::create();
  l->onTouchBegan = [&](Touch*) {
    seen.push_back("began");
    return true;
  };
  l->onTouchMoved = [&](Touch*) { seen.push_back("moved"); };
  l->onTouchEnded = [&](Touch*) { seen.push_back("ended"); };
  l->onTouchCancelled = [&](Touch*) { seen.push_back("cancelled"); };
  GameLoop::get().dispatcher().addListenerWithSceneGraphPriority(l, layer.get());
  h.run(scene.get());

  std::string err;
  auto commands = parseScript("down 100 100\nmove 200 200\nwait 5\nup 200 200\ntap 1 1\n", err);
  ASSERT_TRUE(commands) << err;
  ScriptRunner runner(std::move(*commands));
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(runner.tick());
    GameLoop::get().step();
  }
  runner.letGo();
  EXPECT_FALSE(runner.tick());
  GameLoop::get().step();
  EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "cancelled"}));

  // Letting go with no finger down sends nothing.
  auto idle = parseScript("wait 5\n", err);
  ScriptRunner waiting(std::move(*idle));
  ASSERT_TRUE(waiting.tick());
  waiting.letGo();
  GameLoop::get().step();
  EXPECT_EQ(seen.size(), 3u);
  GameLoop::get().reset();
}

// The gallery writes only plain group/step names inside its own folder, and puts each
// group's steps on one sheet, a frame standing in for a step a surface did not reach.
TEST(DemoAndGallery, GalleryNamesAndSheets) {
  GameLoop::get().reset();
  Harness h({200, 300});
  Files::get().setAssetRoot(std::getenv("SALON_ASSET_DIR") ? std::getenv("SALON_ASSET_DIR") : ".");
  RefPtr<Scene> scene = Scene::create();
  scene->addChild(ColorLayer::create({200, 40, 90, 255}));
  h.run(scene.get());

  fs::path dir = fs::temp_directory_path() / ("salon-gallery-test-" + std::to_string(getpid()));
  fs::remove_all(dir);
  Gallery g(dir.string());
  g.startSurface("200x300");
  for (const char* bad : {"../out.png", "level01/../../out.png", "/abs/out.png", "level01/a.jpg",
                          "flat.png", "a/b/c.png", "level01/.png", "level01/a b.png"})
    EXPECT_FALSE(g.shot(bad)) << bad;
  EXPECT_TRUE(g.shot("level01/a_start.png"));
  EXPECT_TRUE(g.shot("level01/b_done.png"));
  g.startSurface("300x300");
  EXPECT_TRUE(g.shot("level01/a_start.png"));
  EXPECT_EQ(g.shots(), 3);
  EXPECT_TRUE(fs::exists(dir / "200x300" / "level01" / "b_done.png"));
  EXPECT_FALSE(fs::exists(dir.parent_path() / "out.png"));

  EXPECT_EQ(g.writeSheets(), 1);
  auto bytes = readWholeFile((dir / "level01.png").string());
  ASSERT_TRUE(bytes);
  auto sheet = decodeImage(*bytes);
  ASSERT_TRUE(sheet);
  // Two steps side by side, each with a 320-high thumbnail of both surfaces.
  EXPECT_GT(sheet->width, 2 * (213 + 320));
  EXPECT_GT(sheet->height, 320);
  fs::remove_all(dir);
  GameLoop::get().reset();
}

}  // namespace
