#pragma once
// Level 1, second scene: litter into the dustbin, then six tools clean the room.
#include <array>
#include <vector>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"

class CommonClass;

class CleaningView : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "CleaningView"; }

  /// Tool numbers; 0 is no tool.
  static constexpr int kBroom = 1, kWiper = 2, kSpray = 3, kTowel = 4, kFloorBroom = 5, kBrush = 6;
  static constexpr int kTools = 6;
  static constexpr int kLitterPieces = 15;

  /// Builds the dustbin (back and front) and the litter.
  void createDustbin();
  /// Slides the finished tool out and the next one in; after the last tool, the level is
  /// complete. The argument is not used.
  void PanelIn(int unused);

  CommonClass* overlay = nullptr;
  engine::Sprite* background = nullptr;
  /// The spots each tool cleans, by tool number (index 0 unused): cobwebs, puddles, wet
  /// overlays, wall stains, floor dirt, marks. A spot's opacity is its state.
  std::array<std::vector<engine::Sprite*>, kTools + 1> spots;
  /// The arrow of each spot, in the same layout as `spots`.
  std::array<std::vector<engine::Sprite*>, kTools + 1> arrows;
  /// Litter pieces 1 to 15 (index 0 unused); a binned piece has opacity 254.
  std::array<engine::Sprite*, kLitterPieces + 1> litter{};
  engine::Sprite* dustbinBack = nullptr;
  engine::Sprite* dustbinFront = nullptr;
  engine::Sprite* panel = nullptr;
  /// Panel tools and in-hand tools 1 to 6 (index 0 unused).
  std::array<engine::Sprite*, kTools + 1> panelTools{};
  std::array<engine::Sprite*, kTools + 1> handTools{};
  /// Stands for the working spot of the tool in hand; only its box is used.
  engine::Sprite* probe = nullptr;
  engine::ParticleSystem* sprayEffect = nullptr;
  engine::ParticleSystem* broomEffect = nullptr;
  int selectedTool = 0;
  int selectedLitter = 0;
  /// Binned pieces, or spots finished by the tool in hand; reset by PanelIn.
  int finishedItems = 0;
  /// How many times PanelIn has run.
  int panelStep = 0;
  float startX = 0, startY = 0;
  float touchX = 0, touchY = 0;
  engine::TouchListener* touchListener = nullptr;

 private:
  void createSpots();
  void createTools();
  void createArrows();
  void StartTimeline();
  void startPulse(engine::Sprite* piece);
  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);
  void storeTouch(engine::Touch* touch);
  void MoveLitter();
  void BinLitter(int piece);
  void MoveTool();
  /// One hit of the tool in hand on spot `index` of its group: a rubbing step or the finish.
  void RubSpot(int tool, std::size_t index);
  void RubSound(int tool, engine::Sprite* spot);
  void FinishSpot(int tool, std::size_t index);
  void ToolDone(int tool);
  /// The finish effect: particles at a point, a particle sound and a praise line.
  void FinishEffect(engine::Vec2 at);
  bool IsFinished(int tool, const engine::Sprite* spot) const;
  void ShowArrows(int tool);
  void HideArrows();

  bool sprayAnimating_ = false;
};
