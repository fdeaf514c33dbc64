#pragma once
// Shared fixture of the widget tests: a fresh loop running an empty scene, touches in design
// units, solid pictures written as files into a scratch asset folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace widget_testing {

using namespace engine;

/// Straight RGBA of one colour (premultiplied form is the same for opaque colours).
inline std::vector<uint8_t> solidPixels(int w, int h, Color4B c) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = c.a;
  }
  return px;
}

inline RefPtr<Texture> solidTexture(int w, int h, Color4B c) {
  auto px = solidPixels(w, h, c);
  return Texture::createFromStraightRGBA(w, h, px.data());
}

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loop().reset();
    engine::random().seed(1);
    oldRoot_ = Files::get().getAssetRoot();
    dir_ = std::filesystem::temp_directory_path() /
           ("widget-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    Files::get().setAssetRoot(dir_.string());
    TextureCache::get().removeAllTextures();
    scene = Scene::create();
    loop().runWithScene(scene);
    loop().step();
  }
  void TearDown() override {
    loop().reset();
    TextureCache::get().removeAllTextures();
    Files::get().setAssetRoot(oldRoot_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static GameLoop& loop() { return GameLoop::get(); }
  /// Writes an opaque picture of one colour into the scratch asset folder.
  void writePicture(const std::string& name, int w, int h, Color4B c) {
    auto px = solidPixels(w, h, c);
    ASSERT_TRUE(savePng((dir_ / name).string(), w, h, px.data()));
  }
  /// Queues a touch at a point in design units.
  void touch(TouchPhase phase, Vec2 design, int id = 0) {
    loop().injectTouch(phase, id, loop().designToPixels(design));
  }
  /// Touches, steps a frame per event.
  void press(Vec2 p, int id = 0) {
    touch(TouchPhase::Began, p, id);
    step();
  }
  void moveTo(Vec2 p, int id = 0) {
    touch(TouchPhase::Moved, p, id);
    step();
  }
  void release(Vec2 p, int id = 0) {
    touch(TouchPhase::Ended, p, id);
    step();
  }
  void tap(Vec2 p, int id = 0) {
    press(p, id);
    release(p, id);
  }
  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop().step();
  }
  /// The scene drawn into a frame of the design size (one pixel per design unit).
  Frame render() {
    Frame f;
    f.resize(768, 1024);
    Renderer r;
    r.renderScene(scene.get(), f, {768, 1024});
    return f;
  }
  /// The pixel of a design point in a frame from render().
  static const uint8_t* pixelAt(const Frame& f, Vec2 design) {
    static const uint8_t kOff[4] = {0, 0, 0, 0};
    int x = static_cast<int>(design.x), y = 1023 - static_cast<int>(design.y);
    if (x < 0 || y < 0 || x >= f.width || y >= f.height) {
      ADD_FAILURE() << "point off the frame: " << design.x << ", " << design.y;
      return kOff;
    }
    return f.at(x, y);
  }

  RefPtr<Scene> scene;

 private:
  std::string oldRoot_;
  std::filesystem::path dir_;
};

/// A listener on a full-window layer that claims every touch and counts what it gets.
struct CountingLayer {
  RefPtr<Layer> layer;
  RefPtr<TouchListener> listener;
  int began = 0, ended = 0;
  explicit CountingLayer(Node* parent, int z = 0) {
    layer = Layer::create();
    parent->addChild(layer, z);
    listener = TouchListener::create();
    listener->onTouchBegan = [this](Touch*) {
      ++began;
      return true;
    };
    listener->onTouchEnded = [this](Touch*) { ++ended; };
    GameLoop::get().dispatcher().addListenerWithSceneGraphPriority(listener, layer);
  }
};

}  // namespace widget_testing
