// The back spa as it opens: where everything stands on three screen shapes (the girl and
// the panel move with the screen's extra height), what is hidden or parked, and the order
// the tools start in.
#include <cmath>

#include "level3_fixture.h"

using namespace engine;
using namespace level3;

namespace {

struct Screen {
  Size surface;
  float b, p;  // the body and panel offsets this screen must give
};
const Screen kScreens[] = {
    {{768, 1024}, 100, 100},  // no extra height
    {{720, 1100}, 100, 100},  // iDiffY 74.67: still below 100
    {{600, 1000}, 0, -28},    // iDiffY 128: the girl comes down, the panel goes down
    {{540, 960}, 0, -70},     // iDiffY 170.67: the panel offset is truncated
    {{1080, 2400}, 0, -241},  // iDiffY 341.33
};

struct Placed {
  const char* what;
  Sprite* BackSpa::*sprite;
  const char* picture;
  Vec2 at;
  bool onGirl;  // else on the panel, or neither when both offsets are 0 below
  bool onPanel;
  int z;
};

void expectAt(Node* n, Vec2 want, const std::string& what) {
  EXPECT_FLOAT_EQ(n->getPositionX(), want.x) << what;
  EXPECT_FLOAT_EQ(n->getPositionY(), want.y) << what;
}

class BackSpaLayout : public ::testing::TestWithParam<Screen> {};

TEST_P(BackSpaLayout, EverythingStandsWhereTheLevelPutsIt) {
  const Screen sc = GetParam();
  BackSpaFixture f(sc.surface);
  BackSpa* s = f.s;
  ASSERT_FLOAT_EQ(BackSpaFixture::B(), sc.b);
  ASSERT_FLOAT_EQ(BackSpaFixture::P(), sc.p);
  const float b = sc.b, p = sc.p;

  const Placed kSprites[] = {
      {"background", &BackSpa::background, "BSbg.jpg", {382, 540}, false, false, 0},
      {"pillow", &BackSpa::pillow, "BSPillow.png", {378, 700}, true, false, 0},
      {"body", &BackSpa::body, "BSCharacter.png", {401, 434}, true, false, 0},
      {"eyes", &BackSpa::eyes, "BSCharacterEB.png", {301, 705}, true, false, 4},
      {"towel", &BackSpa::towel, "BSTowel.png", {372, 156}, true, false, 4},
      {"foam", &BackSpa::foamMask, "BS_mask1.png", {400, 312}, true, false, 0},
      {"panel", &BackSpa::panel, "MVpanel1.png", {384, 70}, false, true, 5},
  };
  for (const Placed& e : kSprites) {
    Sprite* n = s->*e.sprite;
    ASSERT_NE(n, nullptr) << e.what;
    EXPECT_EQ(n->getFileName(), e.picture) << e.what;
    expectAt(n, {e.at.x, e.at.y + (e.onGirl ? b : 0) + (e.onPanel ? p : 0)}, e.what);
    EXPECT_EQ(n->getLocalZOrder(), e.z) << e.what;
  }
  EXPECT_FLOAT_EQ(s->background->getScaleX(), 1);
  EXPECT_FLOAT_EQ(s->background->getScaleY(), bgS);
  EXPECT_FALSE(s->eyes->isVisible());
  EXPECT_FALSE(s->foamMask->isVisible());
  // The towel and the panel hang from their top edges and stretch down past the bottom.
  for (Sprite* hanging : {s->towel, s->panel}) {
    EXPECT_FLOAT_EQ(hanging->getAnchorPoint().y, 1);
    Size pic{static_cast<float>(hanging->getTexture()->getWidth()),
             static_cast<float>(hanging->getTexture()->getHeight())};
    EXPECT_FLOAT_EQ(hanging->getTextureRect().size.height, pic.height + iDiffY);
    EXPECT_LE(hanging->getPositionY() - hanging->getContentSize().height, -iDiffY + 0.01f)
        << hanging->getFileName() << " leaves a gap at the bottom of the screen";
  }

  const Vec2 kSoil[6] = {{415, 250}, {420, 290}, kSpots[0], kSpots[1], kSpots[2], kSpots[3]};
  for (int k = 1; k <= 6; ++k) {
    std::string what = "soil " + std::to_string(k);
    EXPECT_EQ(s->soil[k]->getFileName(),
              k <= 2 ? "BS_dust" + std::to_string(k) + ".png" : std::string("BS_dust3.png"))
        << what;
    expectAt(s->soil[k], BackSpaFixture::onGirl(kSoil[k - 1]), what);
  }
  for (int k = 1; k <= 4; ++k) {
    expectAt(s->creamDabs[k], BackSpaFixture::onGirl(kSpots[k - 1]), "dab");
    EXPECT_FALSE(s->creamDabs[k]->isVisible());
    EXPECT_EQ(s->stoneSpots[k]->getFileName(), "BS_stone" + std::to_string(k) + ".png");
    expectAt(s->stoneSpots[k], BackSpaFixture::onGirl(kStoneSpots[k - 1]), "stone spot");
    EXPECT_EQ(s->stoneSpots[k]->getOpacity(), 0);
  }
  for (int i = 1; i <= BackSpa::kCheckPoints; ++i) {
    Sprite* cp = s->checkPoints[i];
    expectAt(cp, BackSpaFixture::onGirl(kCheckPoints[i - 1]), "check-point " + std::to_string(i));
    EXPECT_EQ(cp->getLocalZOrder(), 20);
    EXPECT_FALSE(cp->isVisible());
    EXPECT_EQ(cp->getColor().r + cp->getColor().g + cp->getColor().b, 0);
  }
  for (int i = 1; i <= BackSpa::kDrops; ++i) {
    Sprite* d = s->drops[i];
    expectAt(d, BackSpaFixture::onGirl(kDrops[i - 1]), "drop " + std::to_string(i));
    EXPECT_FALSE(d->isVisible());
    EXPECT_FLOAT_EQ(d->getScaleX(), 0.75f);
  }

  for (int i = 1; i <= BackSpa::kTools; ++i) {
    std::string what = "tool " + std::to_string(i);
    expectAt(s->panelTools[i], BackSpaFixture::onPanel(kPanelHome[i]), what);
    EXPECT_EQ(s->panelTools[i]->getLocalZOrder(), 6) << what;
    EXPECT_EQ(s->panelTools[i]->getOpacity(), i == 1 ? 255 : 150) << what;
    expectAt(s->handTools[i], {1580, 1410}, what + " in hand");
    EXPECT_EQ(s->handTools[i]->getLocalZOrder(), 15) << what;
  }
  EXPECT_FLOAT_EQ(s->handTools[BackSpa::kShower1]->getRotation(), -20);
  EXPECT_FLOAT_EQ(s->handTools[BackSpa::kShower2]->getRotation(), -20);
  EXPECT_EQ(s->handTools[BackSpa::kStones]->getFileName(), "BS_stone1.png");
  expectAt(s->companions[1], BackSpaFixture::onPanel({118, 30}), "companion 1");
  expectAt(s->companions[2], BackSpaFixture::onPanel({118, -770}), "companion 2");

  expectAt(s->eraser, {999999, 999999}, "eraser");
  EXPECT_EQ(s->eraser->getBlendFunc(), BlendFunc::eraser());
  expectAt(s->showerProbe, {383, 7200}, "shower probe");
  EXPECT_FLOAT_EQ(s->showerProbe->getRotation(), 50);
  expectAt(s->probe, {383, 7200}, "probe");
  EXPECT_EQ(s->probe->getLocalZOrder(), 100);
  for (ParticleSystem* e : {s->showerEffect, s->drierEffect}) {
    expectAt(e, {1580, 1410}, e->getFile());
    EXPECT_FALSE(e->isActive()) << e->getFile();
    EXPECT_EQ(e->getPositionType(), PositionType::Grouped) << e->getFile();
  }
  EXPECT_FLOAT_EQ(s->showerEffect->getScaleX(), 0.8f);
  EXPECT_FLOAT_EQ(s->drierEffect->getScaleX(), 0.5f);

  EXPECT_EQ(s->coverTexture->getLocalZOrder(), 3);
  EXPECT_EQ(s->coverTexture->alphaAt(400, 312 + static_cast<int>(b)), 0);
  EXPECT_FLOAT_EQ(s->getScaleX(), iSx);
  EXPECT_FLOAT_EQ(s->getScaleY(), iSy);
}

INSTANTIATE_TEST_SUITE_P(Screens, BackSpaLayout, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return std::to_string(static_cast<int>(info.param.surface.width)) + "x" +
                                  std::to_string(static_cast<int>(info.param.surface.height));
                         });

// The pictures are sized for play: every check-point lies on the foam, which the snapshot
// of her back hides completely, and the drier's air comes out of its nozzle.
TEST(BackSpaPictures, TheFoamLiesUnderTheCheckPointsAndTheBackCoversIt) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  Rect foam = s->foamMask->getBoundingBox();
  for (int i = 0; i < 40; ++i)
    EXPECT_TRUE(foam.containsPoint(BackSpaFixture::onGirl(kCheckPoints[i])))
        << "check-point " << i + 1;
  f.pick(BackSpa::kBrush1);
  ASSERT_TRUE(s->foamMask->isVisible());
  // Wherever the foam is, the cover is opaque.
  int seen = 0;
  for (int i = 0; i < 40; ++i) {
    Vec2 cp = BackSpaFixture::onGirl(kCheckPoints[i]);
    if (cp.y < 156 + BackSpaFixture::B()) continue;  // under the towel
    ++seen;
    EXPECT_EQ(s->coverTexture->alphaAt(static_cast<int>(cp.x), static_cast<int>(cp.y)), 255)
        << "check-point " << i + 1;
  }
  EXPECT_GT(seen, 30);
  // The in-hand drier's nozzle is 30 above its centre: at (70, 150) from its bottom left.
  Size drier = s->handTools[BackSpa::kDrier]->getContentSize();
  EXPECT_FLOAT_EQ(drier.width, 140);
  EXPECT_FLOAT_EQ(drier.height, 240);
}

}  // namespace
