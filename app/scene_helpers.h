#pragma once
// Small helpers every scene uses: sprites, sounds, the bump effect, praise.
#include <functional>
#include <string>

#include "engine/core/node.h"
#include "engine/input/listeners.h"
#include "engine/render/sprite.h"

/// A sprite of a picture, added to the parent at z 0 and placed. Without a parent it lives
/// until the end of the frame unless the caller adds it somewhere.
engine::Sprite* createSprite(engine::Node* parent, const std::string& file, engine::Vec2 pos);
/// The same at z order `z`.
engine::Sprite* createSprite(engine::Node* parent, const std::string& file, engine::Vec2 pos,
                             int z);

/// Where a top-row button of size `size` stands, below the top strip: at the top-right
/// corner (the overlay's next button) or at the top-left (its level-map button).
engine::Vec2 topButtonPlace(engine::Size size, bool right);
/// A water drop ("spa_waterdrops.png") in `parent`, hung from its top edge so that at full
/// size its centre lies on `at` and it grows downwards; unseen at first (opacity 0, scale
/// 0). It drips for ever, seen or not: waits `wait` seconds, grows to `size` over 0.3 s, runs
/// 15 units down over `fall` seconds, and starts again at scale 0 where it began.
engine::Sprite* createWaterDrop(engine::Node* parent, engine::Vec2 at, float wait, float size,
                                float fall);

/// Plays a file once as an effect.
void playSound(const std::string& file);
void tapSound();
void buttonSound();
/// One of the four particle sounds, chosen at random.
void particleSound();
/// A random praise line.
void appriciation();
/// Shrinks the node by 0.1 over 0.2 s and back over 0.2 s, from its scale now.
void SimpleEffect(engine::Node* node);
/// Plays a drag sound at most once per interval; true when it played now.
bool playSoundRepeat(engine::Node* node, const std::string& file, float interval);
/// Stops the effect whose id is in onSound.
void stopSoundRepeat();

/// The praise lines, in the order the random pick indexes them.
extern const char* const kPraiseLines[7];

/// The sparkle of the finish effect alone: "toolCompletemakeup.plist" at `at` in `parent`,
/// z 100000, removed when it ends (a choice that is made, or a change that shows in several
/// places at once, without sounds).
void FinishBurst(engine::Node* parent, engine::Vec2 at);
/// The finish effect of a task: the sparkle, a particle sound and a praise line.
void FinishEffect(engine::Node* parent, engine::Vec2 at);

/// The level's fanfare: "Level_Complete_Done.mp3" and the "Flowerpart1.plist" flowers at the
/// screen centre of `parent`, z 100, removed when they end.
void LevelFanfare(engine::Node* parent);
/// Pulses a button without end: down by 0.1 from its scale now over 0.5 s and back.
void PulseForever(engine::Node* node);

/// Switches `listener` off and on again after `seconds`, timed by an action on `owner` (so
/// the wait ends with the scene and pauses with the loop). Scenes' own `touchStop` uses it.
void pauseTouches(engine::Node* owner, engine::TouchListener* listener, float seconds);

/// Starts, once per node, the per-frame reward poll of a scene with rewarded items: in each
/// frame in which the host has granted a reward (`isReward`), the flag is cleared and
/// `unlock` runs. The poll lives as long as `owner`; a second call keeps the first poll.
void startRewardPoll(engine::Node* owner, std::function<void()> unlock);
