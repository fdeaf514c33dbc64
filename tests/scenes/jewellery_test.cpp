// The jewellery after the henna, on the hands and on the feet: what it shows, the category
// lists sliding in and out, wearing, replacing and taking off pieces, the locked pieces and
// their reward, the completion, and taps that land where they should not.
#include "henna_fixture.h"
#include "host/demoClass.h"
#include "scenes/styling/Ornament.h"
#include "ui/AlertPopup.h"

using namespace engine;
using namespace henna;

namespace {

// Where each category's ornament and sparkles go.
const Vec2 kHandOrnamentAt[3] = {{379, 375}, {308, 618}, {390, 124}};
// Indexed by category minus one, like kHandOrnamentAt, while the tests count categories from 1.
// Category 2 is therefore at {637, 415}.
const Vec2 kFootOrnamentAt[3] = {{368, 572}, {637, 415}, {368, 779}};
// Sparkles have points of their own, close to the ornament but not on it: category 1 on the hands
// sparkles at (389, 364) with its ornament at (379, 375). A category may have several points, as
// feet categories 1 and 3 do, so its entry is a list.
const std::vector<Vec2> kHandSparkles[3] = {{{389, 364}}, {{305, 609}}, {{385, 124}}};
const std::vector<Vec2> kFootSparkles[3] = {
    {{178, 520}, {562, 520}}, {{637, 415}}, {{189, 802}, {554, 802}}};

// The wearing test adds up the plays of these lines, so it does not depend on which of them is
// picked.
const char* const kPraise[] = {"awsome.mp3",  "excellent.mp3", "goodjob.mp3", "nice.mp3",
                               "perfect.mp3", "weldone.mp3",   "wow.mp3"};

// Runs the jewellery scene for the hands or the feet and aims taps at positions written here. The
// icon, close button and piece positions must match the scene's layout, or the taps land beside
// their targets.
struct JewelFixture : HennaFixture {
  Ornament* o = nullptr;
  // The base sets up the surface and the design before the body opens the scene. The default
  // surface is 3:4 and has no extra height, so iDiffY matters in the tests that ask for 540 x 960.
  explicit JewelFixture(bool hands, Size surface = {768, 1024}, int design = 3)
      : HennaFixture(hands, surface, design) {
    o = open<Ornament>();
  }
  // The hands' icons stand in a column at x 678, going down in steps of 240; the feet's stand in a
  // row that drops with iDiffY to stay near the bottom edge. These places hold while no list is
  // open. k runs from 1 to 3.
  Vec2 iconAt(int k) const {
    if (hands) return Vec2{678, k == 1 ? 640.0f : k == 2 ? 400.0f : 160.0f};
    return Vec2{k == 1 ? 144.0f : k == 2 ? 384.0f : 624.0f, 110 - iDiffY};
  }
  // Where the button rests while a list is open. With the list closed it waits 1000 units further
  // right.
  Vec2 closeAt() const { return hands ? Vec2{590, 775} : Vec2{720, 255 - iDiffY}; }
  /// Piece i's centre in the layer, the list being open and scrolled to its left end. The
  /// hands' panel is turned a quarter right and scaled 0.86 along, 0.8 across.
  Vec2 pieceAt(int i) const {
    // The panel's size comes from the scene because the list is placed from the panel's corner,
    // while the layer positions are given for its centre.
    Size ps = o->panel->getContentSize();
    float x = 150 + 230 * (i - 1), y = ps.height / 2;
    if (hands) {
      float px = 7 + x, py = -10 + y;
      // After a quarter turn right, the panel's own x runs down the screen and its own y runs to
      // the right. py lies 10 below the panel's middle, so x is 678 - 8 = 670 for every piece, and
      // each next piece is 0.86 * 230 = 197.8 lower.
      return {678 + 0.8f * (py - ps.height / 2), 400 - 0.86f * (px - ps.width / 2)};
    }
    // The feet's panel is neither turned nor scaled: its left edge is at 384 minus half its width,
    // and the list starts 14 further in.
    return {384 - ps.width / 2 + 14 + x, 106 - iDiffY};
  }
  void openList(int k) {
    h.tap(o, iconAt(k));
    // Outlasts the slide. Taps aimed with pieceAt or closeAt hold only once the list and the
    // button are at rest.
    h.advance(0.6f);
  }
  void closeList() {
    h.tap(o, closeAt());
    h.advance(0.6f);
  }
  // Nothing here scrolls the list, so i must be a piece visible at its left end. The tests stay
  // within 1 to 3.
  void tapPiece(int i) { h.tap(o, pieceAt(i)); }
  /// Puts piece i of category k on: opens the list, taps, closes.
  void wear(int k, int i) {
    openList(k);
    tapPiece(i);
    h.advance(0.5f);
    closeList();
  }
  int completions() { return played("Level_Complete_Done.mp3"); }
};

TEST(Jewellery, ShowsTheFinishedDesignAndNoJewelleryInOrder) {
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    // Design 8 instead of the default 3 shows that the chosen design reaches the picture name, and
    // the 9:16 surface makes iDiffY about 170.67, so a missing shift shows up.
    JewelFixture f(hands, {540, 960}, 8);
    const float dy = iDiffY;
    // Ornament pictures are named by category, then piece: HOuse21 is category 2, piece 1, and
    // LOuse110 is category 1, piece 10. On the hands, category 2's ornament comes before category
    // 1's.
    std::vector<Placed> want =
        hands ? std::vector<Placed>{{"HMBG.jpg", {384, 512}, {0.5f, 0.5f}},
                                    {"HMShadow.png", {319, 421}, {0.5f, 0.5f}},
                                    {"HMHand.png", {324, 417}, {0.5f, 0.5f}},
                                    {"HMRmehndi8.png", {325, 416}, {0.5f, 0.5f}},
                                    {"HMNail.png", {320, 670}, {0.5f, 0.5f}},
                                    {"MChandCloth.png", {404, 57}, {0.5f, 1}},
                                    {"HOuse21.png", {308, 618}, {0.5f, 0.5f}},
                                    {"HOuse11.png", {379, 375}, {0.5f, 0.5f}},
                                    {"HOuse31.png", {390, 124}, {0.5f, 0.5f}},
                                    {"HMPenal.png", {678, 400}, {0.5f, 0.5f}},
                                    {"HOmain1.png", {678, 640}, {0.5f, 0.5f}},
                                    {"HOmain2.png", {678, 400}, {0.5f, 0.5f}},
                                    {"HOmain3.png", {678, 160}, {0.5f, 0.5f}}}
              : std::vector<Placed>{{"LMBG.jpg", {384, 512}, {0.5f, 0.5f}},
                                    {"LMLeg.png", {368, 255}, {0.5f, 0}},
                                    {"LMRmehndi8.png", {368, 638}, {0.5f, 0.5f}},
                                    {"LMLegNail.png", {370, 317}, {0.5f, 0.5f}},
                                    {"LMcloth.png", {367, 936}, {0.5f, 0}},
                                    {"LOuse110.png", {368, 572}, {0.5f, 0.5f}},
                                    {"LOuse210.png", {637, 415}, {0.5f, 0.5f}},
                                    {"LOuse310.png", {368, 779}, {0.5f, 0.5f}},
                                    {"HMPenal.png", {384, 106 - dy}, {0.5f, 0.5f}},
                                    {"LOmain1.png", {144, 110 - dy}, {0.5f, 0.5f}},
                                    {"LOmain2.png", {384, 110 - dy}, {0.5f, 0.5f}},
                                    {"LOmain3.png", {624, 110 - dy}, {0.5f, 0.5f}}};
    expectLayout(f.o, want);
    for (int c = 1; c <= 3; ++c) {
      // An ornament has a picture and a place from the start; opacity alone tells whether it is
      // worn.
      EXPECT_EQ(f.o->ornaments[c - 1]->getOpacity(), 0) << c;
      EXPECT_EQ(f.o->ornaments[c - 1]->getPosition(),
                (hands ? kHandOrnamentAt : kFootOrnamentAt)[c - 1]);
      // worn holds the number of the piece that is on, counted from 1, with 0 for none. placed
      // records that the category has had a piece and stays 1 after it comes off.
      EXPECT_EQ(f.o->worn[c - 1], 0);
      EXPECT_EQ(f.o->placed[c - 1], 0);
    }
    EXPECT_EQ(f.o->currentCategory, 0);
    // Drops to 254 once the last category gets its first piece, as the completion test checks.
    EXPECT_EQ(f.o->background->getOpacity(), 255);
    if (hands) {
      EXPECT_EQ(f.o->panel->getRotation(), 90);
      EXPECT_EQ(f.o->panel->getScaleX(), 0.86f);
      EXPECT_EQ(f.o->panel->getScaleY(), 0.8f);
      for (Sprite* icon : f.o->icons) EXPECT_EQ(icon->getRotation(), 90);
    } else {
      EXPECT_EQ(f.o->panel->getRotation(), 0);
      EXPECT_EQ(f.o->panel->getScaleX(), 1);
    }
    EXPECT_EQ(f.o->overlay->getLocalZOrder(), 1000);
    EXPECT_EQ(f.o->overlay->getTag(), 555);
  }
}

TEST(Jewellery, BuildsTheListOutOfSightAndTheCloseButtonOffScreen) {
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    JewelFixture f(hands, {540, 960});
    Size ps = f.o->panel->getContentSize();
    ScrollView* list = f.o->pieceList;
    EXPECT_EQ(list->getParent(), f.o->panel);
    // The list waits 1000 units from its open place, measured in the panel's own axes. For the
    // turned hands' panel, upwards there means to the right on screen, by 1000 * 0.8 = 800 units.
    EXPECT_EQ(list->getPosition(), hands ? Vec2(7, 990) : Vec2(14, -1000));
    EXPECT_FLOAT_EQ(list->getContentSize().width, (hands ? 0.985f : 0.961f) * ps.width);
    EXPECT_FLOAT_EQ(list->getContentSize().height, ps.height);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, 2.78f * ps.width);
    EXPECT_FALSE(list->isSwallowTouches());
    for (int i = 1; i <= 10; ++i) {
      Button* b = f.o->pieceButtons[i - 1];
      EXPECT_EQ(b->getTag(), i);
      EXPECT_EQ(b->getPosition(), Vec2(150 + 230 * (i - 1), ps.height / 2));
      // Each button's box is as wide as the list although the centres are only 230 apart, so
      // neighbouring boxes overlap. The wearing test checks that a tap still reaches the piece
      // whose thumbnail is under it.
      EXPECT_EQ(b->getContentSize(), Size(list->getContentSize().width, 150));
      // Before any icon is tapped, the buttons carry category 1's thumbnails, such as
      // HOThumb110.png for piece 10.
      EXPECT_EQ(b->getNormalFile(),
                std::string(hands ? "HOThumb1" : "LOThumb1") + std::to_string(i) + ".png");
      EXPECT_FALSE(b->isSwallowTouches());
      Sprite* badge = f.o->badges[i - 1];
      EXPECT_EQ(badge->getParent(), b);
      // Turned back against the panel's 90 degrees, so that the badge stands upright on screen.
      EXPECT_EQ(badge->getRotation(), hands ? -90 : 0);
      // Thumbnails stay inside their 230 units, so they do not overlap where they show.
      Texture* t =
          b->getNormalFile().empty() ? nullptr : Sprite::create(b->getNormalFile())->getTexture();
      ASSERT_NE(t, nullptr);
      EXPECT_LT(t->getWidth(), 230);
    }
    Button* close = f.o->closeButton;
    EXPECT_EQ(close->getParent(), f.o);
    EXPECT_EQ(close->getNormalFile(), "uiClose.png");
    EXPECT_EQ(close->getPosition(), hands ? Vec2(1590, 775) : Vec2(1720, 255 - iDiffY));
    EXPECT_EQ(close->getTag(), 0);
    EXPECT_EQ(close->getScaleX(), 0.85f);
    EXPECT_FALSE(close->isSwallowTouches());
  }
}

TEST(Jewellery, ACategoryListSlidesInWithItsPiecesAndOnlyCategoryOneLocks) {
  for (bool hands : {true, false}) {
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(std::string(layoutName(hands)) + " category " + std::to_string(k));
      // A fresh scene for each category, so that no list opened earlier can influence the result.
      JewelFixture f(hands, {540, 960});
      std::array<Vec2, 3> iconsBefore;
      for (int c = 0; c < 3; ++c) iconsBefore[c] = f.o->icons[c]->getPosition();
      f.h.tap(f.o, f.iconAt(k));
      EXPECT_EQ(f.o->currentCategory, k);
      EXPECT_EQ(f.played("tap button.mp3"), 1);
      // Another icon during the slide is not taken.
      f.h.tap(f.o, f.iconAt(k == 1 ? 2 : 1));
      // The category is set at the tap, before the slide ends, and the second icon must not
      // replace it.
      EXPECT_EQ(f.o->currentCategory, k);
      f.h.advance(0.55f);
      EXPECT_EQ(f.o->pieceList->getPosition(), hands ? Vec2(7, -10) : Vec2(14, 0));
      EXPECT_EQ(f.o->closeButton->getPosition(), f.closeAt());
      // The icons make way for the list: to the right on the hands, downwards on the feet.
      Vec2 iconSlide = hands ? Vec2(1000, 0) : Vec2(0, -1000);
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(f.o->icons[c]->getPositionX(), iconsBefore[c].x + iconSlide.x, 1e-3);
        EXPECT_NEAR(f.o->icons[c]->getPositionY(), iconsBefore[c].y + iconSlide.y, 1e-3);
      }
      for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(f.o->pieceButtons[i - 1]->getNormalFile(),
                  std::string(hands ? "HOThumb" : "LOThumb") + std::to_string(k) +
                      std::to_string(i) + ".png");
        // In category 1 the even pieces 2, 4, 6, 8 and 10 start locked.
        bool locked = k == 1 && i % 2 == 0;
        // The badge stays in place on every piece and is shown or hidden by its scale.
        EXPECT_EQ(f.o->badges[i - 1]->getScaleX(), locked ? 1 : 0) << i;
        Size bs = f.o->pieceButtons[i - 1]->getContentSize();
        EXPECT_EQ(f.o->badges[i - 1]->getPosition(), Vec2(bs.width / 2, bs.height / 2));
      }
      // Closing slides everything back.
      f.closeList();
      EXPECT_EQ(f.o->currentCategory, 0);
      EXPECT_EQ(f.o->pieceList->getPosition(), hands ? Vec2(7, 990) : Vec2(14, -1000));
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(f.o->icons[c]->getPositionX(), iconsBefore[c].x, 1e-3);
        EXPECT_NEAR(f.o->icons[c]->getPositionY(), iconsBefore[c].y, 1e-3);
      }
    }
  }
}

TEST(Jewellery, WearingReplacingAndTakingOffPieces) {
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    JewelFixture f(hands);
    const char* use = hands ? "HOuse" : "LOuse";
    const std::vector<Vec2>* sparkles = hands ? kHandSparkles : kFootSparkles;
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(k);
      f.openList(k);
      // One sprite serves the whole category, so replacing a piece changes its picture and leaves
      // no second ornament behind.
      Sprite* ornament = f.o->ornaments[k - 1];
      // Each of the pieces shown takes the tap at its own thumbnail, and only it.
      for (int i : {3, 1}) {
        int taps = f.played("tap button.mp3");
        f.tapPiece(i);
        EXPECT_EQ(f.o->worn[k - 1], i);
        EXPECT_EQ(f.played("tap button.mp3"), taps + 1);
        EXPECT_EQ(ornament->getFileName(),
                  std::string(use) + std::to_string(k) + std::to_string(i) + ".png");
        EXPECT_EQ(ornament->getOpacity(), 255);
        EXPECT_EQ(ornament->getPosition(), (hands ? kHandOrnamentAt : kFootOrnamentAt)[k - 1]);
        std::vector<Vec2> now = HennaFixture::sparkles(f.o);
        // Must stop the test here: with fewer sparkles than expected, the range below would begin
        // before the vector does.
        ASSERT_GE(now.size(), sparkles[k - 1].size());
        // Sparkles of earlier taps may still be there, so only the newest entries at the end are
        // compared, two of them for feet category 1.
        EXPECT_EQ(std::vector<Vec2>(now.end() - sparkles[k - 1].size(), now.end()),
                  sparkles[k - 1]);
        EXPECT_EQ(f.o->placed[k - 1], 1);
        f.h.advance(0.5f);
      }
      // The worn piece again takes it off, quietly; once more puts it back with sparkles.
      std::size_t before = HennaFixture::sparkles(f.o).size();
      int praise = 0;
      for (const char* line : kPraise) praise += f.played(line);
      f.tapPiece(1);
      EXPECT_EQ(f.o->worn[k - 1], 0);
      EXPECT_EQ(ornament->getOpacity(), 0);
      // Taking the piece off does not undo the category's share of the completion.
      EXPECT_EQ(f.o->placed[k - 1], 1);
      EXPECT_EQ(HennaFixture::sparkles(f.o).size(), before);
      int praiseAfter = 0;
      for (const char* line : kPraise) praiseAfter += f.played(line);
      EXPECT_EQ(praiseAfter, praise);
      f.h.advance(0.5f);
      f.tapPiece(1);
      EXPECT_EQ(f.o->worn[k - 1], 1);
      EXPECT_EQ(ornament->getOpacity(), 255);
      EXPECT_GT(HennaFixture::sparkles(f.o).size(), before);
      f.h.advance(0.5f);
      f.closeList();
    }
  }
}

TEST(Jewellery, ALockedPieceOffersTheVideoAndARewardUnlocksTheListShown) {
  JewelFixture f(true);
  f.openList(1);
  // Piece 2 is even and in category 1, hence locked.
  f.tapPiece(2);
  Node* popup = f.o->getChildByTag(1010);
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(dynamic_cast<AlertPopup*>(popup), nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), 10000);
  EXPECT_EQ(f.played("Other button.mp3"), 1);
  EXPECT_EQ(f.o->worn[0], 0);
  // While it is open, pieces and the close button are ignored.
  f.tapPiece(1);
  EXPECT_EQ(f.o->worn[0], 0);
  f.h.tap(f.o, f.closeAt());
  EXPECT_EQ(f.o->currentCategory, 1);
  // The scene takes the reward up in its next frame, so one step is needed before looking. It
  // unlocks the whole list shown, not just the piece that was tapped.
  checkReward(4);
  f.h.stepFrames(1);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(f.o->badges[i - 1]->getScaleX(), 0) << i;
    EXPECT_NE(f.o->available[0][i - 1], 0) << i;
  }
  // The popup must go first, since pieces ignore taps while it is open.
  f.o->removeChildByTag(1010);
  f.h.advance(0.5f);
  f.tapPiece(2);
  EXPECT_EQ(f.o->worn[0], 2);
}

TEST(Jewellery, ARewardWithNoListOpenUnlocksNothing) {
  JewelFixture f(false);
  f.openList(1);
  f.tapPiece(2);
  ASSERT_NE(f.o->getChildByTag(1010), nullptr);
  // Removed before closing the list, because the close button does not react under the popup.
  f.o->removeChildByTag(1010);
  f.h.stepFrames(1);
  f.closeList();
  checkReward(4);
  f.h.stepFrames(1);
  // The reward is used up even though nothing was unlocked, so it does not wait for the next list
  // to open.
  EXPECT_FALSE(isReward.load());
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(f.o->available[0][i - 1] != 0, i % 2 == 1) << i;
  f.openList(1);
  // badges[1] belongs to piece 2, which is still locked.
  EXPECT_EQ(f.o->badges[1]->getScaleX(), 1);
}

TEST(Jewellery, ATapWhileTheListSlidesAwayDoesNothing) {
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    JewelFixture f(hands);
    f.openList(2);
    f.h.tap(f.o, f.closeAt());
    // The category is cleared as soon as closing starts, while the list is still on screen.
    EXPECT_EQ(f.o->currentCategory, 0);
    // Counted after the closing tap, so any tap accepted from here on raises the number.
    int taps = f.played("tap button.mp3");
    // The list has hardly moved yet: the finger lands on a piece.
    f.tapPiece(1);
    EXPECT_EQ(f.played("tap button.mp3"), taps);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(f.o->worn[c], 0);
    EXPECT_EQ(f.o->getChildByTag(1010), nullptr);
    // A close tap while the close button slides is ignored too.
    f.h.tap(f.o, f.closeAt());
    EXPECT_EQ(f.played("tap button.mp3"), taps);
    f.h.advance(0.6f);
    // The ignored taps must not have stopped or restarted the slide either.
    EXPECT_EQ(f.o->pieceList->getPosition(), hands ? Vec2(7, 990) : Vec2(14, -1000));
  }
}

TEST(Jewellery, TheLevelCompletesOnceASecondAfterEveryCategoryHadAPiece) {
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    JewelFixture f(hands);
    f.wear(1, 1);
    f.openList(2);
    f.tapPiece(3);
    f.h.advance(0.5f);
    f.tapPiece(3);  // off again: the category still counts
    f.h.advance(0.5f);
    f.closeList();
    // Two of the three categories are not enough.
    EXPECT_EQ(f.completions(), 0);
    f.openList(3);
    f.tapPiece(2);
    // The background's opacity marks the completion as started, well before its sound plays.
    EXPECT_EQ(f.o->background->getOpacity(), 254);
    // At 60 frames a second, 58 frames stay just short of the one-second delay and the next 2
    // reach it.
    f.h.stepFrames(58);
    EXPECT_EQ(f.completions(), 0);
    f.h.stepFrames(2);  // 1 s after the piece that completed it
    EXPECT_EQ(f.completions(), 1);
    EXPECT_GT(f.o->overlay->nextButton->getScaleX(), 0.9f);
    // Dressing goes on; the level does not complete again.
    f.h.advance(0.5f);
    f.tapPiece(1);
    f.h.advance(0.5f);
    f.tapPiece(1);
    // Twice the delay, so a second completion set off by these taps would have been heard by now.
    f.h.advance(2);
    EXPECT_EQ(f.completions(), 1);
  }
}

}  // namespace
