/*
 * Gives the scenes ready-made sprites, sounds, particle effects and small timed actions. Fixed
 * places assume a layout 768 wide and 1024 high. The sounds go through playOnce(), whose effect id
 * only the drag sound keeps, in onSound, so that it can be stopped. soundON and isReward are
 * shared by the whole game: the first holds back drag sounds, the second carries a granted reward
 * from the host to the scene that polls for it.
 */
#include "app/scene_helpers.h"

#include "app/globals.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/particles/particle_system.h"

using namespace engine;

const char* const kPraiseLines[7] = {"awsome.mp3",  "excellent.mp3", "goodjob.mp3", "nice.mp3",
                                     "perfect.mp3", "weldone.mp3",   "wow.mp3"};

Sprite* createSprite(Node* parent, const std::string& file, Vec2 pos) {
  return createSprite(parent, file, pos, 0);
}

// The local reference is given up on return, so the raw pointer is good only while a parent or,
// until the frame ends, the pool holds the sprite.
Sprite* createSprite(Node* parent, const std::string& file, Vec2 pos, int z) {
  RefPtr<Sprite> s = Sprite::create(file);
  s->setPosition(pos);
  if (parent) {
    parent->addChild(s, z);
  } else {
    // Without a parent nothing owns it yet: keep it alive for the caller until the frame ends.
    ReleasePool::defer(s.get());
  }
  return s.get();
}

// A 100 x 100 button gets x = 52 on the left or 768 - 52 = 716 on the right, and y = 1024 - 130 -
// 55 = 839 plus iDiffYBtn.
Vec2 topButtonPlace(Size size, bool right) {
  float x = 0.52f * size.width;
  return {right ? 768 - x : x, 1024 + iDiffYBtn - 130 - 0.55f * size.height};
}

Sprite* createWaterDrop(Node* parent, Vec2 at, float wait, float size, float fall) {
  Sprite* d = createSprite(parent, "spa_waterdrops.png", at);
  d->setAnchorPoint({0.5f, 1.0f});
  d->setPositionY(at.y + d->getContentSize().height / 2);
  d->setOpacity(0);
  d->setScale(0);
  // The two moves cancel out, -15 and then +15, so the drop does not creep down from round to
  // round. The jump back happens at scale 0. No action touches the opacity, so it stays 0 until
  // the caller raises it.
  d->runAction(RepeatForever::create(Sequence::create({
      DelayTime::create(wait),
      ScaleTo::create(0.3f, size),
      MoveBy::create(fall, {0, -15}),
      ScaleTo::create(0, 0),
      MoveBy::create(0, {0, 15}),
  })));
  return d;
}

namespace {
unsigned playOnce(const std::string& file) {
  return AudioEngine::get().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
}  // namespace

void playSound(const std::string& file) { playOnce(file); }

void tapSound() { playOnce("tap button.mp3"); }

void buttonSound() { playOnce("Other button.mp3"); }

void particleSound() {
  uint32_t r = randomU32();
  // The two low bits give 0 to 3, and the files count from 1: r = 6 gives 2 and so
  // particleSound3.mp3.
  playOnce("particleSound" + std::to_string((r & 3u) + 1) + ".mp3");
}

// The 7 must stay the length of kPraiseLines, or the index misses lines or runs past the end.
void appriciation() { playOnce(kPraiseLines[randomU32() % 7u]); }

void SimpleEffect(Node* node) {
  if (!node) return;
  float sx = node->getScaleX(), sy = node->getScaleY();
  // ScaleTo takes a target and not a step: a node at 0.8 goes to 0.7 and then back to the 0.8 read
  // above.
  node->runAction(Sequence::create(
      {ScaleTo::create(0.2f, sx - 0.1f, sy - 0.1f), ScaleTo::create(0.2f, sx, sy)}));
}

bool playSoundRepeat(Node* node, const std::string& file, float interval) {
  (void)node;
  // One flag serves all drag sounds, so while it is set another file or another node is refused
  // too.
  if (soundON) return false;
  soundON = true;
  onSound = static_cast<int>(playOnce(file));
  // The reset runs on the loop's own clock, not on the node: a node that goes away before
  // the interval is over must not leave every later drag sound silenced.
  GameLoop::get().scheduler().schedule(
      nullptr, "playSoundRepeat", [](float) { soundON = false; }, 0, true, interval, false);
  return true;
}

// Leaves soundON alone: after a stop the next drag sound still waits for the interval to run out.
void stopSoundRepeat() { AudioEngine::get().stopEffect(static_cast<unsigned>(onSound)); }

void FinishBurst(Node* parent, Vec2 at) {
  RefPtr<ParticleSystem> done = ParticleSystem::create("toolCompletemakeup.plist");
  done->setPosition(at);
  done->setAutoRemoveOnFinish(true);
  parent->addChild(done, 100000);
}

void FinishEffect(Node* parent, Vec2 at) {
  FinishBurst(parent, at);
  particleSound();
  appriciation();
}

void LevelFanfare(Node* parent) {
  playSound("Level_Complete_Done.mp3");
  RefPtr<ParticleSystem> flowers = ParticleSystem::create("Flowerpart1.plist");
  flowers->setPosition({384, 512});
  flowers->setAutoRemoveOnFinish(true);
  parent->addChild(flowers, 100);
}

// Unlike SimpleEffect() this does not accept a null node.
void PulseForever(Node* node) {
  float sx = node->getScaleX(), sy = node->getScaleY();
  node->runAction(RepeatForever::create(Sequence::create(
      {ScaleTo::create(0.5f, sx - 0.1f, sy - 0.1f), ScaleTo::create(0.5f, sx, sy)})));
}

void pauseTouches(Node* owner, TouchListener* listener, float seconds) {
  listener->setEnabled(false);
  // The action keeps the bare pointer, so the listener must live at least as long as the owner can
  // run it.
  owner->runAction(Sequence::create(
      {DelayTime::create(seconds), CallFunc::create([listener] { listener->setEnabled(true); })}));
}

void startRewardPoll(Node* owner, std::function<void()> unlock) {
  if (owner->isScheduled("rewardPoll")) return;
  owner->schedule(
      [unlock = std::move(unlock)](float) {
        if (!isReward.load()) return;
        // Cleared before unlock() runs, so a reward reported during that call stays set for the
        // next frame.
        isReward = false;
        unlock();
      },
      0, "rewardPoll");
}
