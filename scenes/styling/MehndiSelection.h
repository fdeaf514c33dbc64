#pragma once
// The first scene of the henna levels: the hand (or the feet) and a list of ten henna
// designs to preview on it; half of them are locked behind a rewarded video. The chosen
// design goes on to the application scene.
#include <array>
#include <cstdint>

#include "engine/input/listeners.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "scenes/styling/henna_layout.h"

class MehndiSelection : public HennaLayer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "MehndiSelection"; }

  static constexpr int kDesignCount = 10;

  /// The design buttons' handler: previews the tapped design, or offers to unlock it.
  void MainItemSelect(engine::Button* sender, engine::TouchEventType type);

  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);

  /// The scene's own next button, at scale 0 until a design is chosen.
  engine::Sprite* nextButton = nullptr;
  engine::Sprite* preview = nullptr;
  engine::Sprite* panel = nullptr;
  engine::ScrollView* designList = nullptr;
  /// Index 0 holds design 1.
  std::array<engine::Button*, kDesignCount> designButtons{};
  std::array<engine::Sprite*, kDesignCount> badges{};
  /// Non-zero: the design may be chosen. Index 0 holds design 1.
  std::array<uint8_t, kDesignCount> available{};

 private:
  void unlockAll();
};
