#pragma once
// Level 5, the pedicure: the girl's leg on a pillow, the nail salon's tool panel bringing in
// soap, shower and towel, cream and a razor, mask brush, second shower and second towel, and
// last a tattoo machine with a panel of ten designs. Choosing a design puts its light outline
// on the leg; tracing it with the machine reveals the finished tattoo and ends the level.
#include <array>
#include <vector>

#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "scenes/nails/NailSalonLayer.h"

class Pedicure : public NailSalonLayer {
 public:
  Pedicure();
  static engine::RefPtr<engine::Scene> createScene();
  std::string className() const override { return "Pedicure"; }

  static constexpr int kToolCount = 9;
  static constexpr int kTattooMachine = 8;
  static constexpr int kDesignCount = 10;
  /// A tattoo is done when no more than this many of its guide points are left.
  static constexpr int kGuideTolerance = 3;

  /// Slides the tools of a phase (0 to 3) in and those of the previous phase out; phase 3
  /// also brings the design panel in.
  void NextTool(int phase) override;
  /// The design buttons' touch handler: a touch that ends on an idle button chooses its
  /// design.
  void MainItemSelect(engine::Button* sender, engine::TouchEventType type);
  /// Shows design 1 to 10 on the leg and loads its guide points.
  void TatooVisit(int design);

  /// 150 on screens up to 100 units taller than the design area, else 0: added to the y of
  /// everything that lies on the leg.
  int legOffset = 0;

  engine::Sprite* backgroundItem = nullptr;
  engine::Sprite* pillow = nullptr;
  engine::Sprite* leg = nullptr;
  engine::Sprite* tattoo = nullptr;
  engine::Sprite* legDust = nullptr;
  engine::Sprite* legMask = nullptr;

  engine::Sprite* tattooPanel = nullptr;
  engine::ScrollView* designList = nullptr;
  std::array<engine::Button*, kDesignCount> designButtons{};
  /// What is left to trace of the chosen design.
  std::vector<engine::Vec2> guidePoints;

 private:
  void addSceneSprites() override;
  void addSceneControls() override;
  float itemLift() const override { return static_cast<float>(legOffset); }
  void onToolPicked(int i) override;
  void drawSnapshot(int tool) override;
  void dragOther(int tool) override;
  void completeOther(int tool) override;

  /// Set by each chosen design, cleared by a finished tattoo: the machine that comes back
  /// after a tattoo stays pickable if a new design came meanwhile.
  bool designSinceDone_ = false;
};
