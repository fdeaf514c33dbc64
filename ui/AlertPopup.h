#pragma once
// The game's one dialog: a question with yes and no over a shield that takes every touch.
#include <string>

#include "engine/core/layer.h"
#include "engine/widgets/menu.h"

class AlertPopup : public engine::Layer {
 public:
  static engine::RefPtr<AlertPopup> create();
  bool init() override;
  std::string className() const override { return "AlertPopup"; }

  /// Builds the visible dialog; with `isExit` yes ends the game, otherwise it asks the host
  /// for a rewarded video.
  void createAlert(std::string question, bool isExit);

  engine::MenuItem* shield = nullptr;
  engine::MenuItem* yesButton = nullptr;
  engine::MenuItem* noButton = nullptr;
  bool exitFlag = false;

 private:
  void YesMethod(engine::MenuItem* pressed);
  void NoMethod(engine::MenuItem* pressed);
  void BGMethod(engine::MenuItem* pressed);
  bool answer(engine::MenuItem* pressed);
};
