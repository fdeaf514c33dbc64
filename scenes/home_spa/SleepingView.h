#pragma once
// Level 1, first scene: the girl sleeps, an alarm clock rings until she taps it.
#include <array>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/render/sprite.h"

class CommonClass;

class SleepingView : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "SleepingView"; }

  CommonClass* overlay = nullptr;
  engine::Sprite* bed = nullptr;
  engine::Sprite* pillow = nullptr;
  engine::Sprite* body = nullptr;
  /// Closed eyes, shown while she sleeps.
  engine::Sprite* faceOverlay = nullptr;
  engine::Sprite* arm = nullptr;
  engine::Sprite* blanket = nullptr;
  /// The clock's opacity is the scene's state: 254 while it waits for the tap.
  engine::Sprite* clock = nullptr;
  std::array<engine::Sprite*, 3> clockPieces{};
  engine::Sprite* hint = nullptr;
  float touchX = 0, touchY = 0;
  engine::TouchListener* touchListener = nullptr;

 private:
  void Ringing();
  void Waking();
  bool onTouchBegan(engine::Touch* touch);
  void storeTouch(engine::Touch* touch);
};
