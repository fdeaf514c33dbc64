// The award ceremony (level 12, last scene): the stage and the camera, the photograph of the
// stage in "Superstar.png", sharing and saving it, a save that fails, and the level's end.
#include <unistd.h>

#include <filesystem>

#include "engine/platform/files.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "level12_fixture.h"
#include "menus/AwardView.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

const Vec2 kShare{314, 90}, kDownload{454, 90};

struct AwardFixture : Level12Fixture {
  AwardView* a = nullptr;
  explicit AwardFixture(Size surface = {768, 1024}) : Level12Fixture(surface) {
    a = open<AwardView>();
  }
  Vec2 camera() const { return {489, 65 - iDiffY}; }
  /// The top-right corner's button place for a picture of the close button's size.
  Vec2 close() const {
    Size s = a->closeButton->getContentSize();
    return {768 - 0.52f * s.width, 1024 + iDiffYBtn - 130 - 0.55f * s.height};
  }
  void photograph() {
    h.tap(a, camera());
    h.advance(0.45f);
  }
  std::string file() const { return h.writablePath() + "/Superstar.png"; }
  RefPtr<Texture> saved() const {
    auto bytes = readWholeFile(file());
    return bytes ? Texture::decode(*bytes) : nullptr;
  }
  /// The stage layer alone, drawn at design scale.
  std::vector<uint8_t> stageNow() const {
    RefPtr<RenderTexture> rt = RenderTexture::create(768, 1024);
    rt->renderNode(a->stageLayer);
    const uint8_t* p = rt->getTexture()->data();
    return {p, p + rt->getTexture()->byteSize()};
  }
  static std::vector<uint8_t> pixels(Texture* t) {
    if (!t) return {};
    return {t->data(), t->data() + t->byteSize()};
  }
  bool photoShown() const {
    for (Sprite* s : {a->dimmer, a->photograph, a->closeButton, a->shareButton, a->downloadButton})
      if (!s->isVisible()) return false;
    return true;
  }
};

TEST(Award, BuildsTheStageTheCameraAndTheHiddenPhotograph) {
  for (Size surface : kLevel12Surfaces) {
    SCOPED_TRACE(std::to_string(int(surface.width)) + "x" + std::to_string(int(surface.height)));
    AwardFixture f(surface);
    AwardView* a = f.a;
    EXPECT_EQ(a->overlay->getLocalZOrder(), 1000);
    // The level's next button will come where the level-map button is, at the top left.
    Size lw = a->overlay->levelButton->getContentSize();
    EXPECT_EQ(a->overlay->nextButton->getPosition(),
              Vec2(0.52f * lw.width, 1024 + iDiffYBtn - 130 - 0.55f * lw.height));
    EXPECT_EQ(a->stageLayer->getParent(), a);
    EXPECT_EQ(a->stageLayer->getTag(), 1);
    EXPECT_EQ(a->background->getParent(), a->stageLayer);
    EXPECT_EQ(a->background->getFileName(), "AwardBg.jpg");
    EXPECT_EQ(a->background->getPosition(), Vec2(384, 512));
    EXPECT_FLOAT_EQ(a->background->getScaleY(), bgS);
    EXPECT_FLOAT_EQ(a->characterLayer->getScaleX(), iDiffY < 100 ? 0.8f : 1.0f);
    EXPECT_EQ(a->characterLayer->getParent(), a->stageLayer);
    struct Piece {
      const char* picture;
      Vec2 pos;
      bool visible;
    };
    const Piece pieces[] = {{"AwardGirl.png", {496, 671}, true},
                            {"AwardGirlEB.png", {496, 671}, false},
                            {"AwardMan.png", {207, 818}, true},
                            {"AwardManEB.png", {207, 818}, false},
                            {"AwardStage.png", {197, 605}, true}};
    auto& kids = a->characterLayer->getChildren();
    ASSERT_EQ(kids.size(), std::size(pieces));
    for (std::size_t i = 0; i < kids.size(); ++i) {
      EXPECT_EQ(kids[i]->pictureName(), pieces[i].picture);
      EXPECT_EQ(kids[i]->getPosition(), pieces[i].pos);
      EXPECT_EQ(kids[i]->isVisible(), pieces[i].visible);
    }
    auto stars = f.effects("BgStar.plist");
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0]->getParent(), a);
    EXPECT_EQ(stars[0]->getPosition(), Vec2(384, 712));

    EXPECT_EQ(a->flash->getFileName(), "WhiteFlash.png");
    EXPECT_EQ(a->flash->getOpacity(), 0);
    EXPECT_FLOAT_EQ(a->flash->getScaleX(), 2);
    EXPECT_EQ(a->cameraBody->getFileName(), "AwardCamera2.png");
    EXPECT_EQ(a->cameraBody->getPosition(), Vec2(373, 130 - iDiffY));
    EXPECT_EQ(a->cameraButton->getFileName(), "AwardCamera1.png");
    EXPECT_EQ(a->cameraButton->getPosition(), f.camera());
    EXPECT_EQ(a->cameraButton->getNumberOfRunningActions(), 1);

    EXPECT_EQ(a->dimmer->getOpacity(), 180);
    EXPECT_FLOAT_EQ(a->dimmer->getScaleX(), 2);
    EXPECT_FLOAT_EQ(a->photograph->getScaleX(), 0.65f);
    EXPECT_EQ(a->photograph->getPosition(), Vec2(384, 512));
    EXPECT_EQ(a->closeButton->getFileName(), "uiClose.png");
    EXPECT_EQ(a->closeButton->getPosition(), f.close());
    EXPECT_EQ(a->shareButton->getPosition(), kShare);
    EXPECT_EQ(a->downloadButton->getPosition(), kDownload);
    for (Sprite* s :
         {a->dimmer, a->photograph, a->closeButton, a->shareButton, a->downloadButton}) {
      EXPECT_EQ(s->getLocalZOrder(), 20);
      EXPECT_FALSE(s->isVisible());
    }
    EXPECT_EQ(a->hint->getPosition(), Vec2(465, 200 - iDiffY));
    EXPECT_EQ(a->hint->getAnchorPoint(), Vec2(0.24f, 0.96f));
    EXPECT_EQ(a->hint->getLocalZOrder(), 100);
    EXPECT_TRUE(a->hint->isVisible());
  }
}

TEST(Award, WinnerAndPresenterBlinkAfterTheirOwnWaits) {
  AwardFixture f;
  struct Eye {
    Node* node;
    float wait;
    float first = -1;
  } eyes[] = {{f.a->characterLayer->getChildren()[1].get(), 2.5f},
              {f.a->characterLayer->getChildren()[3].get(), 3.0f}};
  for (int frame = 1; frame <= 60 * 3.4; ++frame) {
    f.h.stepFrames(1);
    for (auto& e : eyes)
      if (e.first < 0 && e.node->isVisible()) e.first = frame / 60.0f;
  }
  for (auto& e : eyes) {
    EXPECT_GE(e.first, e.wait);
    EXPECT_LE(e.first, e.wait + 0.5f);
  }
}

TEST(Award, TwoTapsOnTheCameraMakeOnePhotographOfTheStageAlone) {
  AwardFixture f({540, 960});
  AwardView* a = f.a;
  f.h.tap(a, f.camera());
  EXPECT_FALSE(a->hint->isVisible());
  EXPECT_EQ(a->cameraButton->getNumberOfRunningActions(), 2);
  EXPECT_GT(a->flash->getOpacity(), 200);
  std::vector<uint8_t> stage = f.stageNow();
  f.h.tap(a, f.camera());
  EXPECT_EQ(f.played("camera.mp3"), 1);
  EXPECT_FALSE(f.photoShown());
  f.h.advance(0.35f);
  EXPECT_EQ(a->flash->getOpacity(), 0);
  f.h.advance(0.1f);
  EXPECT_TRUE(f.photoShown());
  // The file, written while the flash faded, holds the stage layer at design scale as it
  // was at the tap: no camera, hint or overlay.
  RefPtr<Texture> saved = f.saved();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->getWidth(), 768);
  EXPECT_EQ(saved->getHeight(), 1024);
  EXPECT_TRUE(f.pixels(saved.get()) == stage);
  EXPECT_EQ(a->photograph->getFileName(), f.file());
  EXPECT_TRUE(f.pixels(a->photograph->getTexture()) == stage);
  // With the photograph shown, the camera's place takes no taps.
  f.h.tap(a, f.camera());
  f.h.advance(0.5f);
  EXPECT_EQ(f.played("camera.mp3"), 1);
}

TEST(Award, TheCameraRestsThreeSecondsAfterAPhotograph) {
  AwardFixture f;
  AwardView* a = f.a;
  f.photograph();
  f.h.tap(a, f.close());
  EXPECT_FALSE(f.photoShown());
  f.h.advance(1.5f);  // 2 s after the photograph
  f.h.tap(a, f.camera());
  EXPECT_EQ(f.played("camera.mp3"), 1);
  f.h.advance(1.05f);
  f.h.tap(a, f.camera());
  EXPECT_EQ(f.played("camera.mp3"), 2);
}

// The photograph is read from the file again each time: a second one shows the stage as it
// is then, not the first picture kept in the cache.
TEST(Award, ASecondPhotographShowsTheStageAsItIsThen) {
  AwardFixture f;
  AwardView* a = f.a;
  f.photograph();
  std::vector<uint8_t> first = f.pixels(a->photograph->getTexture());
  f.h.tap(a, f.close());
  a->characterLayer->getChildren()[0]->setVisible(false);  // the winner steps away
  f.h.advance(3.1f);
  f.photograph();
  ASSERT_TRUE(f.photoShown());
  std::vector<uint8_t> second = f.pixels(a->photograph->getTexture());
  EXPECT_FALSE(second == first);
  EXPECT_TRUE(second == f.stageNow());
  EXPECT_TRUE(f.pixels(f.saved().get()) == second);
}

TEST(Award, ShareAndDownloadHandTheFileNameOverOnEveryTap) {
  struct Case {
    Vec2 at;
    const char* method;
  };
  for (Case c : {Case{kShare, "ShareTo"}, Case{kDownload, "saveToGallery"}}) {
    SCOPED_TRACE(c.method);
    AwardFixture f;
    AwardView* a = f.a;
    Sprite* button = c.at == kShare ? a->shareButton : a->downloadButton;
    f.photograph();
    int sounds = f.played("Other button.mp3");
    for (int i = 0; i < 5; ++i) {
      f.h.tap(a, c.at);
      f.h.stepFrames(1);
    }
    EXPECT_EQ(f.host->count(c.method), 5);
    for (auto& call : f.host->calls())
      if (call.method == c.method) {
        EXPECT_EQ(call.arg.value_or(""), "Superstar.png");
      }
    EXPECT_EQ(f.played("Other button.mp3"), sounds + 5);
    // Fast taps bump once at a time: the button settles at its own size.
    f.h.advance(1.0f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1);
    EXPECT_FLOAT_EQ(button->getScaleY(), 1);
    EXPECT_TRUE(f.photoShown());
  }
}

// When "Superstar.png" cannot be written, the photograph shows what was drawn (not the file
// of an earlier photograph), and share and download hand the host nothing.
TEST(Award, AFailedSaveShowsWhatWasDrawnAndHandsNothingOver) {
  AwardFixture f;
  AwardView* a = f.a;
  f.photograph();
  ASSERT_TRUE(f.photoShown());
  std::vector<uint8_t> stale = f.pixels(f.saved().get());
  f.h.tap(a, f.close());
  f.h.advance(3.1f);
  // A folder where the picture's temporary file would go makes the save fail.
  std::filesystem::create_directory(f.file() + ".tmp" + std::to_string(::getpid()));
  a->characterLayer->getChildren()[0]->setVisible(false);
  f.h.clearLog();
  f.photograph();
  ASSERT_TRUE(f.photoShown());
  std::vector<uint8_t> shown = f.pixels(a->photograph->getTexture());
  EXPECT_FALSE(shown == stale);
  EXPECT_TRUE(shown == f.stageNow());
  EXPECT_TRUE(f.pixels(f.saved().get()) == stale) << "the earlier file is left whole";
  bool logged = false;
  for (auto& line : f.h.logLines())
    logged = logged || line.find("could not write Superstar.png") != std::string::npos;
  EXPECT_TRUE(logged);
  f.host->clear();
  int sounds = f.played("Other button.mp3");
  f.h.tap(a, kShare);
  f.h.tap(a, kDownload);
  EXPECT_EQ(f.host->count("ShareTo"), 0);
  EXPECT_EQ(f.host->count("saveToGallery"), 0);
  EXPECT_EQ(f.played("Other button.mp3"), sounds + 2);
}

TEST(Award, TheFirstCloseEndsTheLevelTwoSecondsLater) {
  AwardFixture f;
  AwardView* a = f.a;
  ViewNo = 12;
  f.h.advance(3.0f);
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 0);
  f.photograph();
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 0);
  EXPECT_NE(a->background->getTag(), AwardView::kCompletionStarted);
  int buttons = f.played("Other button.mp3");
  f.h.tap(a, f.close());
  EXPECT_EQ(f.played("Other button.mp3"), buttons + 1);
  EXPECT_EQ(a->background->getTag(), 255);
  f.h.advance(1.9f);
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 0);
  EXPECT_FLOAT_EQ(a->overlay->nextButton->getScaleX(), 0);
  f.h.advance(0.15f);
  // Once from the scene and once from the overlay, each with its flowers.
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 2);
  auto flowers = f.effects("Flowerpart1.plist");
  ASSERT_EQ(flowers.size(), 2u);
  bool onStage = false;
  for (ParticleSystem* p : flowers)
    if (p->getParent() == a) {
      onStage = true;
      EXPECT_EQ(p->getPosition(), Vec2(384, 512));
      EXPECT_EQ(p->getLocalZOrder(), 100);
    }
  EXPECT_TRUE(onStage);
  EXPECT_FLOAT_EQ(a->overlay->levelButton->getScaleX(), 0);
  EXPECT_GT(a->overlay->nextButton->getScaleX(), 0.85f);

  // Another photograph and close celebrate no more.
  f.h.advance(1.0f);
  f.photograph();
  f.h.tap(a, f.close());
  f.h.advance(2.5f);
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 2);

  // The next button, at the top left, leaves for the level map; the level count stays at 12.
  Size lw = a->overlay->levelButton->getContentSize();
  f.h.tap(a, {0.52f * lw.width, 1024 + iDiffYBtn - 130 - 0.55f * lw.height});
  EXPECT_EQ(ViewNo, 12);
  f.h.advance(0.5f);
  EXPECT_EQ(f.screen(), "Loading");
}

}  // namespace
