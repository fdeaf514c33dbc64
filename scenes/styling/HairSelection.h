#pragma once
// Level 11, first scene: three hair styles over the dimmed salon; one tap picks the style
// that the styling scene then builds.
#include <array>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/render/sprite.h"

class CommonClass;

class HairSelection : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "HairSelection"; }

  static constexpr int kStyles = 3;

  CommonClass* overlay = nullptr;
  /// Holds the background, the veil and the style pictures.
  engine::Layer* container = nullptr;
  engine::Sprite* background = nullptr;
  engine::Sprite* veil = nullptr;
  /// Style pictures 1 to 3 at index 0 to 2. The first one's opacity is the scene's state:
  /// 255 while no style is chosen, 254 once one is.
  std::array<engine::Sprite*, kStyles> styles{};
  float touchX = 0, touchY = 0;
  engine::TouchListener* touchListener = nullptr;

 private:
  bool onTouchBegan(engine::Touch* touch);
  void storeTouch(engine::Touch* touch);
};
