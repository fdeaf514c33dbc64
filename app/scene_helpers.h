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
/// Plays a drag sound at most once per interval.
void playSoundRepeat(engine::Node* node, const std::string& file, float interval);
/// Stops the effect whose id is in onSound.
void stopSoundRepeat();

/// The praise lines, in the order the random pick indexes them.
extern const char* const kPraiseLines[7];

/// The finish effect of a task: "toolCompletemakeup.plist" at `at` in `parent`, z 100000,
/// removed when it ends, with a particle sound and a praise line.
void FinishEffect(engine::Node* parent, engine::Vec2 at);
/// The finish effect's sparkles alone, for scenes that start several at once and play the
/// sounds once.
void FinishSparkles(engine::Node* parent, engine::Vec2 at);

/// Switches `listener` off and on again after `seconds`, timed by an action on `owner` (so
/// the wait ends with the scene and pauses with the loop). Scenes' own `touchStop` uses it.
void pauseTouches(engine::Node* owner, engine::TouchListener* listener, float seconds);

/// Starts, once per node, the per-frame reward poll of a scene with rewarded items: in each
/// frame in which the host has granted a reward (`isReward`), the flag is cleared and
/// `unlock` runs. The poll lives as long as `owner`; a second call keeps the first poll.
void startRewardPoll(engine::Node* owner, std::function<void()> unlock);
