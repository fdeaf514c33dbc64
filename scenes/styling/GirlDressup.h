#pragma once
// Level 10, the dress-up: the girl stands in the middle with the make-up of level 9 on her
// small face, a list of seven garment categories runs down the left panel and the ten items
// of the current category down the right one. Tapping an item dresses her and records it in
// the look record; the level is done once every category has had an item put on.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "scenes/styling/styling_parts.h"

class CommonClass;

class GirlDressup : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "GirlDressup"; }

  static constexpr int kCategories = 7;
  static constexpr int kItems = 10;
  /// The background's opacity once the level is done (255 before).
  static constexpr uint8_t kDone = 254;

  /// Builds the body container: carpet, body, the small made-up face, the garments, the
  /// blink, the arm and the sparkles.
  void createBody();
  /// Fills the availability table and builds the right panel with the item list.
  void addScroll();
  /// Touch events of the category buttons.
  void MainItemSelect(engine::Button* sender, engine::TouchEventType type);
  /// Touch events of the item buttons.
  void ItemSelect(engine::Button* sender, engine::TouchEventType type);
  /// Whether item `item` (1..10) of `category` (1..7) may be worn now.
  bool isAvailable(int category, int item) const;
  /// Whether the girl is wearing item `item` of `category`: the look record holds it and
  /// its garment is showing.
  bool isWorn(int category, int item) const;

  CommonClass* overlay = nullptr;
  /// Its opacity is the completion latch: 255 until the level is done, then kDone.
  engine::Sprite* background = nullptr;
  engine::Layer* bodyContainer = nullptr;
  /// The made-up face, at 0.32 on the girl's head.
  engine::Layer* faceLayer = nullptr;
  MadeUpFace face;
  /// Index d the garment of category d (1..7).
  std::array<engine::Sprite*, kCategories + 1> garments{};
  engine::Sprite* blink = nullptr;
  engine::Sprite* arm = nullptr;
  engine::Sprite* carpet = nullptr;
  engine::Sprite* body = nullptr;
  SparklePair sparkles{};
  engine::Sprite* categoryPanel = nullptr;
  engine::ScrollView* categoryList = nullptr;
  std::array<engine::Button*, kCategories> categoryButtons{};
  engine::Sprite* itemPanel = nullptr;
  engine::ScrollView* itemList = nullptr;
  std::array<engine::Button*, kItems> itemButtons{};
  std::array<engine::Sprite*, kItems> lockBadges{};
  int currentCategory = 1;
  /// Non-zero where an item may be worn: [category - 1][item - 1].
  uint8_t available[kCategories][kItems] = {};
  /// One flag per category, index d - 1: an item put on in this visit.
  std::array<uint8_t, kCategories> categoryUsed{};
  engine::TouchListener* touchListener = nullptr;
  float touchX = 0, touchY = 0;

 private:
  /// Shows the items of the current category in the list, with their badges.
  void fillList();
  /// The item list slides out and back to change its items; taps then would act on items
  /// that are leaving or arriving, and a second slide would start from a displaced place.
  bool listMoving() const;
  void putOn(int category, int item);
  void playParticle(int category);
};
