/*
 * Runs the contest as a chain of timed steps on the stage built from SetItem 21 to 24. init builds
 * the three panels at scale 0 and schedules OpenVoteLayer. While votingEnabled is true,
 * onTouchBegan casts votes; each vote leads to NextPair, and the fourth brings up the done button.
 * That button starts OpenLoadingLayer, whose countdown ends in OpenResultLayer, which replaces the
 * scene with AwardView. The values in contestantNumbers link these steps: they choose the
 * pictures, are stored in voted and return on the podium.
 */
#include "menus/ContestView.h"

#include <algorithm>
#include <cstdio>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/render/animation.h"
#include "menus/AwardView.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {
// One vote per pair, so eight contestants make four votes. It must match the size of voteBadges,
// which is indexed by voteCount.
constexpr int kVotes = 4;
// The two places of a pair of contestants: even sprites left, odd ones right.
const Vec2 kPairPlaces[2] = {{186, 396}, {571, 396}};
const Vec2 kBadgePlaces[kVotes] = {{115, 111}, {287, 111}, {456, 111}, {631, 111}};
const float kStarX[3] = {202, 395, 588};
const Vec2 kPodiumPlaces[3] = {{384, 462}, {246, 185}, {516, 185}};

// Used for both the pairs and the podium, so a number stored in voted shows the same contestant
// again: 7 gives CVcontestGirl7.png.
std::string contestantPicture(int number) {
  return "CVcontestGirl" + std::to_string(number) + ".png";
}

// Fisher-Yates on the game's random source, so that a seed gives the same results.
void shuffle(std::vector<int>& v) {
  // Each pass settles place i - 1 with an entry from places 0 to i - 1. Stopping at i = 1 keeps
  // the modulus above zero and leaves an empty or one-entry list as it is.
  for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[randomU32() % i]);
}
}  // namespace

RefPtr<Scene> ContestView::createScene() { return sceneWithLayer<ContestView>(); }

Sprite* ContestView::addDimmer(Layer* panel) {
  Sprite* dim = createSprite(panel, "DarkBlack.png", {384, 512});
  dim->setScaleY(bgS);
  dim->setOpacity(150);
  return dim;
}

// The order matters in places: the contestants need their numbers drawn first, and touchListener
// comes after the sprites it tests.
bool ContestView::init() {
  if (!Layer::init()) return false;
  voteCount = 0;
  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1100);
  overlay = common.get();

  stage = buildStageTableau(this, {SetItem[21], SetItem[22], SetItem[23], SetItem[24]});

  // Scale 0 hides a panel with all its children until a later step scales it to 1. The returned
  // raw pointer relies on the layer's place in the tree to keep it alive.
  auto hiddenPanel = [this] {
    RefPtr<Layer> l = Layer::create();
    l->setScale(0);
    addChild(l);
    return l.get();
  };

  votePanel = hiddenPanel();
  addDimmer(votePanel);
  createSprite(votePanel, "CVvoteBestDesign.png", {370, 695});
  createSprite(votePanel, "CVpanel.png", {368, 111});
  for (int i = 0; i < kVotes; ++i) {
    voteBadges[i] = createSprite(votePanel, "CVVoteDone.png", kBadgePlaces[i]);
    voteBadges[i]->setVisible(false);
  }

  // The range must hold at least count different numbers, or checkRandom can never finish. Here 1
  // to 8 fits eight entries exactly, so each number appears once.
  count = 8;
  lowest = 1;
  highest = 8;
  random();
  for (int i = 0; i < 8; ++i) {
    contestants[i] =
        createSprite(votePanel, contestantPicture(contestantNumbers[i]), kPairPlaces[i % 2]);
    // The mark is a child placed by the contestant's own size, so it goes with its contestant when
    // a pair is hidden.
    Size s = contestants[i]->getContentSize();
    voteMarks[i] = createSprite(contestants[i], "CVright.png", {0.5f * s.width, 0.15f * s.height});
    contestants[i]->setVisible(i < 2);
  }

  countdownPanel = hiddenPanel();
  addDimmer(countdownPanel);
  createSprite(countdownPanel, "CVloadingPopup.png", {384, 392})->setScaleY(1.2f);
  Sprite* dots = createSprite(countdownPanel, "CVloading3.png", {372, 267});
  dots->runAction(RepeatForever::create(Animate::create(Animation::createWithPictures(
      {"CVloading1.png", "CVloading2.png", "CVloading3.png", "CVloading4.png"}, 0.2f))));
  countdownNumber = createSprite(countdownPanel, "CVloadingNo1.png", {363, 427});
  createSprite(countdownPanel, "CVRusultsIn.png", {383, 558});

  resultPanel = hiddenPanel();
  addDimmer(resultPanel);
  createSprite(resultPanel, "CVRusultPopup.png", {381, 444});
  createSprite(resultPanel, "CVContestRusult.png", {395, 791});
  createSprite(resultPanel, "CVfinalPanel.png", {396, 679});
  for (int i = 0; i < 3; ++i) {
    stars[i] = createSprite(resultPanel, "CVfinalStar1.png", {kStarX[i], 682});
    Size ss = stars[i]->getContentSize();
    RefPtr<ProgressBar> fill = ProgressBar::create("CVfinalStar2.png");
    // Fills from the bottom up.
    fill->setMidpoint({0, 0});
    fill->setBarChangeRate({0, 1});
    // The fills start empty and their labels hidden; OpenResultLayer reveals them one star at a
    // time.
    fill->setPercentage(0);
    fill->setPosition({ss.width / 2, ss.height / 2});
    stars[i]->addChild(fill);
    starFills[i] = fill.get();
    Size fs = fill->getContentSize();
    RefPtr<Label> label = Label::createWithTTF("", "DroidSans-Bold.ttf", 25);
    label->setTextColor({0, 0, 0, 255});
    label->setPosition({fs.width / 2, fs.height / 2});
    label->setVisible(false);
    fill->addChild(label);
    shareLabels[i] = label.get();
  }
  for (int i = 0; i < 3; ++i) {
    podium[i] = createSprite(resultPanel, contestantPicture(1), kPodiumPlaces[i]);
    podium[i]->setScale(0.7f);
    podium[i]->setVisible(false);
  }
  podium[0]->runAction(RepeatForever::create(
      Sequence::create({ScaleTo::create(0.5f, 0.75f), ScaleTo::create(0.5f, 0.7f)})));

  thanks = createSprite(this, "CVthnxForVote.png", {384, 377});
  thanks->setVisible(false);
  doneButton = createSprite(this, "CVDone.png", {686, 518});
  doneButton->setVisible(false);

  for (int i = 0; i < 3; ++i) {
    RefPtr<ParticleSystem> p =
        ParticleSystem::create("PartyParticle" + std::to_string(i + 1) + ".plist");
    p->setPosition({384, 512});
    // Kept quiet until the results have been revealed, when OpenResultLayer starts all three
    // together.
    p->stopSystem();
    addChild(p, 10);
    confetti[i] = p.get();
  }

  scheduleOnce([this](float) { OpenVoteLayer(); }, 2.0f, "OpenVoteLayer");

  touchListener =
      addPointTouchListener(this, &touchX, &touchY, [this](Vec2 p) { onTouchBegan(p); });

  setScale(iSx, iSy);
  return true;
}

// Both ends are included: 1 to 8 gives a span of 8, so the remainder 0 to 7 becomes 1 to 8.
// highest must not be below lowest.
int ContestView::drawNumber() const {
  uint32_t span = static_cast<uint32_t>(highest - lowest + 1);
  return lowest + static_cast<int>(randomU32() % span);
}

void ContestView::random() {
  for (int i = 0; i < count; ++i) contestantNumbers[i] = drawNumber();
  checkRandom();
}

void ContestView::createRandom(int index) {
  contestantNumbers[index] = drawNumber();
  checkRandom();
}

void ContestView::checkRandom() {
  // A loop rather than a call back into createRandom: the redraws until eight different
  // numbers stand may be many, and must not deepen the stack.
  for (bool again = true; again;) {
    // Each redraw ends both inner loops and starts the comparison over, because the new number may
    // equal an entry that was already checked. The outer loop ends only after a full pass without
    // a match.
    again = false;
    for (int i = 0; i < count && !again; ++i)
      for (int j = i + 1; j < count && !again; ++j)
        if (contestantNumbers[i] == contestantNumbers[j]) {
          contestantNumbers[j] = drawNumber();
          again = true;
        }
  }
}

void ContestView::OpenVoteLayer() {
  // Voting is enabled only after the panel has grown to full size, so a touch during the opening
  // can't cast a vote.
  votePanel->runAction(Sequence::create(
      {ScaleTo::create(0.3f, 1.0f), CallFunc::create([this] { votingEnabled = true; })}));
}

void ContestView::onTouchBegan(Vec2 p) {
  if (votingEnabled) {
    // p is in this layer's coordinates but the contestants' boxes are in the panel's, so the point
    // goes through world space.
    Vec2 inPanel = votePanel->convertToNodeSpace(convertToWorldSpace(p));
    for (int i = 0; i < 8; ++i) {
      if (!contestants[i]->isVisible() || !contestants[i]->getBoundingBox().containsPoint(inPanel))
        continue;
      playSound("vote.mp3");
      // Blocks a second vote for the same pair during the two seconds before NextPair enables
      // voting again.
      votingEnabled = false;
      SimpleEffect(voteMarks[i]);
      voteMarks[i]->setTexture("CVthumsUp.png");
      voted.push_back(contestantNumbers[i]);
      // The badge index is the number of earlier votes, so the first vote lights badge 0. The
      // increment has to come after this line.
      voteBadges[voteCount]->setVisible(true);
      ++voteCount;
      // The floor only serves as a node to run the delay on; its look is not changed.
      stage.floor->runAction(
          Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] { NextPair(); })}));
      break;
    }
    // While voting is on, a touch never reaches the done button test, even if it hits no
    // contestant.
    return;
  }
  if (doneButton->getBoundingBox().containsPoint(p) && doneButton->isVisible() &&
      doneButton->getOpacity() == 255) {
    // Opacity 254 looks the same as 255 but marks the button as pressed, so the test above rejects
    // further touches and the countdown starts once.
    doneButton->setOpacity(254);
    buttonSound();
    SimpleEffect(doneButton);
    runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] {
                                  thanks->setVisible(false);
                                  doneButton->setVisible(false);
                                  OpenLoadingLayer();
                                })}));
  }
}

void ContestView::NextPair() {
  votingEnabled = true;
  if (voteCount >= 1 && voteCount < kVotes) {
    // voteCount has already been raised by the vote. After the first vote shown is 0, so sprites 0
    // and 1 give way to 2 and 3; after the third it is 4, and 6 and 7 appear.
    int shown = 2 * (voteCount - 1);
    contestants[shown]->setVisible(false);
    contestants[shown + 1]->setVisible(false);
    contestants[shown + 2]->setVisible(true);
    contestants[shown + 3]->setVisible(true);
  } else if (voteCount == kVotes) {
    // Undoes the enabling at the top of the method. With voting off, onTouchBegan goes on to test
    // the done button.
    votingEnabled = false;
    votePanel->setScale(0);
    thanks->setVisible(true);
    doneButton->setVisible(true);
  }
}

void ContestView::OpenLoadingLayer() {
  countdownPanel->setScale(1);
  countdownNumber->runAction(
      Sequence::create({Animate::create(Animation::createWithPictures(
                            {"CVloadingNo3.png", "CVloadingNo2.png", "CVloadingNo1.png"}, 2.0f)),
                        CallFunc::create([this] {
                          // Runs after the number animation, so the results open only when the
                          // countdown panel is gone.
                          countdownPanel->setScale(0);
                          OpenResultLayer();
                        })}));
}

void ContestView::OpenResultLayer() {
  // The shares are random and not counted from the votes; the votes only decide who can stand on
  // the podium. first is 51 to 60 and second 20 to 24, which leaves 16 to 29 for third, so first
  // is always the largest.
  int first = 51 + static_cast<int>(randomU32() % 10);
  int second = 20 + static_cast<int>(randomU32() % 5);
  int third = 100 - first - second;
  // Breaks a tie without changing the sum of 100: 60, 20, 20 becomes 60, 21, 19.
  if (second == third) {
    ++second;
    --third;
  }
  // Puts the shares in falling order, as the star and podium places expect: 51, 20, 29 becomes 51,
  // 29, 20.
  if (third > second) std::swap(second, third);
  shares = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%d%%", shares[i]);
    shareLabels[i]->setString(text);
  }

  // Shuffled once, then between one and ten times more.
  std::vector<int> order = voted;
  shuffle(order);
  int extra = static_cast<int>(randomU32() % 10);
  for (int n = 0; n <= extra; ++n) shuffle(order);
  // The first of the shuffled four stays off the podium.
  for (int i = 0; i < 3 && i + 1 < static_cast<int>(order.size()); ++i)
    podium[i]->setTexture(contestantPicture(order[i + 1]));

  resultPanel->setScale(1);
  // Right to left: the third share first, the winner last.
  std::vector<RefPtr<Action>> steps;
  for (int i = 2; i >= 0; --i) {
    // With this pause the three reveals take 1 + 0.5 + 1 + 0.5 + 1 = 4 seconds. The confetti
    // follows at 4.5 seconds and the scene change at 7.5.
    if (i != 2) steps.push_back(DelayTime::create(0.5f));
    ProgressBar* fill = starFills[i];
    // Every star fills completely, whatever its share; only the label carries the percentage.
    steps.push_back(CallFunc::create([fill] { fill->runAction(ProgressTo::create(1.0f, 100)); }));
    steps.push_back(DelayTime::create(1.0f));
    steps.push_back(CallFunc::create([this, i] {
      playSound("StarFill.mp3");
      shareLabels[i]->setVisible(true);
      podium[i]->setVisible(true);
    }));
  }
  steps.push_back(DelayTime::create(0.5f));
  steps.push_back(CallFunc::create([this] {
    playSound("victory.mp3");
    for (ParticleSystem* p : confetti) p->start();
  }));
  steps.push_back(DelayTime::create(3.0f));
  steps.push_back(CallFunc::create([this] {
    for (ParticleSystem* p : confetti) p->resetSystem();
    GameLoop::get().replaceScene(AwardView::createScene());
  }));
  resultPanel->runAction(Sequence::create(steps));
}
