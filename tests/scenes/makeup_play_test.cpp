// Playing the make-up scene: choosing categories, applying and locked items, the reward
// unlock and the completion of the level.
#include "app/scene_helpers.h"
#include "engine/render/label.h"
#include "host/demoClass.h"
#include "makeup_fixture.h"
#include "styling_checks.h"

using namespace engine;

namespace {

bool lockedAtStart(int c, int i) {
  return (c == 1 || c == 3 || c == 8 || c == 9 || c == 10) && i % 2 == 1;
}

int praises(MakeUpFixture& f) {
  int n = 0;
  for (const char* line : kPraiseLines) n += f.played(line);
  return n;
}

int particleSounds(MakeUpFixture& f) {
  int n = 0;
  for (int i = 1; i <= 4; ++i) n += f.played("particleSound" + std::to_string(i) + ".mp3");
  return n;
}

void expectBadges(MakeUpFixture& f, int c) {
  for (int i = 1; i <= 10; ++i) {
    bool locked = lockedAtStart(c, i);
    EXPECT_FLOAT_EQ(f.m->lockBadges[i - 1]->getScaleX(), locked ? 1 : 0) << "item " << i;
    EXPECT_EQ(f.m->isAvailable(c, i), !locked) << "item " << i;
  }
}

TEST(MakeUpList, EachCategoryShowsItsThumbnailsAndLockedItems) {
  MakeUpFixture f;
  expectBadges(f, 1);
  for (int c : {2, 3, 4, 5, 6, 7, 8, 9, 10, 1}) {
    SCOPED_TRACE("category " + std::to_string(c));
    f.showCategory(c);
    EXPECT_EQ(f.m->currentCategory, c);
    for (int i = 1; i <= 10; ++i) {
      Button* b = f.m->itemButtons[i - 1];
      EXPECT_EQ(b->getNormalFile(), MakeUpFixture::thumb(c, i));
      EXPECT_FLOAT_EQ(f.m->lockBadges[i - 1]->getPositionX(), b->getContentSize().width * 0.5f);
      EXPECT_FLOAT_EQ(f.m->lockBadges[i - 1]->getPositionY(), b->getContentSize().height * 0.25f);
    }
    expectBadges(f, c);
    // The list is back in its panel, scrolled to its top.
    EXPECT_NEAR(f.m->itemList->getPositionX(), 0, 0.01f);
    EXPECT_FLOAT_EQ(f.m->itemList->getInnerContainerPosition().y,
                    f.m->itemList->getContentSize().height - 2088);
  }
}

// The category change: out to the right by 300 over 0.3 s, the new items, 0.1 s, back over
// 0.3 s.
TEST(MakeUpList, ChangingCategorySwapsTheItemsWhileTheListIsOut) {
  MakeUpFixture f;
  int taps = f.played("tap button.mp3");
  f.tapCategory(6);  // the slide starts in the frame of the release
  EXPECT_EQ(f.m->currentCategory, 6);
  EXPECT_EQ(f.played("tap button.mp3"), taps + 1);
  EXPECT_EQ(f.m->itemButtons[0]->getNormalFile(), MakeUpFixture::thumb(1, 1));
  f.h.advance(0.3f - 1 / 60.0f);
  EXPECT_NEAR(f.m->itemList->getPositionX(), 300, 0.01f);
  EXPECT_EQ(f.m->itemButtons[0]->getNormalFile(), MakeUpFixture::thumb(6, 1));
  f.h.advance(0.1f);
  EXPECT_NEAR(f.m->itemList->getPositionX(), 300, 0.01f);
  f.h.advance(0.3f);
  EXPECT_NEAR(f.m->itemList->getPositionX(), 0, 0.01f);
  EXPECT_EQ(f.m->itemList->getNumberOfRunningActions(), 0);
}

TEST(MakeUpList, TappingTheCategoryOnDisplayDoesNothing) {
  MakeUpFixture f;
  int taps = f.played("tap button.mp3");
  f.tapCategory(1);
  EXPECT_EQ(f.played("tap button.mp3"), taps);
  EXPECT_EQ(f.m->itemList->getNumberOfRunningActions(), 0);
  EXPECT_EQ(f.m->categoryButtons[0]->getNumberOfRunningActions(), 0);
  f.showCategory(4);
  taps = f.played("tap button.mp3");
  f.tapCategory(4);
  EXPECT_EQ(f.played("tap button.mp3"), taps);
  EXPECT_EQ(f.m->itemList->getNumberOfRunningActions(), 0);
}

// While the list slides (the opening's 0.5 s, a change's 0.7 s) category and item taps wait:
// a second slide would start from a displaced place and leave the list off its panel, and
// an item tapped on the way out would belong to the category coming in.
TEST(MakeUpList, TapsWaitWhileTheListSlides) {
  {
    SCOPED_TRACE("opening");
    MakeUpFixture f({540, 960}, false);
    f.tapCategory(2);
    EXPECT_EQ(f.m->currentCategory, 1);
    f.tapItem(2);
    EXPECT_EQ(SetItem[1], 1);
    f.h.advance(2.5f);
    EXPECT_NEAR(f.m->itemList->getPositionX(), 0, 0.01f);
  }
  {
    SCOPED_TRACE("change");
    MakeUpFixture f;
    f.tapCategory(2);
    f.h.advance(0.1f);
    int taps = f.played("tap button.mp3"), presses = f.played("Other button.mp3");
    f.tapCategory(3);
    f.tapItem(2);
    f.h.advance(0.2f);
    f.tapCategory(5);  // during the wait between the moves
    EXPECT_EQ(f.m->currentCategory, 2);
    EXPECT_EQ(f.played("tap button.mp3"), taps);
    EXPECT_EQ(f.played("Other button.mp3"), presses);
    EXPECT_EQ(SetItem[2], 1);
    EXPECT_EQ(f.m->background->getTag(), 0);
    f.h.advance(0.6f);
    EXPECT_NEAR(f.m->itemList->getPositionX(), 0, 0.01f);
    EXPECT_EQ(f.m->itemButtons[0]->getNormalFile(), MakeUpFixture::thumb(2, 1));
    // Once it is back, taps work again.
    f.showCategory(3);
    EXPECT_EQ(f.m->currentCategory, 3);
    EXPECT_NEAR(f.m->itemList->getPositionX(), 0, 0.01f);
  }
}

// Applying item 2 (free in every category) paints its layer, records it and plays the
// sparkles at the category's places on the face; one place leaves the second emitter parked.
TEST(MakeUpApply, ItemPaintsItsLayerWithSparklesAtItsPlace) {
  struct Case {
    int category;
    Vec2 first, second;  // second (999999, 999999) = parked
  };
  const Vec2 parked{999999, 999999};
  const Case cases[] = {
      {1, {320, 920}, parked},     {2, {224, 733}, {381, 733}}, {3, {161, 631}, {436, 631}},
      {4, {215, 759}, {394, 759}}, {5, {216, 770}, {395, 770}}, {6, {320, 592}, parked},
      {7, {197, 656}, {418, 656}}, {8, {320, 367}, parked},     {9, {320, 759}, parked},
      {10, {355, 631}, parked},
  };
  MakeUpFixture f;
  int counted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category));
    if (f.m->currentCategory != c.category) f.showCategory(c.category);
    int presses = f.played("Other button.mp3"), praise = praises(f), sparkle = particleSounds(f);
    f.tapItem(2);
    EXPECT_EQ(f.played("Other button.mp3"), presses + 1);
    EXPECT_EQ(praises(f), praise + 1);
    EXPECT_EQ(particleSounds(f), sparkle + 1);
    EXPECT_EQ(SetItem[c.category], 2);
    Sprite* layer = f.m->faceParts[c.category];
    EXPECT_EQ(layer->pictureName(), MakeUpFixture::use(c.category, 2));
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(f.m->background->getTag(), ++counted);
    EXPECT_EQ(f.m->categoryUsed[c.category - 1], 1);
    EXPECT_FLOAT_EQ(f.m->sparkles[0]->getPositionX(), c.first.x);
    EXPECT_FLOAT_EQ(f.m->sparkles[0]->getPositionY(), c.first.y);
    EXPECT_FLOAT_EQ(f.m->sparkles[1]->getPositionX(), c.second.x);
    EXPECT_FLOAT_EQ(f.m->sparkles[1]->getPositionY(), c.second.y);
    EXPECT_TRUE(f.m->sparkles[0]->isActive());
    // The scene's own listener rests for 0.3 s.
    EXPECT_FALSE(f.m->touchListener->isEnabled());
    f.h.advance(0.3f);
    EXPECT_TRUE(f.m->touchListener->isEnabled());
    f.h.advance(0.15f);
  }
}

TEST(MakeUpApply, CategoryCountsOnceAndRepeatsOnlyTheSparkles) {
  MakeUpFixture f;
  f.apply(2, 3);
  f.apply(2, 5);
  EXPECT_EQ(f.m->background->getTag(), 1);
  EXPECT_EQ(SetItem[2], 5);
  int praise = praises(f), sparkle = particleSounds(f);
  f.apply(2, 5);
  EXPECT_EQ(praises(f), praise + 1);
  EXPECT_EQ(particleSounds(f), sparkle + 1);
  EXPECT_EQ(f.m->background->getTag(), 1);
  EXPECT_EQ(SetItem[2], 5);
  EXPECT_EQ(f.m->faceParts[2]->pictureName(), MakeUpFixture::use(2, 5));
  for (int c : {1, 3, 4, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(SetItem[c], 1) << "category " << c;
}

// A second tap while the press effect (0.4 s) runs is ignored.
TEST(MakeUpApply, SecondTapDuringThePressIsIgnored) {
  MakeUpFixture f;
  f.showCategory(6);
  int presses = f.played("Other button.mp3"), praise = praises(f);
  f.tapItem(4);
  f.tapItem(4);
  EXPECT_EQ(f.played("Other button.mp3"), presses + 1);
  EXPECT_EQ(praises(f), praise + 1);
  f.h.advance(0.4f);
  f.tapItem(4);
  EXPECT_EQ(praises(f), praise + 2);
}

TEST(MakeUpLocked, LockedItemAsksForAVideoAndChangesNothing) {
  MakeUpFixture f;
  f.showCategory(3);
  int presses = f.played("Other button.mp3"), praise = praises(f);
  f.tapItem(1);
  AlertPopup* popup = f.popup();
  expectVideoQuestion(f.h, popup);
  EXPECT_EQ(f.played("Other button.mp3"), presses + 1);
  EXPECT_EQ(praises(f), praise);
  EXPECT_EQ(SetItem[3], 1);
  EXPECT_EQ(f.m->faceParts[3]->pictureName(), MakeUpFixture::use(3, 1));
  EXPECT_EQ(f.m->background->getTag(), 0);

  // With the popup open, the category and item buttons do not react.
  for (int k : {4, 1}) {
    f.tapCategory(k);
    EXPECT_EQ(f.m->currentCategory, 3);
  }
  f.tapItem(2);
  EXPECT_EQ(SetItem[3], 1);
  EXPECT_NE(f.popup(), nullptr);

  // No: the popup goes and the item stays locked.
  f.h.tap(popup, {244, 412});
  f.h.stepFrames(1);
  EXPECT_EQ(f.popup(), nullptr);
  EXPECT_FALSE(f.m->isAvailable(3, 1));
  f.tapItem(1);
  EXPECT_NE(f.popup(), nullptr);
}

// The host's grant unlocks the ten items of the category on display, and only those.
TEST(MakeUpLocked, RewardUnlocksTheCategoryOnDisplay) {
  MakeUpFixture f;
  // A grant before the scene asked for one is not the scene's.
  isReward = true;
  f.h.stepFrames(2);
  EXPECT_TRUE(isReward.load());
  expectBadges(f, 1);
  isReward = false;

  f.showCategory(3);
  f.tapItem(5);
  ASSERT_NE(f.popup(), nullptr);
  f.h.tap(f.popup(), {524, 412});  // yes: the host is asked for a video
  f.h.stepFrames(1);
  EXPECT_EQ(f.popup(), nullptr);
  checkReward(4);  // the host reports the reward
  f.h.stepFrames(1);
  EXPECT_FALSE(isReward.load());
  for (int i = 1; i <= 10; ++i) {
    EXPECT_FLOAT_EQ(f.m->lockBadges[i - 1]->getScaleX(), 0) << "item " << i;
    EXPECT_TRUE(f.m->isAvailable(3, i));
  }
  f.apply(3, 5);
  EXPECT_EQ(SetItem[3], 5);
  EXPECT_EQ(f.m->faceParts[3]->pictureName(), MakeUpFixture::use(3, 5));

  // Category 1 keeps its locks, until a reward comes while it is on display.
  f.showCategory(1);
  expectBadges(f, 1);
  f.tapItem(7);
  ASSERT_NE(f.popup(), nullptr);
  f.h.tap(f.popup(), {244, 412});
  f.h.stepFrames(1);
  checkReward(4);
  f.h.stepFrames(1);
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(f.m->isAvailable(1, i));
  for (int c : {8, 9, 10}) EXPECT_FALSE(f.m->isAvailable(c, 1));
  f.showCategory(3);
  for (int i = 1; i <= 10; ++i)
    EXPECT_FLOAT_EQ(f.m->lockBadges[i - 1]->getScaleX(), 0) << "item " << i;
}

// The level is done 2 s after the tenth different category, once; each applied item starts
// its own 2 s check, so applying more meanwhile does not put it off.
TEST(MakeUpDone, TenthCategoryCompletesTwoSecondsLaterOnce) {
  MakeUpFixture f;
  for (int c = 1; c <= 9; ++c) f.apply(c, 2);
  f.apply(1, 4);
  f.h.advance(3.0f);
  EXPECT_EQ(f.fanfares(), 0);
  EXPECT_EQ(f.m->background->getTag(), 9);
  EXPECT_FLOAT_EQ(f.m->overlay->nextButton->getScaleX(), 0);

  f.showCategory(10);
  f.tapItem(2);  // the tenth: two frames from the down, the check counts from the up
  f.h.advance(1.0f);
  f.showCategory(6);  // 0.8 s
  f.tapItem(8);       // a later item, 1.83 s after the tenth
  f.h.advance(0.1f);  // 1.97 s
  EXPECT_EQ(f.fanfares(), 0);
  EXPECT_FLOAT_EQ(f.m->overlay->nextButton->getScaleX(), 0);
  f.h.advance(0.1f);  // 2.07 s
  EXPECT_EQ(f.fanfares(), 1);
  EXPECT_EQ(f.m->background->getTag(), MakeUp::kDone);
  EXPECT_FLOAT_EQ(f.m->overlay->levelButton->getScaleX(), 0);
  EXPECT_GT(f.m->overlay->nextButton->getNumberOfRunningActions(), 0);

  // Play goes on: items still change the face and the record, the level is not done again.
  f.apply(7, 9);
  EXPECT_EQ(SetItem[7], 9);
  f.h.advance(3.0f);
  EXPECT_EQ(f.fanfares(), 1);
  EXPECT_EQ(f.m->background->getTag(), MakeUp::kDone);
}

}  // namespace
