/*
 * Drives the hair style picker through the test harness, checking its layout on three screen
 * shapes, what a tap on a style sets off and which taps are ignored. The fixture opens the scene
 * on a chosen surface and sends touches to it, and the tests read back its nodes, the played
 * sounds and the global selectedHair. That global carries the choice on to the styling scene, so
 * it must be set before the picker opens and is checked again after the change. Timed checks
 * depend on the order of the advances between them.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "../app/game_fixture.h"
#include "app/globals.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "scenes/styling/HairSelection.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

// Where the three style pictures stand.
const Vec2 kStyleAt[3] = {{244, 633}, {524, 633}, {384, 215}};

struct SelectionFixture : GameFixture {
  HairSelection* view = nullptr;
  explicit SelectionFixture(Size surface = {768, 1024}) : GameFixture(surface) {
    prepareScreen();
    isSplashScreen = false;
    // Being neither the default nor cleared by the fixture, this 3 lets the layout test's check
    // for 1 prove that opening the scene resets the choice.
    selectedHair = 3;  // whatever an earlier visit left
    view = open<HairSelection>();
  }
  // Searches afresh on each call. The sparkle removes itself when finished, so don't keep these
  // pointers across an advance.
  std::vector<ParticleSystem*> sparkles() const {
    std::vector<ParticleSystem*> out;
    for (auto* p : h.findAll<ParticleSystem>())
      if (p->getFile() == "toolCompletemakeup.plist") out.push_back(p);
    return out;
  }
};

struct ShapeCase {
  Size surface;
  float bgS;
};
void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.surface.width << "x" << c.surface.height;
}
class HairSelectionLayout : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(HairSelectionLayout, SalonVeilAndStylesInTheContainer) {
  SelectionFixture f(GetParam().surface);
  HairSelection* v = f.view;
  EXPECT_EQ(selectedHair, 1);
  ASSERT_NE(v->overlay, nullptr);
  EXPECT_EQ(v->overlay->getLocalZOrder(), 1000);
  EXPECT_EQ(v->overlay->getTag(), 555);
  EXPECT_EQ(v->container->getParent(), v);
  EXPECT_EQ(v->container->getLocalZOrder(), 100);
  EXPECT_FLOAT_EQ(v->getScaleX(), iSx);
  EXPECT_FLOAT_EQ(v->getScaleY(), iSy);

  // In this order, all at z 0 in the container.
  std::vector<std::string> order;
  for (auto& c : v->container->getChildren()) {
    EXPECT_EQ(c->getLocalZOrder(), 0);
    order.push_back(c->pictureName());
  }
  // With equal z, list order alone puts the veil after the salon and before the styles, so the
  // styles are not dimmed.
  EXPECT_EQ(order,
            (std::vector<std::string>{"HairMakingBG.jpg", "DarkBlack.png", "HairSelection1.png",
                                      "HairSelection2.png", "HairSelection3.png"}));
  for (Sprite* s : {v->background, v->veil}) {
    EXPECT_FLOAT_EQ(s->getPositionX(), 384);
    EXPECT_FLOAT_EQ(s->getPositionY(), 512);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1);
    EXPECT_NEAR(s->getScaleY(), GetParam().bgS, 0.005f);
  }
  EXPECT_EQ(v->veil->getOpacity(), 120);
  // The veil dims all of the salon, also on tall screens.
  Rect bg = v->background->getBoundingBox(), veil = v->veil->getBoundingBox();
  EXPECT_LE(veil.minY(), bg.minY() + 0.5f);
  EXPECT_GE(veil.maxY(), bg.maxY() - 0.5f);
  // The visible strip runs from -iDiffY to 1024 + iDiffY. At 540x960 it is 768 * 960 / 540 = 1365
  // high, about 171 beyond each end of the design height.
  EXPECT_LE(veil.minY(), -iDiffY + 0.5f);
  EXPECT_GE(veil.maxY(), 1024 + iDiffY - 0.5f);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(v->styles[k]->getPositionX(), kStyleAt[k].x) << "style " << k + 1;
    EXPECT_FLOAT_EQ(v->styles[k]->getPositionY(), kStyleAt[k].y) << "style " << k + 1;
    EXPECT_EQ(v->styles[k]->getOpacity(), 255);
  }
}

// 3:4, 9:16 (visible height 1365, bgS 1.05) and 9:20 (1707, bgS 1.31).
INSTANTIATE_TEST_SUITE_P(Shapes, HairSelectionLayout,
                         ::testing::Values(ShapeCase{{768, 1024}, 1.0f},
                                           ShapeCase{{540, 960}, 1.05f},
                                           ShapeCase{{1080, 2400}, 1.3131f}));

class HairSelectionTap : public ::testing::TestWithParam<int> {};

TEST_P(HairSelectionTap, ChoosesTheStyleSparklesAndOpensTheStylingScene) {
  const int k = GetParam();
  SelectionFixture f;
  f.h.tap(f.view, kStyleAt[k - 1]);
  EXPECT_EQ(selectedHair, k);
  // The first picture drops to 254 whichever style is tapped. The tests below read 255 here as no
  // choice made yet.
  EXPECT_EQ(f.view->styles[0]->getOpacity(), 254);
  EXPECT_EQ(f.played("tap button.mp3"), 1);
  // The finish effect's sparkle alone: no particle sound, no praise.
  auto sparkles = f.sparkles();
  ASSERT_EQ(sparkles.size(), 1u);
  EXPECT_EQ(sparkles[0]->getParent(), f.view);
  EXPECT_EQ(sparkles[0]->getLocalZOrder(), 100000);
  EXPECT_FLOAT_EQ(sparkles[0]->getPositionX(), kStyleAt[k - 1].x);
  EXPECT_FLOAT_EQ(sparkles[0]->getPositionY(), kStyleAt[k - 1].y);
  EXPECT_TRUE(sparkles[0]->isAutoRemoveOnFinish());
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(f.played("particleSound" + std::to_string(i) + ".mp3"), 0);
  // The chosen picture dips by 0.1 and comes back.
  f.h.advance(0.18f);
  EXPECT_NEAR(f.view->styles[k - 1]->getScaleX(), 0.9f, 0.02f);
  f.h.advance(0.35f);  // 0.56 s after the tap
  // This check and the one at 0.63 s bracket the scene change. The advances add up to 0.53 s; the
  // rest passes during the tap itself.
  ASSERT_EQ(f.screen(), "HairSelection");
  EXPECT_FLOAT_EQ(f.view->styles[k - 1]->getScaleX(), 1.0f);
  f.h.advance(0.07f);  // 0.63 s
  EXPECT_EQ(f.screen(), "HairMaking");
  EXPECT_EQ(selectedHair, k);
}

INSTANTIATE_TEST_SUITE_P(Styles, HairSelectionTap, ::testing::Values(1, 2, 3));

TEST(HairSelection, OnlyTheFirstTapCounts) {
  SelectionFixture f;
  f.h.tap(f.view, kStyleAt[1]);
  // Still well before the change of scene, so the next two taps reach the picker while the first
  // choice is pending.
  f.h.advance(0.2f);
  f.h.tap(f.view, kStyleAt[2]);
  f.h.tap(f.view, kStyleAt[0]);
  EXPECT_EQ(selectedHair, 2);
  EXPECT_EQ(f.played("tap button.mp3"), 1);
  EXPECT_EQ(f.sparkles().size(), 1u);
  f.h.advance(0.5f);
  EXPECT_EQ(f.screen(), "HairMaking");
  EXPECT_EQ(selectedHair, 2);
}

TEST(HairSelection, WhereStylesOverlapTheLowestNumberWins) {
  SelectionFixture f;
  // Pile the three pictures up on one point: the order of the test decides.
  for (Sprite* s : f.view->styles) s->setPosition({384, 512});
  f.h.tap(f.view, {384, 512});
  EXPECT_EQ(selectedHair, 1);

  // A fresh scene is needed because the first one has already taken its single choice. Style 1
  // stays at its own place here, leaving 2 and 3 under the tap.
  SelectionFixture g;
  g.view->styles[1]->setPosition({384, 512});
  g.view->styles[2]->setPosition({384, 512});
  g.h.tap(g.view, {384, 512});
  EXPECT_EQ(selectedHair, 2);
}

TEST(HairSelection, TapsBesideThePicturesOrUnderAPopupDoNothing) {
  SelectionFixture f;
  for (Vec2 p : {Vec2{384, 980}, Vec2{20, 20}, Vec2{740, 215}, Vec2{-50, 633}}) f.h.tap(f.view, p);
  EXPECT_EQ(f.played("tap button.mp3"), 0);
  EXPECT_EQ(f.view->styles[0]->getOpacity(), 255);

  // The node is empty, so its presence under the scene blocks the tap, not any area it covers.
  RefPtr<Node> popup = Node::create();
  f.view->addChild(popup, 2000, 1010);
  f.h.tap(f.view, kStyleAt[0]);
  EXPECT_EQ(f.played("tap button.mp3"), 0);
  EXPECT_EQ(f.view->styles[0]->getOpacity(), 255);
  EXPECT_EQ(selectedHair, 1);

  f.view->removeChild(popup);
  // The same scene now accepts a tap, so the ignored ones did not use up the choice.
  f.h.tap(f.view, kStyleAt[2]);
  EXPECT_EQ(selectedHair, 3);
}

TEST(HairSelection, LeavingWithoutAChoiceLeavesStyleOne) {
  SelectionFixture f;
  f.h.advance(0.6f);  // the overlay's back key listens after 0.5 s
  f.h.backKey();
  f.h.advance(0.1f);
  EXPECT_NE(f.screen(), "HairSelection");
  EXPECT_EQ(selectedHair, 1);
}

}  // namespace
