// Dressing the girl: the categories and their lists, putting items on and taking them off,
// the outfits replacing each other, locked items and the reward, the list's slide, and the
// completion of the level.
#include "app/scene_helpers.h"
#include "dressup_fixture.h"
#include "engine/render/label.h"
#include "host/demoClass.h"
#include "styling_checks.h"

using namespace engine;

namespace {

const Vec2 kParkedAt{999999, 999999};

bool lockedAtStart(int d, int i) { return (d <= 3 || d == 5) && i % 2 == 0; }

int praises(DressupFixture& f) {
  int n = 0;
  for (const char* line : kPraiseLines) n += f.played(line);
  return n;
}

int particleSounds(DressupFixture& f) {
  int n = 0;
  for (int i = 1; i <= 4; ++i) n += f.played("particleSound" + std::to_string(i) + ".mp3");
  return n;
}

void expectAt(Node* n, Vec2 at) {
  EXPECT_FLOAT_EQ(n->getPositionX(), at.x);
  EXPECT_FLOAT_EQ(n->getPositionY(), at.y);
}

// Each category's list: its thumbnails at their scale, the badges on its locked items.
TEST(DressupList, EachCategoryShowsItsItemsAndLocks) {
  struct Case {
    int category;
    const char* thumbs;
    int family;  // the number the thumbnails' format takes first
    float scale;
  };
  const Case cases[] = {{2, "DressThumb%d%d.png", 2, 1}, {3, "DressThumb%d%d.png", 3, 1},
                        {4, "HOThumb%d%d.png", 3, 0.5f}, {5, "HOThumb%d%d.png", 1, 0.5f},
                        {6, "DressThumb%d%d.png", 6, 1}, {7, "DressThumb%d%d.png", 7, 1},
                        {1, "DressThumb%d%d.png", 1, 1}};
  DressupFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category));
    f.showCategory(c.category);
    ASSERT_EQ(f.g->currentCategory, c.category);
    for (int i = 1; i <= 10; ++i) {
      Button* b = f.g->itemButtons[i - 1];
      EXPECT_EQ(b->getNormalFile(), DressupFixture::format(c.thumbs, c.family, i));
      EXPECT_FLOAT_EQ(b->getScaleX(), c.scale);
      Sprite* badge = f.g->lockBadges[i - 1];
      bool locked = lockedAtStart(c.category, i);
      // A badge on a half-size jewellery card is drawn twice as large, so all look alike.
      EXPECT_FLOAT_EQ(badge->getScaleX(), locked ? 1 / c.scale : 0) << "item " << i;
      EXPECT_EQ(f.g->isAvailable(c.category, i), !locked) << "item " << i;
      expectAt(badge, {b->getContentSize().width * 0.5f, b->getContentSize().height * 0.25f});
    }
    EXPECT_NEAR(f.g->itemList->getPositionX(), 0, 0.01f);
  }
}

// A category tap: the old button loses its highlight, the new one gains it, and the list goes
// out by 500 over 0.5 s, changes its items and comes back over 0.5 s.
TEST(DressupList, ChangingCategory) {
  DressupFixture f;
  int taps = f.played("tap button.mp3");
  f.tapCategory(6);
  EXPECT_EQ(f.g->currentCategory, 6);
  EXPECT_EQ(f.played("tap button.mp3"), taps + 1);
  EXPECT_EQ(f.g->categoryButtons[0]->getNormalFile(), "DressMainTool1.png");
  EXPECT_EQ(f.g->categoryButtons[5]->getNormalFile(), "DressMainTool16.png");
  EXPECT_EQ(f.g->itemButtons[0]->getNormalFile(), "DressThumb11.png");
  f.h.advance(0.5f - 1 / 60.0f);
  EXPECT_NEAR(f.g->itemList->getPositionX(), 500, 0.01f);
  EXPECT_EQ(f.g->itemButtons[0]->getNormalFile(), "DressThumb61.png");
  f.h.advance(0.5f);
  EXPECT_NEAR(f.g->itemList->getPositionX(), 0, 0.01f);

  // The category on display again does nothing.
  taps = f.played("tap button.mp3");
  f.tapCategory(6);
  EXPECT_EQ(f.played("tap button.mp3"), taps);
  EXPECT_EQ(f.g->itemList->getNumberOfRunningActions(), 0);
}

// While the list slides, category and item taps wait: a second slide would start from a
// displaced place and leave the list off its panel, and an item tapped on the way out would
// be taken from the category coming in.
TEST(DressupList, TapsWaitWhileTheListSlides) {
  DressupFixture f;
  f.tapCategory(2);
  f.h.advance(0.3f);
  int taps = f.played("tap button.mp3");
  f.tapCategory(3);
  f.tapItem(3);
  f.h.advance(0.4f);  // coming back
  f.tapCategory(5);
  f.tapItem(1);
  EXPECT_EQ(f.g->currentCategory, 2);
  EXPECT_EQ(f.played("tap button.mp3"), taps);
  EXPECT_EQ(SetItem[12], 1);
  EXPECT_EQ(f.opacity(2), 0);
  f.h.advance(0.5f);
  EXPECT_NEAR(f.g->itemList->getPositionX(), 0, 0.01f);
  f.showCategory(3);
  EXPECT_EQ(f.g->currentCategory, 3);
  EXPECT_NEAR(f.g->itemList->getPositionX(), 0, 0.01f);
}

// Putting an item on: it shows on the girl, goes into SetItem[10 + d] and sparkles at the
// category's places in the body container (one place leaves the second emitter parked).
TEST(DressupWear, ItemGoesOnWithSparklesAtItsPlace) {
  struct Case {
    int category;
    Vec2 first, second;
  };
  const Case cases[] = {{1, {442, 632}, kParkedAt},  {2, {442, 632}, kParkedAt},
                        {3, {442, 632}, kParkedAt},  {4, {336, 570}, {554, 570}},
                        {5, {308, 532}, {588, 532}}, {6, {302, 494}, kParkedAt},
                        {7, {424, 64}, {474, 64}}};
  DressupFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category));
    if (f.g->currentCategory != c.category) f.showCategory(c.category);
    int taps = f.played("tap button.mp3"), praise = praises(f), sparkle = particleSounds(f);
    f.tapItem(3);
    EXPECT_EQ(SetItem[10 + c.category], 3);
    EXPECT_EQ(f.g->garments[c.category]->pictureName(), DressupFixture::use(c.category, 3));
    EXPECT_EQ(f.opacity(c.category), 255);
    EXPECT_EQ(f.played("tap button.mp3"), taps + 1);
    EXPECT_EQ(praises(f), praise + 1);
    EXPECT_EQ(particleSounds(f), sparkle + 1);
    expectAt(f.g->sparkles[0], c.first);
    expectAt(f.g->sparkles[1], c.second);
    EXPECT_TRUE(f.g->sparkles[0]->isActive());
    f.h.advance(0.45f);
  }
}

// Outfits 1 to 3 replace each other, in the look record and on the girl.
TEST(DressupWear, OutfitsReplaceEachOther) {
  DressupFixture f;
  f.choose(2, 5);
  EXPECT_EQ(SetItem[11], 0);
  EXPECT_EQ(SetItem[12], 5);
  EXPECT_EQ(SetItem[13], 0);
  EXPECT_EQ(f.opacity(1), 0);
  EXPECT_EQ(f.opacity(2), 255);
  f.choose(3, 7);
  EXPECT_EQ(SetItem[12], 0);
  EXPECT_EQ(SetItem[13], 7);
  EXPECT_EQ(f.opacity(2), 0);
  EXPECT_EQ(f.opacity(3), 255);
  f.choose(1, 9);
  EXPECT_EQ(SetItem[11], 9);
  EXPECT_EQ(SetItem[13], 0);
  EXPECT_EQ(f.opacity(1), 255);
  EXPECT_EQ(f.opacity(3), 0);
  // The other categories are left alone.
  for (int d = 4; d <= 7; ++d) EXPECT_EQ(SetItem[10 + d], 1) << "category " << d;
}

// A second tap on the item worn takes it off in categories 4 to 6, without sparkles; in 7
// and 1 to 3 it does nothing but the press. A third tap puts it on again.
TEST(DressupWear, SecondTapTakesOffOnlyTheJewelleryAndTheBag) {
  for (int d = 1; d <= 7; ++d) {
    SCOPED_TRACE("category " + std::to_string(d));
    DressupFixture f;
    f.choose(d, 3);
    int praise = praises(f), sparkle = particleSounds(f), taps = f.played("tap button.mp3");
    f.tapItem(3);
    bool off = d >= 4 && d <= 6;
    EXPECT_EQ(SetItem[10 + d], off ? 0 : 3);
    EXPECT_EQ(f.opacity(d), off ? 0 : 255);
    EXPECT_EQ(praises(f), praise);
    EXPECT_EQ(particleSounds(f), sparkle);
    EXPECT_EQ(f.played("tap button.mp3"), taps + 1);
    f.h.advance(0.45f);
    f.tapItem(3);
    EXPECT_EQ(SetItem[10 + d], 3);
    EXPECT_EQ(f.opacity(d), 255);
    EXPECT_EQ(praises(f), praise + (off ? 1 : 0));
  }
}

// The record alone does not make an item worn: garments 2, 3 and 6 arrive hidden with their
// recorded items, and tapping those puts them on; garment 1 arriving with a record of 0 shows
// item 1, which tapping puts on too.
TEST(DressupWear, RecordedItemThatDoesNotShowGoesOn) {
  struct Case {
    int category, record;
  };
  // Garments 2, 3 and 6 arrive hidden with item 3 recorded; garment 1 with a record of 0
  // shows item 1's picture.
  for (Case c : {Case{2, 3}, Case{3, 3}, Case{6, 3}, Case{1, 0}}) {
    SCOPED_TRACE("category " + std::to_string(c.category));
    DressupFixture f({540, 960}, false);
    SetItem[10 + c.category] = c.record;
    f.reopen();
    int item = c.record == 0 ? 1 : c.record, praise = praises(f);
    f.choose(c.category, item);
    EXPECT_EQ(SetItem[10 + c.category], item);
    EXPECT_EQ(f.opacity(c.category), 255);
    EXPECT_EQ(praises(f), praise + 1);
    EXPECT_FLOAT_EQ(f.g->sparkles[0]->getPositionX(), c.category == 6 ? 302 : 442);
  }
}

TEST(DressupLocked, LockedItemAsksForAVideoAndChangesNothing) {
  DressupFixture f;
  int presses = f.played("Other button.mp3"), praise = praises(f);
  f.tapItem(2);
  AlertPopup* popup = f.popup();
  expectVideoQuestion(f.h, popup);
  EXPECT_EQ(f.played("Other button.mp3"), presses + 1);
  EXPECT_EQ(praises(f), praise);
  EXPECT_EQ(SetItem[11], 1);
  EXPECT_EQ(f.g->garments[1]->pictureName(), "DressUse11.png");

  // With the popup open, the buttons do not react.
  f.tapCategory(4);
  EXPECT_EQ(f.g->currentCategory, 1);
  f.tapItem(3);
  EXPECT_EQ(SetItem[11], 1);

  f.h.tap(popup, {244, 412});  // no
  f.h.stepFrames(1);
  EXPECT_EQ(f.popup(), nullptr);
  EXPECT_FALSE(f.g->isAvailable(1, 2));
}

// The host's grant unlocks the ten items of the category on display, and only those.
TEST(DressupLocked, RewardUnlocksTheCategoryOnDisplay) {
  DressupFixture f;
  f.showCategory(5);
  f.tapItem(4);
  ASSERT_NE(f.popup(), nullptr);
  f.h.tap(f.popup(), {524, 412});  // yes: the host is asked for a video
  f.h.stepFrames(1);
  checkReward(4);
  f.h.stepFrames(1);
  EXPECT_FALSE(isReward.load());
  for (int i = 1; i <= 10; ++i) {
    EXPECT_FLOAT_EQ(f.g->lockBadges[i - 1]->getScaleX(), 0) << "item " << i;
    EXPECT_TRUE(f.g->isAvailable(5, i));
  }
  f.choose(5, 4);
  EXPECT_EQ(SetItem[15], 4);
  for (int d : {1, 2, 3}) EXPECT_FALSE(f.g->isAvailable(d, 2)) << "category " << d;
  f.showCategory(1);
  for (int i = 1; i <= 10; ++i)
    EXPECT_FLOAT_EQ(f.g->lockBadges[i - 1]->getScaleX(), i % 2 == 0 ? 1 : 0) << "item " << i;
}

// Done 1 s after every category has had an item put on in this visit (what she arrived in
// does not count, taking off does not undo it), and only once.
TEST(DressupDone, EveryCategoryThisVisitCompletesOnce) {
  DressupFixture f;
  for (int d = 1; d <= 6; ++d) f.choose(d, 3);
  f.tapItem(3);  // the bag off again
  f.h.advance(2.0f);
  EXPECT_EQ(f.fanfares(), 0);
  EXPECT_EQ(f.g->background->getOpacity(), 255);

  f.showCategory(7);
  f.tapItem(1);  // worn since the first visit: not put on now
  f.h.advance(2.0f);
  EXPECT_EQ(f.fanfares(), 0);

  f.tapItem(5);
  EXPECT_EQ(f.g->background->getOpacity(), GirlDressup::kDone);
  f.h.advance(1.0f - 2 / 60.0f);
  EXPECT_EQ(f.fanfares(), 0);
  f.h.advance(3 / 60.0f);
  EXPECT_EQ(f.fanfares(), 1);

  f.h.advance(0.5f);
  f.choose(6, 5);
  f.choose(1, 7);
  f.h.advance(2.0f);
  EXPECT_EQ(f.fanfares(), 1);
}

}  // namespace
