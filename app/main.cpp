// A test scene for the desktop shell and the renderer, until the game's own start-up lands.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/actions/actions.h"
#include "engine/core/game_loop.h"
#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/platform/sdl/desktop_shell.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

using namespace engine;

namespace {

struct DemoOptions {
  int width = 540, height = 960;
  bool headless = false;
  std::string shot;  // PNG of frame 60
  int frames = 0;    // stop after this many frames (0: run until closed)
};

bool parseSize(const char* s, int& w, int& h) {
  char extra = 0;
  return std::sscanf(s, "%dx%d%c", &w, &h, &extra) == 2 && w > 0 && h > 0 && w <= 16384 &&
         h <= 16384;
}

bool parse(int argc, char** argv, DemoOptions& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--size" && hasValue) {
      if (!parseSize(argv[++i], o.width, o.height)) {
        std::fprintf(stderr, "spotlight-salon: --size wants WIDTHxHEIGHT, got \"%s\"\n", argv[i]);
        return false;
      }
    } else if (a == "--shot" && hasValue) {
      o.shot = argv[++i];
    } else if (a == "--frames" && hasValue) {
      o.frames = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "spotlight-salon: unknown option \"%s\"\n", a.c_str());
      return false;
    }
  }
  return true;
}

// Pastel stripes that slide, a picture that does not exist (the magenta placeholder) turning,
// a blinking dot, and a square that follows the finger. Escape ends the demo.
RefPtr<Scene> buildDemoScene() {
  auto scene = Scene::create();
  auto layer = Layer::create();
  scene->addChild(layer);
  layer->addChild(ColorLayer::create({255, 228, 238, 255}));

  for (int i = 0; i < 3; ++i) {
    auto stripe = ColorLayer::create({static_cast<uint8_t>(120 + 50 * i), 170, 230, 200}, 300, 60);
    stripe->setPosition(40.0f + 60 * i, 700.0f - 150 * i);
    layer->addChild(stripe);
    auto there = MoveBy::create(1.5f + 0.5f * i, {400 - 120.0f * i, 0});
    auto back = MoveBy::create(1.5f + 0.5f * i, {-400 + 120.0f * i, 0});
    stripe->runAction(RepeatForever::create(Sequence::create({there, back})));
  }

  auto missing = Sprite::create("demo_missing_picture.png");
  missing->setPosition(384, 300);
  missing->setScale(2);
  layer->addChild(missing);
  missing->runAction(RepeatForever::create(RotateBy::create(4, 360)));

  auto dot = ColorLayer::create({255, 140, 0, 255}, 40, 40);
  dot->setPosition(660, 940);
  layer->addChild(dot);
  dot->runAction(RepeatForever::create(Blink::create(2, 2)));

  auto finger = ColorLayer::create({90, 60, 160, 230}, 80, 80);
  finger->setPosition(344, 472);
  layer->addChild(finger, 10);
  Node* f = finger.get();
  auto follow = [f](Touch* t) { f->setPosition(t->getLocation() - Vec2(40, 40)); };
  auto touch = TouchListener::create();
  touch->onTouchBegan = [follow](Touch* t) {
    follow(t);
    return true;
  };
  touch->onTouchMoved = follow;
  touch->onTouchEnded = [f](Touch*) {
    f->runAction(Sequence::create({ScaleTo::create(0.1f, 1.3f), ScaleTo::create(0.1f, 1.0f)}));
  };
  GameLoop::get().dispatcher().addListenerWithSceneGraphPriority(touch, layer);

  auto keys = KeyListener::create();
  keys->onKeyReleased = [](KeyCode k) {
    if (k == KeyCode::Back) GameLoop::get().end();
  };
  GameLoop::get().dispatcher().addListenerWithSceneGraphPriority(keys, layer);
  return scene;
}

bool writeShot(const Frame& frame, const std::string& path) {
  if (savePng(path, frame.width, frame.height, frame.pixels.data())) return true;
  std::fprintf(stderr, "spotlight-salon: cannot write %s\n", path.c_str());
  return false;
}

int runHeadless(const DemoOptions& o) {
  auto& loop = GameLoop::get();
  loop.setFrameSize(static_cast<float>(o.width), static_cast<float>(o.height));
  loop.setDesignResolutionSize(768, 1024);
  loop.runWithScene(buildDemoScene());
  Renderer renderer;
  Frame frame;
  frame.resize(o.width, o.height);
  int frames = o.frames > 0 ? o.frames : 60;
  for (int i = 0; i < frames && !loop.hasEnded(); ++i) loop.step();
  frame.clear(0, 0, 0, 255);
  renderer.renderScene(loop.getRunningScene(), frame, loop.getWinSize());
  bool ok = o.shot.empty() || writeShot(frame, o.shot);
  loop.reset();
  return ok ? 0 : 1;
}

int runWindow(const DemoOptions& o) {
  ShellOptions so;
  so.width = o.width;
  so.height = o.height;
  auto shell = DesktopShell::open(so);
  if (!shell) return 1;
  auto& loop = GameLoop::get();
  loop.setDesignResolutionSize(768, 1024);
  loop.runWithScene(buildDemoScene());
  int frame = 0;
  DesktopShell* s = shell.get();
  shell->onFrame = [&] {
    // The frame on show is the one drawn at the end of the previous frame.
    if (frame == 60 && !o.shot.empty()) writeShot(s->frame(), o.shot);
    if (o.frames > 0 && frame >= o.frames) loop.end();
    ++frame;
  };
  shell->run();
  loop.reset();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions o;
  if (!parse(argc, argv, o)) return 2;
  return o.headless ? runHeadless(o) : runWindow(o);
}
