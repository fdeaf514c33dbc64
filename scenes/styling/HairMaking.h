#pragma once
// Level 11, second scene: the girl sits with loose hair, and every hundred strokes of the
// comb through it add one stage of the chosen style, until the hairdo is done.
#include <vector>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/render/sprite.h"

class CommonClass;

class HairMaking : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  static engine::RefPtr<HairMaking> create();
  bool init() override;
  std::string className() const override { return "HairMaking"; }

  /// Counted comb moves per stage, and the period at which the hint hand hides.
  static constexpr int kMovesPerStage = 100;
  static constexpr int kHintHideEvery = 50;
  /// The stage that completes a style (1 to 3).
  static int lastStage(int style);

  CommonClass* overlay = nullptr;
  engine::Sprite* background = nullptr;
  engine::Sprite* body = nullptr;
  engine::Sprite* baseHair = nullptr;
  /// Style 1: the one picture that changes with the stage.
  engine::Sprite* styleOverlay = nullptr;
  /// Styles 2 and 3: the pieces of stages 2 to the last, index 0 holding stage 2's.
  std::vector<engine::Sprite*> pieces;
  engine::Sprite* panel = nullptr;
  engine::Sprite* comb = nullptr;
  engine::Sprite* hintHand = nullptr;
  /// Its position stands for the comb's teeth; never seen.
  engine::Sprite* probe = nullptr;
  /// Where a comb stroke counts.
  engine::Rect hairArea;
  /// The style being made: `selectedHair` when the scene opened (1 when that was not 1 to 3).
  int style = 1;
  int combHeld = 0;
  int combMoves = 0;
  int stage = 1;
  /// Set when the last stage is reached: the comb is gone for good.
  bool completed = false;
  float touchX = 0, touchY = 0;
  engine::TouchListener* touchListener = nullptr;

 private:
  void createStylePictures();
  void startOpeningHint();
  /// Shows what stage `stage` adds and starts its hint path, if it has one.
  void ShowStage();
  void Complete();
  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);
  void storeTouch(engine::Touch* touch);
  bool popupOpen() const;

  /// The finger that holds the comb; a second finger neither takes nor moves it.
  int combTouchId_ = -1;
};
