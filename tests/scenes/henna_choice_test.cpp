// The henna design choice, on the hands and on the feet: what it shows, which designs a tap
// previews, the locked designs and their rewarded unlock, and the way on to the application.
#include "app/Loading.h"
#include "app/scene_table.h"
#include "henna_fixture.h"
#include "host/demoClass.h"
#include "ui/AlertPopup.h"

using namespace engine;
using namespace henna;

namespace {

constexpr float kFirstButtonX = 125, kButtonStep = 180;

struct ChoiceFixture : HennaFixture {
  MehndiSelection* s = nullptr;
  explicit ChoiceFixture(bool hands, Size surface = {768, 1024}, int design = 10)
      : HennaFixture(hands, surface, design) {
    s = open<MehndiSelection>();
  }
  /// The centre of design button d in the layer, with the list where it is now.
  Vec2 buttonAt(int d) const {
    Size ps = s->panel->getContentSize();
    Vec2 panelOrigin = Vec2{384, 106 - iDiffY} - Vec2{ps.width / 2, ps.height / 2};
    Vec2 inner = s->designList->getInnerContainerPosition();
    return panelOrigin + Vec2{14, 0} + inner +
           Vec2{kFirstButtonX + kButtonStep * (d - 1), ps.height / 2};
  }
  /// Scrolls the list so that design d stands in the middle of the view, and taps it.
  void tapDesign(int d) {
    ScrollView* list = s->designList;
    float x = kFirstButtonX + kButtonStep * (d - 1) - list->getContentSize().width / 2;
    float lowest = list->minInnerPosition().x;
    list->setInnerContainerPosition({std::clamp(-x, lowest, 0.0f), 0});
    h.tap(s, buttonAt(d));
  }
  Vec2 nextAt() const { return s->overlay->nextButton->getPosition(); }
};

TEST(HennaChoice, SceneCodesSevenAndEightOpenItForHandsAndFeet) {
  for (int code : {7, 8}) {
    HennaFixture f(true);
    tempNext = code;
    f.h.run(Scene::create());
    NextScene1();
    f.h.stepFrames(1);
    EXPECT_EQ(f.screen(), "MehndiSelection") << code;
    EXPECT_EQ(isHandMehndi, code == 7);
  }
}

TEST(HennaChoice, BuildsTheLimbAndThePanelInOrder) {
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    ChoiceFixture f(hands, {540, 960});
    const float dy = iDiffY;
    std::vector<Placed> want =
        hands ? std::vector<Placed>{{"HMBG.jpg", {384, 512}, {0.5f, 0.5f}},
                                    {"HMShadow.png", {319, 421}, {0.5f, 0.5f}},
                                    {"HMHand.png", {324, 417}, {0.5f, 0.5f}},
                                    {"HMRmehndi1.png", {325, 416}, {0.5f, 0.5f}},
                                    {"HMNail.png", {320, 670}, {0.5f, 0.5f}},
                                    {"MChandCloth.png", {404, 57}, {0.5f, 1.0f}},
                                    {"HMPenal.png", {384, 106 - dy}, {0.5f, 0.5f}}}
              : std::vector<Placed>{{"LMBG.jpg", {384, 512}, {0.5f, 0.5f}},
                                    {"LMLeg.png", {368, 255}, {0.5f, 0.0f}},
                                    {"LMRmehndi10.png", {368, 638}, {0.5f, 0.5f}},
                                    {"LMLegNail.png", {370, 317}, {0.5f, 0.5f}},
                                    {"LMcloth.png", {367, 936}, {0.5f, 0.0f}},
                                    {"HMPenal.png", {384, 106 - dy}, {0.5f, 0.5f}}};
    expectLayout(f.s, want);
    EXPECT_EQ(f.s->preview->getOpacity(), 0);
    EXPECT_EQ(f.s->getScaleX(), iSx);
    EXPECT_EQ(f.s->getScaleY(), iSy);
    // The backdrop covers the tall screen: stretched on the hands, widened on the feet.
    Size bg = f.s->background->getTexture()
                  ? Size{float(f.s->background->getTexture()->getWidth()),
                         float(f.s->background->getTexture()->getHeight())}
                  : Size{};
    if (hands) {
      EXPECT_EQ(f.s->background->getScaleY(), bgS);
      EXPECT_EQ(f.s->background->getScaleX(), 1);
    } else {
      EXPECT_EQ(f.s->background->getTextureRect(), Rect(0, -dy, bg.width, bg.height + 2 * dy));
    }
    // The overlay and the scene's own next button, hidden until a design is chosen.
    EXPECT_EQ(f.s->overlay->getLocalZOrder(), 1000);
    EXPECT_EQ(f.s->overlay->getTag(), 555);
    EXPECT_EQ(f.s->nextButton->getFileName(), "uiNext.png");
    EXPECT_EQ(f.s->nextButton->getLocalZOrder(), 100);
    EXPECT_EQ(f.s->nextButton->getScaleX(), 0);
    EXPECT_EQ(f.s->nextButton->getPosition(), f.s->overlay->nextButton->getPosition());
  }
}

TEST(HennaChoice, ListsTenDesignsWithTheEvenOnesLocked) {
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    ChoiceFixture f(hands);
    Size ps = f.s->panel->getContentSize();
    ScrollView* list = f.s->designList;
    EXPECT_EQ(list->getParent(), f.s->panel);
    EXPECT_EQ(list->getPosition(), Vec2(14, 0));
    EXPECT_FLOAT_EQ(list->getContentSize().width, 0.961f * ps.width);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, 2.2f * ps.width);
    EXPECT_FALSE(list->isBounceEnabled());
    EXPECT_FALSE(list->isSwallowTouches());
    for (int d = 1; d <= 10; ++d) {
      Button* b = f.s->designButtons[d - 1];
      EXPECT_EQ(b->getTag(), d);
      EXPECT_EQ(b->getPosition(), Vec2(125 + 180 * (d - 1), ps.height / 2)) << d;
      EXPECT_EQ(b->getNormalFile(),
                std::string(hands ? "HMThumb" : "LMThumb") + std::to_string(d) + ".png");
      EXPECT_FALSE(b->isSwallowTouches());
      // The buttons do not reach into each other, so a tap finds one.
      EXPECT_LT(b->getContentSize().width, 180) << d;
      Sprite* badge = f.s->badges[d - 1];
      EXPECT_EQ(badge->getFileName(), "WatchVideo.png");
      EXPECT_EQ(badge->getParent(), b);
      EXPECT_EQ(badge->getScaleX(), d % 2 ? 0 : 1) << d;
    }
    // The last design scrolls fully into the view.
    list->jumpToRight();
    Button* last = f.s->designButtons[9];
    EXPECT_LE(list->getInnerContainerPosition().x + last->getPosition().x +
                  last->getContentSize().width / 2,
              list->getContentSize().width);
  }
}

TEST(HennaChoice, ChoosingADesignPreviewsItAndBringsTheNextButton) {
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    ChoiceFixture f(hands);
    f.tapDesign(3);
    EXPECT_EQ(SelectedMehndi, 3);
    EXPECT_EQ(f.s->preview->getFileName(), hands ? "HMRmehndi3.png" : "LMRmehndi3.png");
    EXPECT_EQ(f.s->preview->getOpacity(), 255);
    EXPECT_EQ(f.played("tap button.mp3"), 1);
    EXPECT_EQ(f.s->overlay->levelButton->getScaleX(), 0);
    std::vector<Vec2> sparkles =
        hands ? std::vector<Vec2>{{371, 396}} : std::vector<Vec2>{{174, 600}, {553, 600}};
    EXPECT_EQ(HennaFixture::sparkles(f.s), sparkles);
    // The next button pulses from 1 to 0.9 and back, 0.2 s each way.
    EXPECT_NEAR(f.s->nextButton->getScaleX(), 1, 0.01f);
    f.h.advance(0.2f);
    EXPECT_NEAR(f.s->nextButton->getScaleX(), 0.9f, 0.01f);
    f.h.advance(0.2f);
    EXPECT_NEAR(f.s->nextButton->getScaleX(), 1.0f, 0.01f);

    // A second choice changes the preview and brings new sparkles, nothing else.
    f.h.advance(0.5f);
    f.tapDesign(5);
    EXPECT_EQ(SelectedMehndi, 5);
    EXPECT_EQ(f.s->preview->getFileName(), hands ? "HMRmehndi5.png" : "LMRmehndi5.png");
    EXPECT_EQ(f.s->nextButton->getNumberOfRunningActions(), 1);
    EXPECT_EQ(f.s->overlay->levelButton->getScaleX(), 0);
    // Sparkles remove themselves: repeated choices leave no emitters behind.
    f.h.advance(6);
    EXPECT_TRUE(HennaFixture::sparkles(f.s).empty());
  }
}

TEST(HennaChoice, TheDesignAlreadyChosenCannotBeTapped) {
  // A first visit starts at design 10, which is locked: not even the popup opens.
  ChoiceFixture first(true);
  first.tapDesign(10);
  EXPECT_EQ(first.s->getChildByTag(1010), nullptr);
  EXPECT_EQ(first.played("Other button.mp3"), 0);
  EXPECT_EQ(first.s->preview->getOpacity(), 0);
  EXPECT_EQ(first.s->nextButton->getScaleX(), 0);
  // Another design first; then 10 is an ordinary locked design.
  first.h.advance(0.5f);
  first.tapDesign(1);
  first.h.advance(0.5f);
  first.tapDesign(10);
  EXPECT_NE(first.s->getChildByTag(1010), nullptr);

  // A later visit cannot re-choose last time's design until another one was chosen.
  ChoiceFixture later(false, {768, 1024}, 7);
  later.tapDesign(7);
  EXPECT_EQ(later.s->preview->getOpacity(), 0);
  EXPECT_EQ(later.played("tap button.mp3"), 0);
  later.tapDesign(9);
  later.h.advance(0.5f);
  later.tapDesign(7);
  EXPECT_EQ(SelectedMehndi, 7);
  EXPECT_EQ(later.s->preview->getFileName(), "LMRmehndi7.png");
}

TEST(HennaChoice, ALockedDesignOffersTheVideoAndARewardUnlocksAllTen) {
  ChoiceFixture f(true);
  f.tapDesign(2);
  Node* popup = f.s->getChildByTag(1010);
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(dynamic_cast<AlertPopup*>(popup), nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), 10000);
  EXPECT_EQ(f.played("Other button.mp3"), 1);
  EXPECT_EQ(SelectedMehndi, 10);
  EXPECT_EQ(f.s->preview->getOpacity(), 0);
  // While it is open nothing else is taken.
  f.tapDesign(1);
  EXPECT_EQ(SelectedMehndi, 10);
  // Without a reward the design stays locked; the host's reward unlocks every design.
  f.h.advance(1);
  EXPECT_EQ(f.s->badges[1]->getScaleX(), 1);
  checkReward(4);
  f.h.stepFrames(1);
  EXPECT_FALSE(isReward.load());
  for (int d = 1; d <= 10; ++d) {
    EXPECT_EQ(f.s->badges[d - 1]->getScaleX(), 0) << d;
    EXPECT_NE(f.s->available[d - 1], 0) << d;
  }
  f.s->removeChildByTag(1010);
  f.h.stepFrames(1);
  f.tapDesign(2);
  EXPECT_EQ(SelectedMehndi, 2);
  EXPECT_EQ(f.s->preview->getFileName(), "HMRmehndi2.png");
}

TEST(HennaChoice, TheNextButtonOpensTheApplicationOnce) {
  ChoiceFixture f(false);
  // Before a choice the button has no box: a tap there does nothing.
  f.h.tap(f.s, f.nextAt());
  f.h.stepFrames(1);
  EXPECT_EQ(f.screen(), "MehndiSelection");
  f.tapDesign(5);
  f.h.advance(0.5f);
  // Not while the popup is open.
  f.tapDesign(4);
  ASSERT_NE(f.s->getChildByTag(1010), nullptr);
  f.h.tap(f.s, f.nextAt());
  EXPECT_EQ(f.screen(), "MehndiSelection");
  f.s->removeChildByTag(1010);
  f.h.stepFrames(1);
  f.h.touchDown(f.s, f.nextAt());
  EXPECT_FALSE(f.s->touchListener->isEnabled());
  EXPECT_EQ(f.played("Other button.mp3"), 2);
  f.h.stepFrames(1);
  EXPECT_EQ(f.screen(), "MehndiView");
  EXPECT_EQ(SelectedMehndi, 5);
  EXPECT_FALSE(isHandMehndi);
}

}  // namespace
