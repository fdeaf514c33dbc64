// The contest (level 12, second scene): the contestants, voting pair by pair, the done
// button, the countdown, the shares and the podium, and the way on to the award.
#include <algorithm>
#include <set>

#include "engine/render/animation.h"
#include "level12_fixture.h"
#include "menus/ContestView.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

const Vec2 kLeft{186, 396}, kRight{571, 396};
const Vec2 kBadges[4] = {{115, 111}, {287, 111}, {456, 111}, {631, 111}};
const Vec2 kDone{686, 518};
const float kStarX[3] = {202, 395, 588};
// The podium places: the first share's (top step), the second's and the third's.
const Vec2 kPodium[3] = {{384, 462}, {246, 185}, {516, 185}};

struct ContestFixture : Level12Fixture {
  ContestView* c = nullptr;
  explicit ContestFixture(Size surface = {768, 1024}, uint32_t seed = 1) : Level12Fixture(surface) {
    engine::random().seed(seed);
    c = open<ContestView>();
  }
  /// Votes for the left or right contestant of the pair on show and waits out the pause.
  void vote(bool left) {
    h.tap(c, left ? kLeft : kRight);
    h.advance(2.05f);
  }
  void voteAll() {
    h.advance(2.4f);  // the vote panel is open
    for (int i = 0; i < 4; ++i) vote(i % 2 == 0);
  }
  std::string picture(Node* n) const { return n->pictureName(); }
};

std::string girl(int n) { return "CVcontestGirl" + std::to_string(n) + ".png"; }

TEST(Contest, EightContestantsAreADrawnOrderOfOneToEight) {
  std::set<std::vector<int>> orders;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ContestFixture f({768, 1024}, seed);
    ContestView* c = f.c;
    std::vector<int> numbers(c->contestantNumbers.begin(), c->contestantNumbers.end());
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    orders.insert(numbers);
    for (int i = 0; i < 8; ++i) {
      Sprite* s = c->contestants[i];
      EXPECT_EQ(s->getFileName(), girl(numbers[i]));
      EXPECT_EQ(s->getParent(), c->votePanel);
      EXPECT_EQ(s->getPosition(), i % 2 == 0 ? kLeft : kRight);
      EXPECT_EQ(s->isVisible(), i < 2);
      Sprite* mark = c->voteMarks[i];
      EXPECT_EQ(mark->getFileName(), "CVright.png");
      EXPECT_EQ(mark->getParent(), s);
      Size sz = s->getContentSize();
      EXPECT_EQ(mark->getPosition(), Vec2(0.5f * sz.width, 0.15f * sz.height));
    }
  }
  EXPECT_GT(orders.size(), 30u) << "the order changes with the seed";
}

TEST(Contest, RedrawingOneEntryKeepsEightDifferentNumbers) {
  ContestFixture f;
  ContestView* c = f.c;
  for (int i = 0; i < 8; ++i) {
    c->createRandom(i);
    std::set<int> s(c->contestantNumbers.begin(), c->contestantNumbers.end());
    EXPECT_EQ(s.size(), 8u);
    EXPECT_EQ(*s.begin(), 1);
    EXPECT_EQ(*s.rbegin(), 8);
  }
}

TEST(Contest, BuildsItsPanelsHidden) {
  for (Size surface : kLevel12Surfaces) {
    ContestFixture f(surface);
    ContestView* c = f.c;
    EXPECT_EQ(c->overlay->getLocalZOrder(), 1100);
    for (Layer* panel : {c->votePanel, c->countdownPanel, c->resultPanel}) {
      EXPECT_FLOAT_EQ(panel->getScaleX(), 0);
      // Each panel dims the stage over the whole screen.
      Sprite* dim = static_cast<Sprite*>(panel->getChildren().at(0).get());
      EXPECT_EQ(dim->getFileName(), "DarkBlack.png");
      EXPECT_EQ(dim->getPosition(), Vec2(384, 512));
      EXPECT_FLOAT_EQ(dim->getScaleY(), bgS);
      EXPECT_EQ(dim->getOpacity(), 150);
      EXPECT_GE(dim->getContentSize().height * bgS, 1024 + 2 * iDiffY - 0.5f);
    }
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(c->voteBadges[i]->getPosition(), kBadges[i]);
      EXPECT_FALSE(c->voteBadges[i]->isVisible());
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c->stars[i]->getPosition(), Vec2(kStarX[i], 682));
      EXPECT_EQ(c->starFills[i]->getMidpoint(), Vec2(0, 0));
      EXPECT_EQ(c->starFills[i]->getBarChangeRate(), Vec2(0, 1));
      EXPECT_FLOAT_EQ(c->starFills[i]->getPercentage(), 0);
      EXPECT_FALSE(c->shareLabels[i]->isVisible());
      EXPECT_EQ(c->shareLabels[i]->getFontFile(), "DroidSans-Bold.ttf");
      EXPECT_EQ(c->podium[i]->getPosition(), kPodium[i]);
      EXPECT_FALSE(c->podium[i]->isVisible());
    }
    EXPECT_EQ(c->thanks->getPosition(), Vec2(384, 377));
    EXPECT_EQ(c->doneButton->getPosition(), kDone);
    EXPECT_FALSE(c->thanks->isVisible());
    EXPECT_FALSE(c->doneButton->isVisible());
    for (ParticleSystem* p : c->confetti) EXPECT_FALSE(p->isActive());
  }
}

TEST(Contest, VotingOpensTwoSecondsInAndTakesOneVoteAPair) {
  ContestFixture f;
  ContestView* c = f.c;
  f.h.advance(1.9f);
  f.h.tap(c, kLeft);
  EXPECT_EQ(f.played("vote.mp3"), 0);
  EXPECT_FLOAT_EQ(c->votePanel->getScaleX(), 0);
  f.h.advance(0.45f);
  EXPECT_FLOAT_EQ(c->votePanel->getScaleX(), 1);
  EXPECT_TRUE(c->votingEnabled);

  // A tap beside both contestants counts for nobody.
  f.h.tap(c, {384, 900});
  EXPECT_EQ(f.played("vote.mp3"), 0);
  EXPECT_TRUE(c->votingEnabled);

  f.h.tap(c, kRight);
  EXPECT_EQ(f.played("vote.mp3"), 1);
  EXPECT_FALSE(c->votingEnabled);
  EXPECT_EQ(c->voted, (std::vector<int>{c->contestantNumbers[1]}));
  EXPECT_EQ(c->voteMarks[1]->getFileName(), "CVthumsUp.png");
  EXPECT_EQ(c->voteMarks[0]->getFileName(), "CVright.png");
  EXPECT_TRUE(c->voteBadges[0]->isVisible());
  EXPECT_FALSE(c->voteBadges[1]->isVisible());
  // During the pause taps do nothing, and the next pair waits.
  f.h.advance(1.0f);
  f.h.tap(c, kLeft);
  EXPECT_EQ(f.played("vote.mp3"), 1);
  EXPECT_EQ(c->voted.size(), 1u);
  EXPECT_TRUE(c->contestants[1]->isVisible());
  f.h.advance(1.0f);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c->contestants[i]->isVisible(), i == 2 || i == 3) << i;

  // The remaining pairs, then the thank-you.
  f.vote(true);
  f.vote(false);
  EXPECT_TRUE(c->contestants[6]->isVisible());
  f.h.tap(c, kLeft);
  EXPECT_FLOAT_EQ(c->votePanel->getScaleX(), 1);
  f.h.advance(2.05f);
  EXPECT_EQ(c->voted, (std::vector<int>{c->contestantNumbers[1], c->contestantNumbers[2],
                                        c->contestantNumbers[5], c->contestantNumbers[6]}));
  for (Sprite* b : c->voteBadges) EXPECT_TRUE(b->isVisible());
  EXPECT_FALSE(c->votingEnabled);
  EXPECT_FLOAT_EQ(c->votePanel->getScaleX(), 0);
  EXPECT_TRUE(c->thanks->isVisible());
  EXPECT_TRUE(c->doneButton->isVisible());
  EXPECT_EQ(f.played("vote.mp3"), 4);
}

TEST(Contest, TheDoneButtonStartsTheCountdownOnce) {
  ContestFixture f;
  ContestView* c = f.c;
  f.voteAll();
  int buttons = f.played("Other button.mp3");
  f.h.tap(c, kDone);
  f.h.tap(c, kDone);
  EXPECT_EQ(f.played("Other button.mp3"), buttons + 1);
  EXPECT_EQ(c->doneButton->getOpacity(), 254);
  f.h.advance(0.4f);
  EXPECT_FLOAT_EQ(c->countdownPanel->getScaleX(), 0);
  f.h.advance(0.1f);
  EXPECT_FALSE(c->thanks->isVisible());
  EXPECT_FALSE(c->doneButton->isVisible());
  EXPECT_FLOAT_EQ(c->countdownPanel->getScaleX(), 1);
  // 3, 2 and 1, two seconds each.
  const char* numbers[3] = {"CVloadingNo3.png", "CVloadingNo2.png", "CVloadingNo1.png"};
  for (int i = 0; i < 3; ++i) {
    f.h.advance(1.0f);
    EXPECT_EQ(c->countdownNumber->getFileName(), numbers[i]) << i;
    f.h.advance(1.0f);
  }
  f.h.advance(0.05f);
  EXPECT_FLOAT_EQ(c->countdownPanel->getScaleX(), 0);
  EXPECT_FLOAT_EQ(c->resultPanel->getScaleX(), 1);
  EXPECT_EQ(c->shares.size(), 3u);
}

// Over many draws: the shares add up to 100, the first is 51 to 60 and ahead of the second,
// the second ahead of the third; the labels read them with a percent sign; the podium shows
// three different contestants the player voted for.
TEST(Contest, SharesAndPodiumOverManyDraws) {
  std::set<int> firsts;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ContestFixture f({768, 1024}, seed);
    ContestView* c = f.c;
    c->voted = {c->contestantNumbers[0], c->contestantNumbers[3], c->contestantNumbers[4],
                c->contestantNumbers[7]};
    c->OpenResultLayer();
    ASSERT_EQ(c->shares.size(), 3u);
    int first = c->shares[0], second = c->shares[1], third = c->shares[2];
    EXPECT_EQ(first + second + third, 100);
    EXPECT_GE(first, 51);
    EXPECT_LE(first, 60);
    EXPECT_GT(first, second);
    EXPECT_GT(second, third);
    firsts.insert(first);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(c->shareLabels[i]->getString(), std::to_string(c->shares[i]) + "%");
    std::set<std::string> onPodium;
    std::set<std::string> votedFor;
    for (int n : c->voted) votedFor.insert(girl(n));
    for (Sprite* p : c->podium) {
      onPodium.insert(p->getFileName());
      EXPECT_TRUE(votedFor.count(p->getFileName())) << p->getFileName();
    }
    EXPECT_EQ(onPodium.size(), 3u);
  }
  EXPECT_GE(firsts.size(), 6u) << "the first share is drawn";
}

// The stars fill right to left, the third share first; then the celebration and the award.
TEST(Contest, TheResultsAreRevealedRightToLeftThenTheAwardFollows) {
  ContestFixture f;
  ContestView* c = f.c;
  f.voteAll();
  f.h.tap(c, kDone);
  // The results open 0.5 s and a 6 s countdown after the tap; count from that frame.
  f.h.advance(6.4f);
  for (int guard = 0; c->resultPanel->getScaleX() == 0 && guard < 30; ++guard) f.h.stepFrames(1);
  ASSERT_FLOAT_EQ(c->resultPanel->getScaleX(), 1);
  // Index 0 is the left star (first share), 2 the right one (third share).
  struct Step {
    float at;  // seconds after the results open
    float percent[3];
    bool shown[3];
    int starSounds;
  };
  const Step steps[] = {
      {0.5f, {0, 0, 50}, {false, false, false}, 0},
      {1.1f, {0, 0, 100}, {false, false, true}, 1},
      {2.0f, {0, 50, 100}, {false, false, true}, 1},
      {2.6f, {0, 100, 100}, {false, true, true}, 2},
      {3.5f, {50, 100, 100}, {false, true, true}, 2},
      {4.1f, {100, 100, 100}, {true, true, true}, 3},
  };
  float now = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("at " + std::to_string(s.at));
    f.h.advance(s.at - now);
    now = s.at;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(c->starFills[i]->getPercentage(), s.percent[i], 6) << i;
      EXPECT_EQ(c->shareLabels[i]->isVisible(), s.shown[i]) << i;
      EXPECT_EQ(c->podium[i]->isVisible(), s.shown[i]) << i;
    }
    EXPECT_EQ(f.played("StarFill.mp3"), s.starSounds);
    EXPECT_EQ(f.played("victory.mp3"), 0);
  }
  f.h.advance(0.5f);  // 4.6 s
  EXPECT_EQ(f.played("victory.mp3"), 1);
  for (ParticleSystem* p : c->confetti) EXPECT_TRUE(p->isActive());
  f.h.advance(2.8f);  // 7.4 s
  EXPECT_EQ(f.screen(), "ContestView");
  f.h.advance(0.15f);
  EXPECT_EQ(f.screen(), "AwardView");
}

}  // namespace
