// The stage decoration (level 12, first scene): the stage built from the look record, the
// tabs and the sliding item bar, choosing and unlocking items, completion and the way on.
#include <algorithm>

#include "app/scene_table.h"
#include "engine/widgets/button.h"
#include "host/demoClass.h"
#include "level12_fixture.h"
#include "menus/ContestDecoration.h"
#include "menus/ContestView.h"
#include "ui/AlertPopup.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

// Where the tabs stand (anchored at their bottom centre, before iDiffY).
const Vec2 kTabPlaces[5] = {{768 + 714, 185}, {100, 50}, {289, 50}, {478, 50}, {650, 60}};
// Tab 0 once a category is open: one design width (768) left of the closed place, 768 + 714, given
// in kTabPlaces.
const Vec2 kDoneTabOpen = {714, 185};
// Where each category's burst goes when one of its items is chosen.
const std::vector<Vec2> kBursts[5] = {
    {}, {{400, 880}}, {{366, 284}}, {{453, 441}, {134, 452}, {707, 457}}, {{323, 466}}};

// Opens the scene on a chosen surface and drives it by touch. The helpers build on each other:
// choose is openCategory, tapItem and closeBar, with waits that let each slide end before the next
// tap.
struct StageFixture : Level12Fixture {
  ContestDecoration* d = nullptr;
  // Several tests compare places without iDiffY, which holds on the default surface, where the
  // screen has the design's own shape.
  explicit StageFixture(Size surface = {768, 1024}) : Level12Fixture(surface) {
    d = open<ContestDecoration>();
  }
  /// A point inside tab `tag` where it stands now (its anchor is its bottom centre).
  void tapTab(int tag) {
    // The done tab can be tapped only where it stands while a category is open, so tapTab(0) has
    // to follow openCategory. The 20 units lift the tap from the anchor on the tab's bottom edge
    // into its picture.
    Vec2 at = tag == 0 ? kDoneTabOpen : kTabPlaces[tag];
    h.tap(d, {at.x, at.y - iDiffY + 20});
  }
  /// Item k where the bar's content holds it.
  void tapItem(int k) { h.tap(d->itemBar->getInnerContainer(), {75.0f + 150 * (k - 1), 85}); }
  /// Opens category c and waits until the bar takes touches.
  void openCategory(int c) {
    // Tabs and items are deaf until the bar has slid in and swept back, about 2.5 s after the tap;
    // a shorter wait would lose the next tap.
    tapTab(c);
    h.advance(2.6f);
  }
  // Needs an open bar. The wait covers the slide, after which the category tabs are back under
  // their places and can be tapped again.
  void closeBar() {
    tapTab(0);
    h.advance(0.6f);
  }
  // Takes 3.7 s of game time (2.6 + 0.5 + 0.6). Item k must be free, since a locked one opens the
  // question and the tap of closeBar is then lost. It must also be in view without scrolling: item
  // 5 is centred at 675, item 6 at 825, beyond the bar's right end.
  void choose(int c, int k) {
    openCategory(c);
    tapItem(k);
    h.advance(0.5f);
    closeBar();
  }
  // Bursts remove themselves when they finish, so the list has to be read soon after the tap that
  // made them.
  std::vector<ParticleSystem*> bursts() const { return effects("toolCompletemakeup.plist"); }
};

// The two numbers are joined without a separator: category 3, item 5 gives "CDuse35.png", and item
// 10 simply adds two digits.
std::string piece(int c, int k) { return "CDuse" + std::to_string(c) + std::to_string(k) + ".png"; }
std::string thumb(int c, int k) {
  return "CDthumb" + std::to_string(c) + std::to_string(k) + ".png";
}

// The fixture prepares the game's globals before the factory runs. The scene that the factory
// makes must hold the decoration as its one child.
TEST(StageDecoration, SceneCodeTwelveOpensIt) {
  StageFixture f;
  SceneFactory make = sceneForCode(12);
  ASSERT_TRUE(make);
  RefPtr<Scene> s = make();
  ASSERT_EQ(s->getChildrenCount(), 1u);
  EXPECT_EQ(s->getChildren()[0]->className(), "ContestDecoration");
}

// The stage shows the items of the look record, in the title screen's tableau order.
TEST(StageDecoration, BuildsTheStageFromTheLookRecord) {
  for (Size surface : kLevel12Surfaces) {
    SCOPED_TRACE(std::to_string(int(surface.width)) + "x" + std::to_string(int(surface.height)));
    // StageFixture would open the scene in its constructor, before the record below could be
    // filled, so the plain fixture is used and the scene opened by hand.
    GameFixture g(surface);
    g.prepareScreen();
    // SetItem[20 + c] holds the item of category c. Four different values make a mix-up of
    // categories show as a wrong picture.
    SetItem[21] = 7;
    SetItem[22] = 2;
    SetItem[23] = 9;
    SetItem[24] = 4;
    ContestDecoration* d = g.open<ContestDecoration>();
    struct Want {
      std::string picture;
      Vec2 pos;
      Vec2 anchor;
      float scaleX, scaleY;
    };
    // The category 1 picture stands on the line y = 512 and grows upwards from it, while CDbg.png
    // hangs down from the same line. Only a surface with iDiffY above 100 stretches the upper one.
    const float backdropY = iDiffY > 100 ? bgS * 1.1f : 1.0f;
    // The order is the drawing order, so a moved row means a picture covered by another. Category
    // 3 fills three places with the same picture, which is why its piece comes three times.
    const Want order[] = {
        {piece(1, 7), {384, 512}, {0.5f, 0}, 1, backdropY},
        {"CDbg.png", {384, 512}, {0.5f, 1}, 1, bgS},
        {"CDItem4.png", {617, 421}, {0.5f, 0.5f}, 1, 1},
        {"CDItem5.png", {382, 422}, {0.5f, 0.5f}, 1, 1},
        {"CDItem6.png", {147, 422}, {0.5f, 0.5f}, 1, 1},
        {"CDchar1.png", {368, 607}, {0.5f, 0.5f}, 1, 1},
        {"CDchar2.png", {145, 538}, {0.5f, 0.5f}, 1, 1},
        {"CDchar3.png", {628, 611}, {0.5f, 0.5f}, 1, 1},
        {"CDcharEB1.png", {367, 733}, {0.5f, 0.5f}, 1, 1},
        {"CDcharEB2.png", {141, 737}, {0.5f, 0.5f}, 1, 1},
        {"CDcharEB3.png", {628, 611}, {0.5f, 0.5f}, 1, 1},
        {piece(2, 2), {366, 284}, {0.5f, 0.5f}, 1.1f, 1},
        {"CDItem1.png", {37, 474}, {0.5f, 0.5f}, 1, 1},
        {"CDItem2.png", {568, 473}, {0.5f, 0.5f}, 1, 1},
        {"CDItem3.png", {199, 473}, {0.5f, 0.5f}, 1, 1},
        {piece(4, 4), {323, 466}, {0.5f, 0.5f}, 1, 1},
        {piece(3, 9), {453, 441}, {0.5f, 0}, 1, 1},
        {piece(3, 9), {134, 452}, {0.5f, 0}, 1, 1},
        {piece(3, 9), {707, 457}, {0.5f, 0}, 1, 1},
    };
    // Gathers the scene's direct children in order. Sprites whose picture starts with "CD" count,
    // except the panel; the tabs show CD thumbs too, but they are buttons and have to stay out.
    std::vector<Sprite*> stage;
    for (auto& c : d->getChildren())
      if (auto* s = dynamic_cast<Sprite*>(c.get());
          s && (s->getFileName().rfind("CD", 0) == 0) && s->getFileName() != "CDPanel.png")
        stage.push_back(s);
    // Stops the test on a wrong count, because the loop below uses i for both lists.
    ASSERT_EQ(stage.size(), std::size(order));
    for (std::size_t i = 0; i < stage.size(); ++i) {
      SCOPED_TRACE(order[i].picture);
      EXPECT_EQ(stage[i]->getFileName(), order[i].picture);
      EXPECT_EQ(stage[i]->getPosition(), order[i].pos);
      EXPECT_EQ(stage[i]->getAnchorPoint(), order[i].anchor);
      EXPECT_FLOAT_EQ(stage[i]->getScaleX(), order[i].scaleX);
      EXPECT_FLOAT_EQ(stage[i]->getScaleY(), order[i].scaleY);
      // rfind with position 0 asks whether the name starts with the prefix. The three CDcharEB
      // sprites must be there but hidden, and the rest must show.
      EXPECT_EQ(stage[i]->isVisible(), order[i].picture.rfind("CDcharEB", 0) != 0);
    }
  }
}

// The state before the first tap, on each surface: the bar parked to the left, the done tab to the
// right, and the category tabs in view.
TEST(StageDecoration, PanelTabsAndBarWaitInTheirPlaces) {
  for (Size surface : kLevel12Surfaces) {
    SCOPED_TRACE(std::to_string(int(surface.width)) + "x" + std::to_string(int(surface.height)));
    StageFixture f(surface);
    ContestDecoration* d = f.d;
    EXPECT_EQ(d->overlay->getLocalZOrder(), 1000);
    EXPECT_EQ(d->nextButton->getFileName(), "uiNext.png");
    EXPECT_EQ(d->nextButton->getLocalZOrder(), 100);
    // Scale 0 is how the scene hides its next button until the stage is complete.
    EXPECT_FLOAT_EQ(d->nextButton->getScaleX(), 0);
    Size nw = d->nextButton->getContentSize();
    EXPECT_EQ(d->nextButton->getPosition(),
              Vec2(768 - 0.52f * nw.width, 1024 + iDiffYBtn - 130 - 0.55f * nw.height));
    EXPECT_EQ(d->panel->getFileName(), "CDPanel.png");
    EXPECT_EQ(d->panel->getPosition(), Vec2(384, 100 - iDiffY));
    for (int tag = 0; tag <= 4; ++tag) {
      SCOPED_TRACE("tab " + std::to_string(tag));
      Button* tab = d->tabs[tag];
      EXPECT_EQ(tab->getTag(), tag);
      // The fixture's look record has item 1 in each category, so the tabs start with that thumb.
      EXPECT_EQ(tab->getNormalFile(), tag == 0 ? "CVDone.png" : thumb(tag, 1));
      EXPECT_EQ(tab->getPosition(), Vec2(kTabPlaces[tag].x, kTabPlaces[tag].y - iDiffY));
      EXPECT_FLOAT_EQ(tab->getScaleX(), 0.8f);
      EXPECT_EQ(tab->getAnchorPoint(), Vec2(0.5f, 0));
      EXPECT_EQ(tab->getParent(), d);
    }
    ScrollView* bar = d->itemBar;
    float pw = d->panel->getContentSize().width;
    EXPECT_EQ(bar->getParent(), d->panel);
    // x = -761, one design width left of the open place at x = 7.
    EXPECT_EQ(bar->getPosition(), Vec2(7 - 768, 0));
    EXPECT_NEAR(bar->getContentSize().width, 0.982f * pw, 0.01f);
    EXPECT_FLOAT_EQ(bar->getContentSize().height, 170);
    // The content is about 2.1 times as wide as the view (2.08 / 0.982), so the ten items don't
    // fit at once and the bar has to scroll.
    EXPECT_NEAR(bar->getInnerContainerSize().width, 2.08f * pw, 0.01f);
    EXPECT_FALSE(bar->isTouchEnabled());
    EXPECT_FALSE(bar->isBounceEnabled());
    EXPECT_FALSE(bar->isScrollBarEnabled());
    // Tags count from 1 and the arrays from 0. Centres lie 150 apart, from 75 for item 1 to 1425
    // for item 10.
    for (int k = 1; k <= 10; ++k) {
      Button* item = d->items[k - 1];
      EXPECT_EQ(item->getTag(), k);
      EXPECT_EQ(item->getNormalFile(), thumb(1, k));
      EXPECT_EQ(item->getPosition(), Vec2(75.0f + 150 * (k - 1), 85));
      Sprite* badge = d->lockBadges[k - 1];
      EXPECT_EQ(badge->getFileName(), "WatchVideo.png");
      EXPECT_EQ(badge->getParent(), item);
      Size is = item->getContentSize();
      EXPECT_EQ(badge->getPosition(), Vec2(is.width / 2, is.height / 2));
    }
  }
}

TEST(StageDecoration, ACategoryTabSlidesTheBarInAndSweepsAllTenItems) {
  StageFixture f;
  ContestDecoration* d = f.d;
  f.tapTab(3);
  EXPECT_EQ(d->currentCategory, 3);
  EXPECT_EQ(f.played("Other button.mp3"), 1);
  // The bar starts from its right end, so that the sweep passes every item.
  f.h.stepFrames(2);
  EXPECT_EQ(d->itemBar->getInnerContainerPosition(), d->itemBar->minInnerPosition());
  f.h.advance(0.5f);
  EXPECT_EQ(d->itemBar->getPosition(), Vec2(7, 0));
  EXPECT_EQ(d->tabs[0]->getPosition(), Vec2(714, 185));
  // The category tabs leave to the right as the done tab comes in from there: tab 1 goes from x =
  // 100 to 868.
  for (int c = 1; c <= 4; ++c)
    EXPECT_EQ(d->tabs[c]->getPosition(), Vec2(kTabPlaces[c].x + 768, kTabPlaces[c].y));
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(d->items[k - 1]->getNormalFile(), thumb(3, k));
    EXPECT_FLOAT_EQ(d->lockBadges[k - 1]->getScaleX(), 0) << "category 3 is free";
  }
  // The bar is in place by now but stays deaf until the sweep ends, so that a tap can't hit an
  // item that is moving past.
  EXPECT_FALSE(d->itemBar->isTouchEnabled());
  f.h.advance(1.85f);  // 2.4 s after the tap: still sweeping
  EXPECT_FALSE(d->itemBar->isTouchEnabled());
  f.h.advance(0.15f);
  EXPECT_TRUE(d->itemBar->isTouchEnabled());
  EXPECT_FALSE(d->itemBar->isSwallowTouches());
  // The sweep ends at the left end of the content, with items 1 to 5 in view, which tapItem relies
  // on.
  EXPECT_EQ(d->itemBar->getInnerContainerPosition(), Vec2(0, 0));
}

// Tabs wait 2.5 s after a category tab, the slide and the sweep; the 2 s the sweep takes
// are not added to its 2 s wait.
TEST(StageDecoration, TabTapsWaitForTheSlideAndTheSweep) {
  StageFixture f;
  ContestDecoration* d = f.d;
  f.tapTab(1);
  f.h.advance(0.1f);
  f.tapTab(2);  // the tabs are still on their way out
  EXPECT_EQ(d->currentCategory, 1);
  f.h.advance(0.8f);
  f.tapTab(0);  // 1 s in: the bar sweeps
  f.h.advance(1.3f);
  f.tapTab(0);  // 2.3 s in
  f.h.stepFrames(2);
  // The taps that came too early left no trace: the bar is still open and the button sound has
  // played just for the first tap. They aren't kept for later either.
  EXPECT_EQ(d->itemBar->getPosition(), Vec2(7, 0));
  EXPECT_EQ(f.played("Other button.mp3"), 1);
  f.h.advance(0.25f);
  f.tapTab(0);  // 2.6 s in: the done tab parks the bar again
  // Touches go off with the tap itself, before the bar has begun to leave the screen.
  EXPECT_FALSE(d->itemBar->isTouchEnabled());
  f.h.advance(0.6f);
  EXPECT_EQ(d->itemBar->getPosition(), Vec2(7 - 768, 0));
  EXPECT_EQ(d->tabs[0]->getPosition(), kTabPlaces[0]);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(d->tabs[c]->getPosition(), kTabPlaces[c]);
  // Shows that the wait is over after the bar is parked, and that a second category can be opened.
  f.openCategory(4);
  EXPECT_EQ(d->currentCategory, 4);
}

// Each case opens a new scene, so bursts, praise and sounds are counted from one choice alone.
// Items of categories 1 and 2 are odd here, because the even ones are locked.
TEST(StageDecoration, ChoosingAnItemDecoratesTheStageAndTheTab) {
  struct Case {
    int category, item;
  };
  for (Case c : {Case{1, 3}, Case{2, 1}, Case{3, 5}, Case{4, 3}}) {
    SCOPED_TRACE("category " + std::to_string(c.category));
    StageFixture f;
    ContestDecoration* d = f.d;
    f.openCategory(c.category);
    f.tapItem(c.item);
    EXPECT_EQ(SetItem[20 + c.category], c.item);
    EXPECT_EQ(d->tabs[c.category]->getNormalFile(), thumb(c.category, c.item));
    // Category 3 has several pieces on the stage, and one choice has to change them all.
    for (Sprite* s : d->stage.pieces(c.category)) {
      EXPECT_EQ(s->getFileName(), piece(c.category, c.item));
      EXPECT_EQ(s->getOpacity(), 255);
    }
    auto bursts = f.bursts();
    // Category 3 gives three bursts, one at each of its pieces; the other categories give one.
    ASSERT_EQ(bursts.size(), kBursts[c.category].size());
    for (std::size_t i = 0; i < bursts.size(); ++i) {
      EXPECT_EQ(bursts[i]->getPosition(), kBursts[c.category][i]);
      EXPECT_EQ(bursts[i]->getLocalZOrder(), 100000);
      EXPECT_TRUE(bursts[i]->isAutoRemoveOnFinish());
    }
    EXPECT_EQ(f.praise(), 1);
    // Any of the four sounds may play, so the test adds up their counts and asks for exactly one.
    int particleSounds = 0;
    for (int i = 1; i <= 4; ++i)
      particleSounds += f.played("particleSound" + std::to_string(i) + ".mp3");
    EXPECT_EQ(particleSounds, 1);
    EXPECT_TRUE(d->done[c.category]);
  }
}

TEST(StageDecoration, EvenItemsOfTheFirstTwoCategoriesAskForAVideo) {
  struct Case {
    int category, item;
    bool locked;
  };
  // The free rows show both halves of the rule: odd items of categories 1 and 2 are open, and so
  // are even ones of categories 3 and 4.
  const Case cases[] = {{1, 2, true},  {1, 3, false}, {2, 4, true}, {2, 5, false},
                        {3, 2, false}, {4, 4, false}, {4, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.item));
    StageFixture f;
    ContestDecoration* d = f.d;
    f.openCategory(c.category);
    EXPECT_FLOAT_EQ(d->lockBadges[c.item - 1]->getScaleX(), c.locked ? 1 : 0);
    // Counted after the tab tap, which plays the same sound, so that the one added below belongs
    // to the locked item.
    int buttons = f.played("Other button.mp3");
    f.tapItem(c.item);
    Node* popup = d->getChildByTag(1010);
    EXPECT_EQ(popup != nullptr, c.locked);
    // A locked item leaves the record at its starting value 1.
    EXPECT_EQ(SetItem[20 + c.category], c.locked ? 1 : c.item);
    if (!c.locked) continue;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 10000);
    EXPECT_EQ(f.played("Other button.mp3"), buttons + 1);
    Label* q = f.h.find<Label>();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getString(), "Watch a short video ad to unlock all items");
    // While the question is open, the bar's items and the tabs do nothing.
    f.h.advance(0.5f);
    // The neighbour is odd and therefore free (2 leads to 3, 4 to 5). Without the open question
    // this tap would change the record, so an unchanged 1 proves that the question holds it back.
    f.tapItem(c.item + 1);
    EXPECT_EQ(SetItem[20 + c.category], 1);
  }
}

// Follows the unlock from question to reward: yes asks the host for the video, the host's report
// opens the category on display, and the other lockable category stays as it was.
TEST(StageDecoration, ARewardUnlocksOnlyTheCategoryOnDisplay) {
  StageFixture f;
  ContestDecoration* d = f.d;
  isRewardAd = true;
  f.openCategory(2);
  f.tapItem(2);
  auto* popup = static_cast<AlertPopup*>(d->getChildByTag(1010));
  ASSERT_NE(popup, nullptr);
  f.h.tap(d, {524, 412});  // yes: the host shows the video
  f.h.advance(0.5f);
  EXPECT_EQ(f.host->count("showRewardedAd"), 1);
  EXPECT_EQ(d->getChildByTag(1010), nullptr);
  // Asking for the video is not enough: the locks stay until the reward is reported.
  EXPECT_FALSE(d->isUnlocked(2, 2));
  // Plays the host's part after the video. One frame later the flag must be down again and all ten
  // items of category 2 open.
  checkReward(4);
  f.h.stepFrames(1);
  EXPECT_FALSE(isReward.load());
  for (int k = 1; k <= 10; ++k) {
    EXPECT_TRUE(d->isUnlocked(2, k)) << k;
    EXPECT_FLOAT_EQ(d->lockBadges[k - 1]->getScaleX(), 0) << k;
  }
  // The same item that brought up the question before is now chosen at once.
  f.tapItem(2);
  EXPECT_EQ(SetItem[22], 2);
  f.h.advance(0.5f);
  f.closeBar();
  // Category 1 keeps its locks.
  f.openCategory(1);
  for (int k = 2; k <= 10; k += 2) {
    EXPECT_FALSE(d->isUnlocked(1, k)) << k;
    EXPECT_FLOAT_EQ(d->lockBadges[k - 1]->getScaleX(), 1) << k;
  }
  // A locked item of category 1 still asks and leaves the record alone, so the reward didn't reach
  // beyond category 2.
  f.tapItem(4);
  EXPECT_NE(d->getChildByTag(1010), nullptr);
  EXPECT_EQ(SetItem[21], 1);
}

TEST(StageDecoration, CompletionNeedsAllFourAndComesOnceTwoSecondsAfterAChoice) {
  StageFixture f;
  ContestDecoration* d = f.d;
  f.choose(1, 3);
  f.choose(1, 5);  // the same category again counts once
  f.choose(2, 1);
  f.choose(3, 2);
  // Four choices but only three categories: waiting longer than the 2 s delay shows that nothing
  // was merely late.
  f.h.advance(2.5f);
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 0);
  // The bar is left open this time, so that another item of category 4 can be tapped after the
  // celebration.
  f.openCategory(4);
  f.tapItem(2);
  // 1.9 s without the sound and 2.1 s with it hold the delay between them.
  f.h.advance(1.9f);
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 0);
  EXPECT_FLOAT_EQ(d->nextButton->getScaleX(), 0);
  f.h.advance(0.2f);
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 1);
  auto flowers = f.effects("Flowerpart1.plist");
  ASSERT_EQ(flowers.size(), 1u);
  EXPECT_EQ(flowers[0]->getPosition(), Vec2(384, 512));
  EXPECT_EQ(flowers[0]->getLocalZOrder(), 100);
  EXPECT_EQ(flowers[0]->getParent(), d);
  EXPECT_FLOAT_EQ(d->overlay->levelButton->getScaleX(), 0);
  EXPECT_FLOAT_EQ(d->overlay->nextButton->getScaleX(), 0);  // the overlay's stays hidden
  // A second running action would mean that the pulse was started twice.
  EXPECT_EQ(d->nextButton->getNumberOfRunningActions(), 1);
  // The pulse: from 1 down to 0.9 in 0.5 s and back.
  float low = 1, high = 0;
  // Keeps the extremes over a stretch of frames, since no single frame need fall exactly on the
  // turning points.
  for (int i = 0; i < 60; ++i) {
    f.h.stepFrames(1);
    low = std::min(low, d->nextButton->getScaleX());
    high = std::max(high, d->nextButton->getScaleX());
  }
  EXPECT_NEAR(low, 0.9f, 0.005f);
  EXPECT_NEAR(high, 1.0f, 0.005f);
  // Later choices celebrate no more.
  f.tapItem(3);
  f.h.advance(2.5f);
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 1);
}

// On screens wider than 3:4 the parked bar lies partly in view at the left edge: its items
// must not take taps there.
TEST(StageDecoration, TheParkedBarTakesNoTapsOnWideScreens) {
  // At the parked place item 5 has its centre at 675 - 761 = -86 in the panel's coordinates, just
  // left of the panel, where a wide screen still shows it.
  StageFixture f({1024, 768});
  ContestDecoration* d = f.d;
  Button* item = d->items[4];
  Vec2 parked = item->convertToWorldSpace(
      {item->getContentSize().width / 2, item->getContentSize().height / 2});
  // Without this the tap below could miss the item altogether and the test would pass for the
  // wrong reason.
  ASSERT_TRUE(item->hitTest(parked)) << "item 5 of the parked bar is on this screen";
  // Item 5 of category 1 is free, so neither a lock nor a question can be why nothing happens.
  f.tapItem(5);
  f.h.advance(0.5f);
  EXPECT_EQ(SetItem[21], 1);
  EXPECT_TRUE(f.bursts().empty());
  EXPECT_FALSE(d->done[1]);
  // Opened, the same item works; parked again, it does not.
  f.openCategory(1);
  f.tapItem(5);
  EXPECT_EQ(SetItem[21], 5);
  f.h.advance(0.5f);
  f.closeBar();
  f.tapItem(3);
  EXPECT_EQ(SetItem[21], 5);
}

TEST(StageDecoration, TheNextButtonLeadsToTheContestOnceComplete) {
  StageFixture f({540, 960});
  ContestDecoration* d = f.d;
  Size nw = d->nextButton->getContentSize();
  Vec2 next{768 - 0.52f * nw.width, 1024 + iDiffYBtn - 130 - 0.55f * nw.height};
  // The hidden button gets a tap at its place. The 1 s wait is longer than the change of screen
  // takes further down, so a change begun here would show.
  f.h.tap(d, next);
  f.h.advance(1.0f);
  EXPECT_EQ(f.screen(), "ContestDecoration");
  const int picks[5] = {0, 1, 3, 5, 4};  // free items the bar shows without scrolling
  for (int c = 1; c <= 4; ++c) f.choose(c, picks[c]);
  // With the 1.1 s that choose spends after its last tap, this passes the 2 s completion delay.
  f.h.advance(2.0f);
  ASSERT_FLOAT_EQ(d->overlay->levelButton->getScaleX(), 0);
  int buttons = f.played("Other button.mp3");
  f.h.tap(d, next);
  // Touches go off at once, so a second tap during the short wait can't start another change.
  EXPECT_FALSE(d->touchListener->isEnabled());
  EXPECT_EQ(f.played("Other button.mp3"), buttons + 1);
  bool stopped = false;
  for (auto& e : f.h.audio().events()) stopped = stopped || e.kind == AudioEvent::Kind::StopAll;
  EXPECT_TRUE(stopped);
  // The old screen at 0.3 s and the new one at 0.45 s hold the moment of the change between them.
  f.h.advance(0.3f);
  EXPECT_EQ(f.screen(), "ContestDecoration");
  f.h.advance(0.15f);
  EXPECT_EQ(f.screen(), "ContestView");
  // The contest builds the stage the player decorated.
  EXPECT_NE(f.h.findByPicture("CDuse11.png"), nullptr);
  EXPECT_NE(f.h.findByPicture("CDuse23.png"), nullptr);
  EXPECT_EQ(f.h.findAllByPicture("CDuse35.png").size(), 3u);
  EXPECT_NE(f.h.findByPicture("CDuse44.png"), nullptr);
}

}  // namespace
