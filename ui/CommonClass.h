#pragma once
// The level overlay: the level-map and next buttons, the top strip, the back key.
#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/render/sprite.h"

class CommonClass : public engine::Layer {
 public:
  static engine::RefPtr<CommonClass> create();
  bool init() override;
  std::string className() const override { return "CommonClass"; }

  /// The level is done: fanfare, flowers, the next button pulses.
  void ViewComplete();

  engine::Sprite* strip = nullptr;
  engine::Sprite* levelButton = nullptr;
  engine::Sprite* nextButton = nullptr;
  engine::TouchListener* touchListener = nullptr;
  float touchX = 0, touchY = 0;
  engine::KeyListener* keyListener = nullptr;

 private:
  bool onTouchBegan(engine::Touch* touch);
  void storeTouch(engine::Touch* touch);
  void onKeyReleased(engine::KeyCode key);
  bool popupOpen() const;
};
