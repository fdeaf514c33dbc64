#pragma once
// The title screen: a stage with three characters, music and six buttons.
#include <array>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"

class MainScreen : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "MainScreen"; }

  engine::Sprite* backdrop = nullptr;
  engine::Sprite* floor = nullptr;
  /// play, sound, share, rate, more, privacy, in tag order.
  std::array<engine::Button*, 6> buttons{};
  engine::TouchListener* touchListener = nullptr;
  engine::KeyListener* keyListener = nullptr;
  float touchX = 0, touchY = 0;

 private:
  void SelectItem(engine::Button* button, engine::TouchEventType type);
  void onKeyReleased(engine::KeyCode key);
  /// Draws the screen without its buttons into "Superstar.png" and hands it to the host.
  void SharePicture();
};
