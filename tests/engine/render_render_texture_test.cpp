// Render textures: drawing passes, erasing, clearing, showing and saving as PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/render/erase_stroke.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "render_test_util.h"

using namespace engine;
using namespace rendertest;
namespace fs = std::filesystem;

namespace {

class RenderTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameLoop::get().reset();
    engine::random().seed(1);
  }
  void TearDown() override { GameLoop::get().reset(); }
};

RefPtr<Sprite> square(int side, Px colour, float x, float y) {
  auto t = Texture::create(side, side);
  uint8_t* d = t->mutableData();
  for (int i = 0; i < side * side; ++i) {
    d[i * 4 + 0] = uint8_t(colour.r);
    d[i * 4 + 1] = uint8_t(colour.g);
    d[i * 4 + 2] = uint8_t(colour.b);
    d[i * 4 + 3] = uint8_t(colour.a);
  }
  auto s = Sprite::createWithTexture(t);
  s->setPosition(x, y);
  return s;
}

TEST_F(RenderTextureTest, SnapshotThenEraseThenClear) {
  auto rt = RenderTexture::create(4, 4);
  EXPECT_STREQ(rt->kind(), "RenderTexture");
  EXPECT_EQ(rt->getContentSize(), Size(4, 4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(rt->alphaAt(x, y), 0);

  // A picture of the whole scene.
  auto scene = Node::create();
  scene->addChild(ColorLayer::create({255, 0, 0, 255}, 4, 4));
  rt->beginWithClear(0, 0, 0, 0);
  rt->visit(scene);
  rt->end();
  EXPECT_EQ(rt->pixelAt(3, 3), Color4B(255, 0, 0, 255));

  // An opaque 2x2 brush at (1, 1) cuts out the bottom-left quarter; a half-transparent one
  // at (3, 3) halves the alpha of the pixels it covers.
  auto hard = square(2, {0, 0, 0, 255}, 1, 1);
  auto soft = square(2, {0, 0, 0, 128}, 3, 3);
  hard->setBlendFunc(BlendFunc::eraser());
  soft->setBlendFunc(BlendFunc::eraser());
  rt->begin();
  rt->visit(hard);
  rt->visit(soft);
  rt->end();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      int want = 255;
      if (x < 2 && y < 2) want = 0;
      if (x >= 2 && y >= 2) want = 127;
      EXPECT_NEAR(rt->alphaAt(x, y), want, 1) << x << "," << y;
    }
  EXPECT_TRUE(near({rt->pixelAt(3, 3).r, 0, 0, rt->pixelAt(3, 3).a}, {127, 0, 0, 127}));

  rt->clear(0, 0, 0, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(rt->pixelAt(x, y), Color4B(0, 0, 0, 0));
  rt->beginWithClear(0, 0, 1, 0.5f);
  rt->end();
  EXPECT_EQ(rt->pixelAt(0, 0), Color4B(0, 0, 128, 128));
}

TEST_F(RenderTextureTest, NodesDrawWithTheirOwnTransformFromTheBottomLeft) {
  auto rt = RenderTexture::create(6, 4);
  // A node that belongs to another tree is drawn with its own transform only.
  auto elsewhere = Node::create();
  elsewhere->setPosition(100, 100);
  auto dot = square(1, {0, 255, 0, 255}, 2.5f, 1.5f);
  elsewhere->addChild(dot);
  rt->renderNode(dot);
  EXPECT_FALSE(rt->isDrawing());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(rt->alphaAt(x, y), (x == 2 && y == 1) ? 255 : 0);

  // begin() keeps what is there; a scaled child lands scaled.
  auto bar = square(1, {0, 0, 255, 255}, 0, 3.5f);
  bar->setAnchorPoint({0, 0.5f});
  bar->setScaleX(6);
  rt->begin();
  rt->visit(bar);
  rt->end();
  EXPECT_EQ(rt->alphaAt(2, 1), 255);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(rt->pixelAt(x, 3), Color4B(0, 0, 255, 255)) << x;
  EXPECT_EQ(rt->alphaAt(-1, 0), 0);
  EXPECT_EQ(rt->alphaAt(6, 0), 0);
}

TEST_F(RenderTextureTest, TemporarySpriteInNoSceneIsDrawnAndFreed) {
  auto rt = RenderTexture::create(2, 2);
  {
    auto temp = square(2, {9, 9, 9, 255}, 1, 1);
    rt->renderNode(temp);
    EXPECT_EQ(temp->referenceCount(), 1);  // nothing kept it: it is freed here
  }
  EXPECT_EQ(rt->pixelAt(1, 1), Color4B(9, 9, 9, 255));
}

// Drawing passes and eraser strokes say which rows they changed: the picture's analysis (the
// visible span of each row, whether it is opaque) stays that of the pixels as they are.
TEST_F(RenderTextureTest, DrawingKeepsThePicturesAnalysisTrue) {
  auto rt = RenderTexture::create(60, 44);
  auto same = [&](const char* after) {
    SCOPED_TRACE(after);
    RefPtr<Texture> fresh = rt->snapshot();  // a copy, analysed from scratch
    const Texture& live = *rt->getTexture();
    ASSERT_EQ(live.isOpaque(), fresh->isOpaque());
    for (int y = 0; y < 44; ++y) {
      ASSERT_EQ(live.rowSpans()[y].x0, fresh->rowSpans()[y].x0) << "row " << y;
      ASSERT_EQ(live.rowSpans()[y].x1, fresh->rowSpans()[y].x1) << "row " << y;
    }
  };
  same("made");
  rt->beginWithClear(0.2f, 0.4f, 0.6f, 1);
  rt->end();
  same("cleared to an opaque colour");
  auto eraser = square(6, {255, 255, 255, 255}, 0, 0);
  eraser->setBlendFunc(BlendFunc::eraser());
  StrokeStyle style;
  style.spacing = 1;
  stampAlongPath(*rt, *eraser, {3, 40}, {55, 30}, style);
  same("an eraser stroke near the top");
  eraser->setRotation(30);
  eraser->setPosition(58, 3);
  rt->renderNode(eraser);
  same("a turned eraser at the bottom corner");
  rt->renderNode(square(9, {0, 90, 0, 90}, 20, 25));
  same("a see-through square in the middle");
  auto layer = ColorLayer::create({10, 20, 30, 255}, 60, 5);
  rt->renderNode(layer);
  same("an opaque band along the bottom");
  rt->clear(0, 0, 0, 0);
  same("cleared away");
}

TEST_F(RenderTextureTest, ShowsItsPictureCentredOnItsPosition) {
  auto rt = RenderTexture::create(2, 2);
  rt->renderNode(square(2, {0, 255, 0, 255}, 1, 1));
  rt->setPosition(3, 1);  // covers x 2..4, y 0..2 of a 4x2 frame
  auto root = Node::create();
  root->addChild(rt);
  Frame f = draw(root, 4, 2);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(f, x, 0).g, x >= 2 ? 255 : 0) << x;
  // Drawing a render texture into itself changes nothing and does not crash.
  rt->renderNode(rt);
  EXPECT_EQ(rt->pixelAt(0, 0), Color4B(0, 255, 0, 255));
}

class SaveTest : public RenderTextureTest {
 protected:
  void SetUp() override {
    RenderTextureTest::SetUp();
    // A folder of this test's own: CTest runs the tests of this fixture side by side (and
    // other checkouts run theirs), and each one's set-up and tear-down empty the folder.
    dir_ = fs::path(::testing::TempDir()) /
           ("render_save_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    old_ = Files::get().getWritablePath();
    Files::get().setWritablePath(dir_.string());
  }
  void TearDown() override {
    Files::get().setWritablePath(old_);
    fs::remove_all(dir_);
    RenderTextureTest::TearDown();
  }
  fs::path dir_;
  std::string old_;
};

TEST_F(SaveTest, PngSaveAndReloadKeepsEveryPixel) {
  // Every premultiplied value for a spread of alphas, including 0 and 255.
  const int w = 64, h = 16;
  auto rt = RenderTexture::create(w, h);
  auto t = Texture::create(w, h);
  uint8_t* d = t->mutableData();
  for (int i = 0; i < w * h; ++i) {
    uint8_t a = uint8_t((i * 37) % 256);
    d[i * 4 + 3] = a;
    d[i * 4 + 0] = a ? uint8_t(i % (a + 1)) : 0;
    d[i * 4 + 1] = a ? uint8_t((i * 7) % (a + 1)) : 0;
    d[i * 4 + 2] = a;
  }
  auto s = Sprite::createWithTexture(t);
  s->setAnchorPoint({0, 0});
  s->setBlendFunc({BlendFactor::One, BlendFactor::Zero});
  rt->renderNode(s);
  ASSERT_TRUE(rt->saveToFile("photo.png"));
  auto bytes = readWholeFile((dir_ / "photo.png").string());
  ASSERT_TRUE(bytes);
  auto back = Texture::decode(*bytes);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->getWidth(), w);
  ASSERT_EQ(back->getHeight(), h);
  for (std::size_t i = 0; i < back->byteSize(); ++i)
    ASSERT_EQ(back->data()[i], t->data()[i]) << "byte " << i;
  // Only the finished file is left behind.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_)) {
    ++files;
    EXPECT_EQ(e.path().filename(), "photo.png");
  }
  EXPECT_EQ(files, 1);
}

TEST_F(SaveTest, RefusesNamesThatAreNotPlainFileNames) {
  auto rt = RenderTexture::create(1, 1);
  for (const char* name : {"", "../escape.png", "sub/photo.png", "/tmp/abs.png", ".."})
    EXPECT_FALSE(rt->saveToFile(name)) << name;
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape.png"));
}

}  // namespace

namespace {

// Background saves: the picture as it was when asked, saves in the order asked for, a refused
// name, and the offered read-back taken by the cache until the file changes.
TEST_F(SaveTest, BackgroundSavesKeepThePictureAsAskedAndTheirOrder) {
  auto rt = RenderTexture::create(32, 32);
  rt->clear(1, 0, 0, 1);
  auto red = rt->saveToFileInBackground("photo.png");
  rt->clear(0, 0, 1, 1);  // drawn after the save was asked for: not in the first file
  auto blue = rt->saveToFileInBackground("photo.png");
  const auto& first = red.get();
  const auto& second = blue.get();
  ASSERT_TRUE(first.saved && second.saved);
  EXPECT_EQ(first.path, (dir_ / "photo.png").string());
  ASSERT_TRUE(first.written && second.written);
  EXPECT_EQ(first.written->data()[0], 255);
  EXPECT_EQ(first.written->data()[2], 0);
  // The later save is the file that stays, and what it decoded back is the file's content.
  auto bytes = readWholeFile(second.path);
  ASSERT_TRUE(bytes);
  auto file = Texture::decode(*bytes);
  ASSERT_TRUE(file);
  EXPECT_TRUE(std::equal(file->data(), file->data() + file->byteSize(), second.written->data()));
  EXPECT_EQ(file->data()[2], 255);
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_)) files += 1 + (e.path().filename() != "photo.png");
  EXPECT_EQ(files, 1) << "no temporary file is left";

  auto refused = rt->saveToFileInBackground("../escape.png").get();
  EXPECT_FALSE(refused.saved);
  EXPECT_NE(refused.error.find("not a plain file name"), std::string::npos);
  // A folder where the temporary file would go makes the write fail, reported as such.
  fs::create_directory(dir_ / ("photo.png.tmp" + std::to_string(getpid())));
  auto failed = rt->saveToFileInBackground("photo.png").get();
  EXPECT_FALSE(failed.saved);
  EXPECT_FALSE(failed.written);
  EXPECT_NE(failed.error.find("cannot write"), std::string::npos);
}

TEST_F(SaveTest, AnOfferedPictureIsTakenUntilTheFileChanges) {
  TextureCache& cache = TextureCache::get();
  auto rt = RenderTexture::create(8, 8);
  rt->clear(0, 1, 0, 1);
  auto save = rt->saveToFileInBackground("photo.png").get();
  ASSERT_TRUE(save.saved);
  cache.addImage(save.path);  // an earlier read of the file in the cache is dropped
  cache.offer(save.path, save.written);
  EXPECT_EQ(cache.addImage(save.path), save.written.get());
  cache.removeTextureForKey(save.path);

  // Offered, then the file is written again: the new file is read, not the offer.
  cache.offer(save.path, save.written);
  rt->clear(0, 0, 1, 1);
  ASSERT_TRUE(rt->saveToFileInBackground("photo.png").get().saved);
  Texture* read = cache.addImage(save.path);
  EXPECT_NE(read, save.written.get());
  EXPECT_EQ(read->data()[1], 0);
  EXPECT_EQ(read->data()[2], 255);
  cache.removeTextureForKey(save.path);
}

}  // namespace
