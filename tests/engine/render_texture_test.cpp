// Pictures: decoding, premultiplication, the texture cache and the placeholder.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/log.h"
#include "engine/core/layer.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/render/image_io.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string pngOf(int w, int h, const std::vector<uint8_t>& straight) {
  auto t = Texture::createFromStraightRGBA(w, h, straight.data());
  return encodePng(w, h, t->data());
}

std::string jpegOf(int w, int h, uint8_t grey) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, grey);
  std::string out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
      },
      &out, w, h, 3, rgb.data(), 90);
  return out;
}

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("render_pics_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "pics");
    oldRoot_ = Files::get().getAssetRoot();
    oldSearch_ = Files::get().getSearchPaths();
    Files::get().setAssetRoot(dir_.string());
    Files::get().clearSearchPaths();
    Files::get().addSearchPath("pics");
    TextureCache::get().removeAllTextures();
    resetLogOnce();
    sink_ = addLogSink([this](const std::string& l) { lines_.push_back(l); });
  }
  void TearDown() override {
    removeLogSink(sink_);
    TextureCache::get().removeAllTextures();
    Files::get().setAssetRoot(oldRoot_);
    Files::get().clearSearchPaths();
    for (auto& s : oldSearch_) Files::get().addSearchPath(s);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string oldRoot_;
  std::vector<std::string> oldSearch_;
  int sink_ = 0;
  std::vector<std::string> lines_;
};

TEST(Premultiply, EveryPremultipliedValueSurvivesStraightAndBack) {
  for (int a = 0; a < 256; ++a)
    for (int p = 0; p <= a; ++p) {
      uint8_t s = unpremultiplyChannel(uint8_t(p), uint8_t(a));
      ASSERT_EQ(premultiplyChannel(s, uint8_t(a)), a == 0 ? 0 : p) << p << "/" << a;
    }
}

TEST(Decode, PngAndJpegDecodeAndPremultiply) {
  std::string png = pngOf(2, 1, {255, 0, 0, 255, 255, 255, 255, 128});
  auto t = Texture::decode(png);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->getWidth(), 2);
  ASSERT_EQ(t->getHeight(), 1);
  const uint8_t want[] = {255, 0, 0, 255, 128, 128, 128, 128};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t->data()[i], want[i]) << i;

  auto j = Texture::decode(jpegOf(8, 8, 200));
  ASSERT_TRUE(j);
  EXPECT_EQ(j->getWidth(), 8);
  EXPECT_NEAR(j->data()[0], 200, 3);
  EXPECT_EQ(j->data()[3], 255);
}

TEST(Decode, RejectsWhatIsNotACompletePicture) {
  std::string png = pngOf(16, 16, std::vector<uint8_t>(16 * 16 * 4, 90));
  std::string jpg = jpegOf(16, 16, 90);
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"garbage", std::string(300, '\x5a')},
      {"png signature only", png.substr(0, 8)},
      {"png cut in half", png.substr(0, png.size() / 2)},
      {"png without its last bytes", png.substr(0, png.size() - 12)},
      {"jpeg cut in half", jpg.substr(0, jpg.size() / 2)},
      {"jpeg without its end marker", jpg.substr(0, jpg.size() - 2)},
      {"text", "<svg></svg>"},
  };
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(Texture::decode(bytes)) << name;
}

// A damaged PNG of 418 bytes (found by fuzzing) whose compressed data never ends: the
// decoder would inflate it until it asked for 2 GB. It is refused before it is decoded.
TEST(Decode, RefusesDataThatInflatesPastThePicturesSize) {
  auto bytes = readWholeFile(std::string(SALON_SOURCE_DIR) +
                             "/tests/engine/data/png_inflating_without_end.png");
  ASSERT_TRUE(bytes);
  struct rusage before {
  }, after{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_FALSE(decodeImage(*bytes));
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kB more at the peak";
  // The same picture's header with whole data still decodes.
  std::string png = pngOf(8, 1, std::vector<uint8_t>(8 * 4, 200));
  ASSERT_TRUE(decodeImage(png));
  EXPECT_EQ(decodeImage(png)->width, 8);
}

// Damaged JPEGs found by fuzzing: one whose Huffman tables contradict themselves tripped an
// assertion inside the distribution's decoder, which aborted the game; one whose first
// coefficient overflows the decoder's sums. Our own build of the decoder goes on: the picture
// is refused or decodes to what its header says.
TEST(Decode, DamagedJpegsDoNotStopTheGame) {
  for (const char* file : {"/tests/engine/data/jpeg_contradicting_huffman_tables.jpg",
                           "/tests/engine/fuzz/corpus/image/jpeg_dc_overflow.jpg"}) {
    auto bytes = readWholeFile(std::string(SALON_SOURCE_DIR) + file);
    ASSERT_TRUE(bytes) << file;
    if (auto img = decodeImage(*bytes)) {
      EXPECT_EQ(img->rgba.size(), std::size_t(img->width) * img->height * 4) << file;
    }
  }
  EXPECT_TRUE(decodeImage(jpegOf(16, 16, 90)));  // a whole one still decodes
}

// A damaged JPEG (found by fuzzing) whose Huffman table claims more than 256 codes: the
// decoder would write past its tables (the sanitizers stop it). It is refused first.
TEST(Decode, RefusesAJpegWhoseTableNamesMoreThan256Codes) {
  auto bytes = readWholeFile(std::string(SALON_SOURCE_DIR) +
                             "/tests/engine/data/jpeg_too_many_huffman_codes.jpg");
  ASSERT_TRUE(bytes);
  EXPECT_FALSE(decodeImage(*bytes));
  // A whole JPEG, tables and all, still decodes.
  auto whole = decodeImage(jpegOf(16, 12, 77));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->width, 16);
}

TEST(Decode, RefusesHugeClaimedSizes) {
  // A valid header claiming 100000 x 1 pixels must not be honoured.
  std::string png = pngOf(1, 1, {1, 2, 3, 4});
  std::string big = png;
  // IHDR width is at byte 16 (big-endian).
  big[16] = 0;
  big[17] = 0x01;
  big[18] = char(0x86);
  big[19] = char(0xA0);
  EXPECT_FALSE(Texture::decode(big));
}

TEST_F(PictureFiles, CacheLoadsOnceThroughSearchFoldersAndRereadsAfterEmptying) {
  writeFile(dir_ / "pics" / "dot.png", pngOf(1, 1, {255, 0, 0, 255}));
  Texture* a = TextureCache::get().addImage("dot.png");
  EXPECT_FALSE(a->isPlaceholder());
  EXPECT_EQ(a->getName(), "dot.png");
  EXPECT_EQ(TextureCache::get().addImage("dot.png"), a);
  EXPECT_EQ(a->data()[0], 255);

  // Changing the file changes nothing until the cache is emptied.
  writeFile(dir_ / "pics" / "dot.png", pngOf(2, 1, {0, 0, 255, 255, 0, 0, 255, 255}));
  EXPECT_EQ(TextureCache::get().addImage("dot.png")->getWidth(), 1);
  TextureCache::get().removeAllTextures();
  EXPECT_FALSE(TextureCache::get().contains("dot.png"));
  Texture* b = TextureCache::get().addImage("dot.png");
  EXPECT_EQ(b->getWidth(), 2);
  EXPECT_EQ(b->data()[0], 0);
  EXPECT_EQ(b->data()[2], 255);
}

TEST_F(PictureFiles, EmptyingUnusedKeepsPicturesInUse) {
  writeFile(dir_ / "a.png", pngOf(1, 1, {1, 1, 1, 255}));
  writeFile(dir_ / "b.png", pngOf(1, 1, {2, 2, 2, 255}));
  auto held = Sprite::create("a.png");
  TextureCache::get().addImage("b.png");
  TextureCache::get().removeUnusedTextures();
  EXPECT_TRUE(TextureCache::get().contains("a.png"));
  EXPECT_FALSE(TextureCache::get().contains("b.png"));
  EXPECT_EQ(TextureCache::get().addImage("a.png"), held->getTexture());
}

// --- releasing and preparing -----------------------------------------------------------------

// The background thread's work is waited for, not timed: a bound far beyond any real decode
// keeps a broken preparation from hanging the run. A build without threads works the queue
// on this thread, as its shell does between frames.
bool preparationEnds() {
  if (!TextureCache::preparesInBackground())
    while (TextureCache::get().prepareStep()) {
    }
  for (int i = 0; i < 30000 && TextureCache::get().preparing(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return !TextureCache::get().preparing();
}

TEST_F(PictureFiles, SceneChangesReleaseWhatOnlyTheOldSceneUsed) {
  for (const char* n : {"kept.png", "old.png", "loose.png", "new.png"})
    writeFile(dir_ / "pics" / n, pngOf(1, 1, {9, 9, 9, 255}));
  GameLoop& loop = GameLoop::get();
  loop.reset();
  auto first = Scene::create();
  first->addChild(Sprite::create("kept.png"));
  first->addChild(Sprite::create("old.png"));
  loop.runWithScene(first);
  loop.step();
  TextureCache::get().addImage("loose.png");  // held by nothing but the cache
  loop.step();
  EXPECT_TRUE(TextureCache::get().contains("loose.png")) << "kept while no scene changes";

  auto second = Scene::create();
  second->addChild(Sprite::create("kept.png"));
  second->addChild(Sprite::create("new.png"));
  Texture* kept = TextureCache::get().addImage("kept.png");
  loop.replaceScene(second);
  first = nullptr;
  second = nullptr;
  loop.step();
  EXPECT_TRUE(TextureCache::get().contains("kept.png"));
  EXPECT_TRUE(TextureCache::get().contains("new.png"));
  EXPECT_FALSE(TextureCache::get().contains("old.png"));
  EXPECT_FALSE(TextureCache::get().contains("loose.png"));
  EXPECT_EQ(TextureCache::get().addImage("kept.png"), kept) << "the same picture, not read again";
  loop.reset();
}

TEST_F(PictureFiles, PreparedPicturesAreTakenAsTheyWouldHaveLoaded) {
  std::vector<uint8_t> px;
  for (int i = 0; i < 6 * 5; ++i) {
    const uint8_t p[4] = {uint8_t(i * 7), uint8_t(200 - i), uint8_t(i * 31), uint8_t(i * 8)};
    px.insert(px.end(), p, p + 4);
  }
  writeFile(dir_ / "pics" / "ahead.png", pngOf(6, 5, px));
  std::vector<std::string> looked;
  Files::get().onLookup = [&](const std::string& n, bool) { looked.push_back(n); };
  TextureCache::get().prepare({"ahead.png", "ahead.png", "/an/absolute/name.png"});
  ASSERT_TRUE(preparationEnds());
  EXPECT_TRUE(looked.empty()) << "preparing looks nothing up in the game's trace";
  EXPECT_EQ(TextureCache::get().preparedCount(), 1u);
  EXPECT_FALSE(TextureCache::get().contains("ahead.png"));

  Texture* t = TextureCache::get().addImage("ahead.png");
  Files::get().onLookup = nullptr;
  EXPECT_EQ(looked, std::vector<std::string>{"ahead.png"});
  EXPECT_EQ(TextureCache::get().preparedCount(), 0u);
  EXPECT_EQ(t->getName(), "ahead.png");
  auto direct = Texture::decode(pngOf(6, 5, px));
  ASSERT_EQ(t->byteSize(), direct->byteSize());
  EXPECT_TRUE(std::equal(t->data(), t->data() + t->byteSize(), direct->data()));
  EXPECT_EQ(TextureCache::get().addImage("ahead.png"), t);
  EXPECT_TRUE(lines_.empty());
}

TEST_F(PictureFiles, PreparedPicturesFollowTheFiles) {
  // A file changed after it was read ahead is read again; one removed is missing, one that
  // is broken or missing logs only when the game loads it.
  writeFile(dir_ / "pics" / "changed.png", pngOf(1, 1, {255, 0, 0, 255}));
  writeFile(dir_ / "pics" / "removed.png", pngOf(1, 1, {255, 0, 0, 255}));
  writeFile(dir_ / "pics" / "broken.png", std::string(100, '\x01'));
  TextureCache::get().prepare({"changed.png", "removed.png", "broken.png", "absent.png"});
  ASSERT_TRUE(preparationEnds());
  EXPECT_TRUE(lines_.empty());
  writeFile(dir_ / "pics" / "changed.png", pngOf(2, 1, {0, 0, 255, 255, 0, 0, 255, 255}));
  fs::remove(dir_ / "pics" / "removed.png");

  Texture* changed = TextureCache::get().addImage("changed.png");
  EXPECT_EQ(changed->getWidth(), 2);
  EXPECT_EQ(changed->data()[2], 255);
  EXPECT_TRUE(TextureCache::get().addImage("removed.png")->isPlaceholder());
  EXPECT_TRUE(TextureCache::get().addImage("broken.png")->isPlaceholder());
  EXPECT_TRUE(TextureCache::get().addImage("absent.png")->isPlaceholder());
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_NE(lines_[0].find("missing picture: \"removed.png\""), std::string::npos) << lines_[0];
  EXPECT_NE(lines_[1].find("broken picture: \"broken.png\""), std::string::npos) << lines_[1];
  EXPECT_NE(lines_[2].find("missing picture: \"absent.png\""), std::string::npos) << lines_[2];
}

TEST_F(PictureFiles, PreparedPicturesNotTakenAreDroppedByTheSecondSceneChangeAfter) {
  writeFile(dir_ / "pics" / "a.png", pngOf(1, 1, {1, 2, 3, 255}));
  writeFile(dir_ / "pics" / "b.png", pngOf(1, 1, {1, 2, 3, 255}));
  GameLoop& loop = GameLoop::get();
  loop.reset();
  loop.runWithScene(Scene::create());
  loop.step();
  TextureCache::get().prepare({"a.png"});
  ASSERT_TRUE(preparationEnds());
  // Asked for by a loading screen being built: its own start, then the scene it leads to.
  for (int change = 1; change <= 3; ++change) {
    loop.replaceScene(Scene::create());
    loop.step();
    EXPECT_EQ(TextureCache::get().preparedCount(), change <= 2 ? 1u : 0u) << "change " << change;
  }
  // Asked for again, a prepared picture starts counting again.
  TextureCache::get().prepare({"a.png"});
  ASSERT_TRUE(preparationEnds());
  for (int change = 1; change <= 4; ++change) {
    if (change == 2) TextureCache::get().prepare({"a.png"});
    loop.replaceScene(Scene::create());
    loop.step();
    EXPECT_EQ(TextureCache::get().preparedCount(), change <= 3 ? 1u : 0u) << "change " << change;
  }
  // Emptying the cache forgets them at once.
  TextureCache::get().prepare({"b.png"});
  ASSERT_TRUE(preparationEnds());
  EXPECT_EQ(TextureCache::get().preparedCount(), 1u);
  TextureCache::get().removeAllTextures();
  EXPECT_EQ(TextureCache::get().preparedCount(), 0u);
  loop.reset();
}

// A loading screen prepares a whole level: what its later scenes load, and what a tap there
// brings in, is kept through the level's own scene changes and counts down once it is left.
TEST_F(PictureFiles, AScreensPreparedPicturesLastWhileThatScreenRuns) {
  writeFile(dir_ / "pics" / "later.png", pngOf(1, 1, {1, 2, 3, 255}));
  TextureCache& cache = TextureCache::get();
  GameLoop& loop = GameLoop::get();
  loop.reset();
  loop.runWithScene(Scene::create());
  loop.step();
  cache.recordScreen("level");
  cache.addImage("later.png");  // the level loads it once, in a later scene
  cache.removeTextureForKey("later.png");
  cache.recordScreen("loading");
  cache.prepareScreen("level");
  ASSERT_TRUE(preparationEnds());
  loop.replaceScene(Scene::create());  // the loading screen starts
  loop.step();
  cache.recordScreen("level");
  for (int change = 1; change <= 4; ++change) {  // the level's first scene, then three more
    loop.replaceScene(Scene::create());
    loop.step();
    EXPECT_EQ(cache.preparedCount(), 1u) << "the level's change " << change;
  }
  cache.recordScreen("loading");  // on to the next loading screen and the map
  for (int change = 1; change <= 3; ++change) {
    loop.replaceScene(Scene::create());
    loop.step();
    EXPECT_EQ(cache.preparedCount(), change <= 2 ? 1u : 0u) << "after the level, change " << change;
  }
  cache.forgetScreens();
  loop.reset();
}

TEST_F(PictureFiles, PreparingWhatTheOldSceneHoldsKeepsItThroughTheChange) {
  writeFile(dir_ / "pics" / "shared.png", pngOf(1, 1, {4, 5, 6, 255}));
  GameLoop& loop = GameLoop::get();
  loop.reset();
  auto old = Scene::create();
  old->addChild(Sprite::create("shared.png"));
  Texture* held = TextureCache::get().addImage("shared.png");
  loop.runWithScene(old);
  old = nullptr;
  loop.step();
  TextureCache::get().prepare({"shared.png"});
  fs::remove(dir_ / "pics" / "shared.png");  // it is not read again
  loop.replaceScene(Scene::create());        // the old scene and its sprite go
  loop.step();
  EXPECT_TRUE(TextureCache::get().contains("shared.png"));
  EXPECT_EQ(TextureCache::get().addImage("shared.png"), held);
  EXPECT_TRUE(lines_.empty());
  loop.reset();
}

TEST_F(PictureFiles, BrokenOrMissingPicturesGiveThePlaceholderAndOneLogLine) {
  std::string png = pngOf(8, 8, std::vector<uint8_t>(8 * 8 * 4, 200));
  writeFile(dir_ / "truncated.png", png.substr(0, png.size() / 2));
  writeFile(dir_ / "garbage.png", std::string(1000, '\x07'));
  std::string jpg = jpegOf(8, 8, 10);
  writeFile(dir_ / "truncated.jpg", jpg.substr(0, jpg.size() * 2 / 3));
  for (const char* name : {"missing.png", "truncated.png", "garbage.png", "truncated.jpg"}) {
    SCOPED_TRACE(name);
    lines_.clear();
    auto s = Sprite::create(name);
    Texture* t = s->getTexture();
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->getWidth(), kPlaceholderSize);
    EXPECT_EQ(t->getHeight(), kPlaceholderSize);
    const uint8_t magenta[] = {255, 0, 255, 255};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t->data()[i], magenta[i]);
    EXPECT_EQ(s->getContentSize(), Size(kPlaceholderSize, kPlaceholderSize));
    EXPECT_EQ(s->getFileName(), name);
    // Asking again, even after emptying the cache, logs nothing more.
    Sprite::create(name);
    TextureCache::get().removeAllTextures();
    Sprite::create(name);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find(name), std::string::npos) << lines_[0];
  }
}

TEST_F(PictureFiles, SpriteTakesItsPictureSizeAndFollowsPictureChanges) {
  writeFile(dir_ / "wide.png", pngOf(4, 2, std::vector<uint8_t>(4 * 2 * 4, 255)));
  writeFile(dir_ / "tall.png", pngOf(1, 3, std::vector<uint8_t>(1 * 3 * 4, 255)));
  auto s = Sprite::create("wide.png");
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(s->getContentSize(), Size(4, 2));
  EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 4, 2));
  EXPECT_EQ(s->describe(), "pic=\"wide.png\"");
  EXPECT_EQ(s->pictureName(), "wide.png");
  s->setTextureRect({1, 0, 2, 2});
  EXPECT_EQ(s->getContentSize(), Size(2, 2));
  s->setTexture("tall.png");
  EXPECT_EQ(s->getFileName(), "tall.png");
  EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 1, 3));
  EXPECT_EQ(s->getContentSize(), Size(1, 3));
  EXPECT_EQ(s->describe(), "pic=\"tall.png\"");
}

}  // namespace
