#pragma once
// Level 12, first scene: the player decorates the contest stage in four categories of ten
// items each, picked from a bar that slides into the bottom panel.
#include <array>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "menus/stage_tableau.h"

class CommonClass;

class ContestDecoration : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "ContestDecoration"; }

  /// Whether item `item` (1 to 10) of category `category` (1 to 4) can be picked now.
  bool isUnlocked(int category, int item) const { return unlocked[category][item]; }

  CommonClass* overlay = nullptr;
  /// The stage's own next button, which leads to the contest (scale 0 until complete).
  engine::Sprite* nextButton = nullptr;
  StageTableau stage;
  engine::Sprite* panel = nullptr;
  /// Tag 0 the done tab, tags 1 to 4 the category tabs.
  std::array<engine::Button*, 5> tabs{};
  engine::ScrollView* itemBar = nullptr;
  /// Item buttons 1 to 10 at [0] to [9], and the lock badge on each.
  std::array<engine::Button*, 10> items{};
  std::array<engine::Sprite*, 10> lockBadges{};
  int currentCategory = 1;
  /// By category 0 to 4 and item 1 to 10 (category 0 and item 0 unused).
  bool unlocked[5][11] = {};
  /// By category 1 to 4 (0 unused).
  bool done[5] = {};
  engine::TouchListener* touchListener = nullptr;
  float touchX = 0, touchY = 0;

 private:
  void MItem(engine::Button* tab, engine::TouchEventType type);
  void SelectItem(engine::Button* item, engine::TouchEventType type);
  void applyChange(int item);
  void checkComplete();
  void showCategory(int category);
  void onReward();
  void onTouchBegan(engine::Vec2 p);
};
