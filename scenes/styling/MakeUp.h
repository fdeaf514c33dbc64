#pragma once
// Level 9, the make-up: the girl's face on the left, a list of ten items of the chosen
// category in a panel on the right and a bar of ten categories along the bottom. Tapping an
// item paints it onto the face and records it in the look record; the level is done once
// every category has been applied.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"

class CommonClass;

class MakeUp : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "MakeUp"; }

  static constexpr int kCategories = 10;
  static constexpr int kItems = 10;
  /// The background's tag once the level is done.
  static constexpr int kDone = 100;

  /// Builds the face container: the eye white, the bare face, the ten make-up layers and
  /// the two sparkle emitters.
  void createBody();
  /// Touch events of the category buttons.
  void MainItemSelect(engine::Button* sender, engine::TouchEventType type);
  /// Touch events of the item buttons.
  void SelectItem(engine::Button* sender, engine::TouchEventType type);
  /// Sparkles at the current category's place on the face, with praise.
  void playParticle();
  /// The completion check, run 2 s after each applied item.
  void ViewDone();
  /// Disables the touch listener and enables it again after `seconds`.
  void touchStop(float seconds);
  /// Whether item `item` (1..10) of `category` (1..10) may be applied now.
  bool isAvailable(int category, int item) const;

  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);

  CommonClass* overlay = nullptr;
  /// Its tag counts the categories applied so far (kDone once the level is done).
  engine::Sprite* background = nullptr;
  engine::Layer* faceContainer = nullptr;
  /// Index 0 the bare face, index c the layer of make-up category c.
  std::array<engine::Sprite*, kCategories + 1> faceParts{};
  engine::Sprite* eyeWhite = nullptr;
  std::array<engine::ParticleSystem*, 2> sparkles{};
  engine::Sprite* itemPanel = nullptr;
  engine::ScrollView* itemList = nullptr;
  std::array<engine::Button*, kItems> itemButtons{};
  std::array<engine::Sprite*, kItems> lockBadges{};
  engine::Sprite* bottomPanel = nullptr;
  engine::ScrollView* categoryBar = nullptr;
  std::array<engine::Button*, kCategories> categoryButtons{};
  int currentCategory = 1;
  /// Non-zero where an item may be applied: [category - 1][item - 1].
  uint8_t available[kCategories][kItems] = {};
  /// One flag per category, index c - 1: applied at least once in this visit.
  std::array<int, kCategories> categoryUsed{};
  engine::TouchListener* touchListener = nullptr;
  engine::Vec2 touchPoint, touchStart;

 private:
  void storeTouch(engine::Touch* touch);
  /// Shows the badge on each locked item of the current category and hides the others.
  void placeBadges();
  /// The list slides while it brings in a category; taps then would act on items that are
  /// leaving or arriving, and a second slide would start from a displaced place.
  bool listMoving() const;
};
