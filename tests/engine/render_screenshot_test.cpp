// Headless screenshots of the running scene.
#include <gtest/gtest.h>

#include "engine/platform/files.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"

using namespace engine;

TEST(Screenshot, DrawsTheRunningSceneAtTheSurfaceSize) {
  Harness h({540, 960});
  auto scene = Scene::create();
  // The left half of the design area in red, over the opaque black of the frame.
  scene->addChild(ColorLayer::create({255, 0, 0, 255}, 384, 1024));
  h.run(scene);
  std::string path = h.writablePath() + "/shot.png";
  ASSERT_TRUE(h.screenshot(path));
  auto bytes = readWholeFile(path);
  ASSERT_TRUE(bytes);
  auto shot = Texture::decode(*bytes);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->getWidth(), 540);
  ASSERT_EQ(shot->getHeight(), 960);
  auto at = [&](int x, int y) { return shot->data() + (static_cast<size_t>(y) * 540 + x) * 4; };
  EXPECT_EQ(at(10, 500)[0], 255);
  EXPECT_EQ(at(269, 0)[0], 255);
  EXPECT_EQ(at(270, 959)[0], 0);
  EXPECT_EQ(at(539, 500)[3], 255);
  // A folder that does not exist gives false, not a crash.
  EXPECT_FALSE(h.screenshot(h.writablePath() + "/no/such/folder/shot.png"));
}
