#pragma once
// Level 12, second scene: on the decorated stage the player votes for one contestant of each
// of four pairs; after a countdown the results put three of them on a podium with their
// shares of the votes.
#include <array>
#include <vector>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/particles/particle_system.h"
#include "engine/render/label.h"
#include "engine/render/progress_bar.h"
#include "engine/render/sprite.h"
#include "menus/stage_tableau.h"

class CommonClass;

class ContestView : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "ContestView"; }

  /// Fills the contestant numbers with a random order of lowest to highest.
  void random();
  /// Draws entry `index` again, then removes duplicates (checkRandom).
  void createRandom(int index);
  /// While two entries are equal, draws the later of the first such pair again.
  void checkRandom();
  /// The vote panel opens; voting starts once it is open.
  void OpenVoteLayer();
  /// The countdown, then the results.
  void OpenLoadingLayer();
  /// Draws the shares and the podium and reveals them, then the award follows.
  void OpenResultLayer();

  CommonClass* overlay = nullptr;
  StageTableau stage;
  engine::Layer* votePanel = nullptr;
  engine::Layer* countdownPanel = nullptr;
  engine::Layer* resultPanel = nullptr;
  std::array<int, 8> contestantNumbers{};
  int count = 8, lowest = 1, highest = 8;
  std::array<engine::Sprite*, 8> contestants{};
  std::array<engine::Sprite*, 8> voteMarks{};
  std::array<engine::Sprite*, 4> voteBadges{};
  int voteCount = 0;
  bool votingEnabled = false;
  std::vector<int> voted;
  std::vector<int> shares;
  engine::Sprite* countdownNumber = nullptr;
  engine::Sprite* thanks = nullptr;
  engine::Sprite* doneButton = nullptr;
  /// The stars left to right (x 202, 395, 588), their fills, labels and podium places:
  /// the first share at the left star and on the top step (384, 462), the second at the
  /// middle star and the left step (246, 185), the third at the right star and the right
  /// step (516, 185).
  std::array<engine::Sprite*, 3> stars{};
  std::array<engine::ProgressBar*, 3> starFills{};
  std::array<engine::Label*, 3> shareLabels{};
  std::array<engine::Sprite*, 3> podium{};
  std::array<engine::ParticleSystem*, 3> confetti{};
  engine::TouchListener* touchListener = nullptr;
  float touchX = 0, touchY = 0;

 private:
  engine::Sprite* addDimmer(engine::Layer* panel);
  void NextPair();
  int drawNumber() const;
  void onTouchBegan(engine::Vec2 p);
};
