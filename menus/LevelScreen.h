#pragma once
// The level map: a wide landscape that scrolls sideways, with twelve level buttons.
#include <array>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"

class LevelScreen : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "LevelScreen"; }

  /// Content x of the scroll view that brings each level (1 to 12) into view.
  static constexpr std::array<int, 12> kScrollOffsets = {0,     -803,  -1526, -2086, -2778, -3451,
                                                         -4140, -4863, -5490, -6242, -6847, -7422};

  engine::Sprite* strip = nullptr;
  engine::Sprite* homeButton = nullptr;
  engine::ScrollView* scrollView = nullptr;
  std::array<engine::Button*, 12> levelButtons{};
  engine::TouchListener* touchListener = nullptr;
  engine::KeyListener* keyListener = nullptr;
  engine::Vec2 touchLayer, touchContent;

 private:
  void SelectItem(engine::Button* button, engine::TouchEventType type);
  bool onTouchBegan(engine::Touch* t);
  void storeTouch(engine::Touch* t);
  void onKeyReleased(engine::KeyCode key);
};
