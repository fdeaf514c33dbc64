#pragma once
// Level 4, the manicure: the girl's hand, a tool panel that brings in care tools a few at a
// time, and the tasks each tool does while it is dragged over the hand, up to the painted
// nails. The tools it shares with the pedicure work in NailSalonLayer; the clipper, the fish
// bowl and the colours are its own.
#include <array>
#include <vector>

#include "scenes/nails/NailSalonLayer.h"

class Manicure : public NailSalonLayer {
 public:
  Manicure();
  static engine::RefPtr<engine::Scene> createScene();
  std::string className() const override { return "Manicure"; }

  /// The tool index while the nail brush is held.
  static constexpr int kNailBrush = 50;
  static constexpr int kToolCount = 10;

  /// Slides the tools of a phase (0 to 4) in and those of the previous phase out.
  void NextTool(int phase) override;
  /// The fish-bowl soak.
  void fishAction();

  engine::Sprite* bowlRim = nullptr;
  engine::Sprite* bowlWater = nullptr;
  engine::Sprite* hand = nullptr;
  engine::Sprite* cloth = nullptr;
  engine::Sprite* nailOverlay = nullptr;
  engine::Sprite* nailColor = nullptr;
  engine::Sprite* handDirt = nullptr;
  engine::Sprite* handMask = nullptr;
  engine::Sprite* nailBrush = nullptr;
  std::array<engine::Sprite*, 4> fish{};
  /// Colour bottles and their caps, index 0 holding colour 1.
  std::array<engine::Sprite*, 4> colorBottles{};
  std::array<engine::Sprite*, 4> colorCaps{};

  std::vector<engine::Sprite*> cutNails;
  std::vector<engine::Vec2> paintSpots;

  int selectedColor = 0;
  int lastSnapshotColor = 0;
  engine::Vec2 bottlePosition;

 private:
  void addSceneSprites() override;
  void addSceneControls() override;
  bool pickOther(int i) override;
  void drawSnapshot(int tool) override;
  bool moveOther(int tool, engine::Vec2 at) override;
  void dragOther(int tool) override;
  void completeOther(int tool) override;
  bool returnOther(int tool) override;
  void pickColor(int k);
};
