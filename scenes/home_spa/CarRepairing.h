#pragma once
// Level 2: the girl's car. Open the hood, unscrew the cover plate, join the wires, connect
// the battery, top up the radiator, close the hood and wipe the dust off.
#include <array>
#include <functional>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"

class CommonClass;

class CarRepairing : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "CarRepairing"; }

  /// Selected tool values; 0 is none.
  static constexpr int kDuster = 1, kWaterCan = 2, kCable1 = 3, kCable2 = 4;
  static constexpr int kScrews = 4;

  /// Hint modes: blink at the start point, slide start to end, slide there and back.
  static constexpr int kHintBlink = 0, kHintSlide = 1, kHintSlideBack = 2;
  /// Points the hint hand (or any pointer sprite) at something, showing it.
  static void ShowHintOn(engine::Sprite* hint, engine::Vec2 start, engine::Vec2 end, int mode);
  void showHint(float startX, float startY, float endX, float endY, int mode);
  /// Slides a tool in or out: 0 duster in, 1 water can out, 2 water can in, 3 and 4 the
  /// battery cables in, 5 the screwdriver in, 10 duster out.
  void ToolIn(int n);
  /// The wire puzzle is solved: on to the battery.
  void wireDone();

  CommonClass* overlay = nullptr;
  engine::Sprite* background = nullptr;
  engine::Sprite* car = nullptr;
  engine::Sprite* dust = nullptr;
  /// The open hood's parts. The bay's opacity marks the steps: 1 closed (tappable), 254
  /// open and waiting for the plate tap, 253 waiting for the battery tap, 255 busy.
  engine::Sprite* engineBay = nullptr;
  /// Tappable at 254, once the radiator is filled.
  engine::Sprite* raisedHood = nullptr;
  std::array<engine::Sprite*, 2> hoodStays{};
  /// Tappable at 255: opens the wire puzzle.
  engine::Sprite* looseWires = nullptr;
  /// Only its box is used: the working spot of the tool in hand.
  engine::Sprite* probe = nullptr;
  /// Panel tools by selected-tool value (index 0 unused); the cables are dragged themselves.
  std::array<engine::Sprite*, 5> panelTools{};
  engine::Sprite* handDuster = nullptr;
  engine::Sprite* handCan = nullptr;
  /// The cables on their terminals, for cable 1 and cable 2.
  std::array<engine::Sprite*, 2> attachedCables{};
  /// Tappable at 254 while it has no running action.
  engine::Sprite* screwdriver = nullptr;
  engine::ParticleSystem* waterEffect = nullptr;
  engine::Sprite* hint = nullptr;
  engine::Layer* batteryPopup = nullptr;
  engine::Sprite* batteryGlow = nullptr;
  engine::Layer* platePopup = nullptr;
  /// Screws 1 to 4 (index 0 unused), children of the plate popup.
  std::array<engine::Sprite*, kScrews + 1> screws{};

  int selectedTool = 0;
  int screwNo = 1;
  int tapCount = 0;
  float startX = 0, startY = 0;
  float touchX = 0, touchY = 0;
  engine::TouchListener* touchListener = nullptr;

 private:
  void createSprites();
  void createPopups();
  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);
  void storeTouch(engine::Touch* touch);
  /// The first five taps: steps opened by a tap while the hint points at them.
  bool HintedTap(engine::Vec2 p);
  /// Shows a close-up popup 0.2 s after its tap and brings its tool in.
  void OpenCloseUp(engine::Layer* popup, int tool);
  void OpenHood();
  void CloseHood();
  void ScrewStep();
  void PickTool(int tool);
  void MoveDuster();
  void MoveCan();
  void MoveCable(int tool);
  void Pour();
  /// The in-hand tool's trip back to its panel place, where the panel tool shows again (at
  /// `panelOpacity`, or as it was when negative) and the in-hand tool is parked.
  std::vector<engine::RefPtr<engine::Action>> HomeSteps(engine::Sprite* hand, engine::Sprite* panel,
                                                        int panelOpacity);
  /// Runs `fn` after `seconds`, on the layer's clock.
  void After(float seconds, std::function<void()> fn);

  /// The touch that holds the selected tool; other fingers are ignored meanwhile.
  int holder_ = -1;
};
