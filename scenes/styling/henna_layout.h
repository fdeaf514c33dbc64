#pragma once
// What the three henna scenes (design choice, application, jewellery) build alike: the hand
// or the pair of feet on their background, the picture of a design on them, the sleeve or
// trouser hem, the panel's list of items, and the popup that offers a rewarded unlock.
#include <functional>
#include <string>

#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/input/listeners.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"

/// The tag every open confirmation popup carries.
constexpr int kPopupTag = 1010;

/// A picture name from a format with one or two %d.
std::string numberedName(const char* pattern, int a);
std::string numberedName(const char* pattern, int a, int b);

/// True while the layer shows the confirmation popup.
bool popupOpen(const engine::Node* layer);

class CommonClass;

/// What the three henna scenes hold alike: the level overlay, the hand or the feet on their
/// background with the nails and the sleeve or trouser hem, the touch listener and the last
/// touch point.
class HennaLayer : public engine::Layer {
 public:
  CommonClass* overlay = nullptr;
  engine::Sprite* background = nullptr;
  engine::Sprite* shadow = nullptr;  ///< hands only
  engine::Sprite* limb = nullptr;
  engine::Sprite* nails = nullptr;
  engine::Sprite* cloth = nullptr;
  engine::TouchListener* touchListener = nullptr;
  engine::Vec2 touchLocation;

 protected:
  /// The overlay (z 1000, tag 555), then at z 0 the background and the hand with its shadow
  /// (hands) or the legs (feet).
  void addOverlayAndLimb(bool hands);
  /// Keeps the touch point, in the layer's coordinates.
  void storeTouch(engine::Touch* touch);
};

/// A picture of henna design `design`, registered over the hand or the feet: the hand's
/// pictures follow `handPattern`, the feet's `footPattern` (formats with one %d).
engine::Sprite* addHennaDesign(engine::Node* layer, bool hands, const char* handPattern,
                               const char* footPattern, int design);
/// The nails of the hand or of the feet, at z `z`.
engine::Sprite* addHennaNails(engine::Node* layer, bool hands, int z = 0);
/// The sleeve over the wrist (hands) or the trouser hem over the ankles (feet).
engine::Sprite* addHennaCloth(engine::Node* layer, bool hands);

/// The panel's horizontal list of items: a scroll view child of `panel` at `at`, of the
/// given view and inner sizes, with no bounce and no scroll bar, letting touches through to
/// the scene, scrolled to its left end.
engine::ScrollView* addItemList(engine::Node* panel, engine::Vec2 at, engine::Size view,
                                engine::Size inner);
/// An item button in the list: only a normal picture, no press zoom, letting touches
/// through, tagged `tag`, with the lock badge "WatchVideo.png" at its centre (the badge is
/// stored in `*badge`).
engine::Button* addItemButton(engine::ScrollView* list, const std::string& picture, engine::Vec2 at,
                              int tag, engine::Button::Callback handler, engine::Sprite** badge);
/// Puts the badge back on the centre of its button (after the button's picture changed).
void centreBadge(engine::Button* button, engine::Sprite* badge);

/// The answer to a tap on a locked item: the button sound, the reward poll (which runs
/// `unlock` whenever the host grants a reward) and the popup that offers the video, at
/// z 10000 in the layer.
void offerRewardedUnlock(engine::Node* layer, std::function<void()> unlock);
