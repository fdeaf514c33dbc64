#pragma once
// Level 4, the manicure: the girl's hand, a tool panel that brings in care tools a few at a
// time, and the tasks each tool does while it is dragged over the hand, up to the painted
// nails.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/particles/particle_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"

class CommonClass;

class Manicure : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "Manicure"; }

  /// Tool index values besides 0 to 9.
  static constexpr int kNoTool = 100;
  static constexpr int kNailBrush = 50;
  static constexpr int kToolCount = 10;

  void addBubbles();
  void addWaterDrops();
  /// Slides the tools of a phase (0 to 4) in and those of the previous phase out.
  void NextTool(int phase);
  /// Takes the wounds and cream away, then enables the plucker.
  void CheckCream();
  /// One erase step of the second shower, with its coverage count.
  void masking();
  /// The fish-bowl soak.
  void fishAction();
  /// Disables the touch listener and enables it again after `seconds`.
  void touchStop(float seconds);

  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);

  CommonClass* overlay = nullptr;

  engine::Sprite* background = nullptr;
  engine::Sprite* bowlRim = nullptr;
  engine::Sprite* bowlWater = nullptr;
  engine::Sprite* hand = nullptr;
  engine::Sprite* cloth = nullptr;
  engine::Sprite* nailOverlay = nullptr;
  engine::Sprite* nailColor = nullptr;
  engine::Sprite* handDirt = nullptr;
  engine::Sprite* handMask = nullptr;
  engine::Sprite* probe = nullptr;
  engine::Sprite* hintHand = nullptr;
  engine::Sprite* nailBrush = nullptr;
  engine::Sprite* soapPlate = nullptr;
  engine::Sprite* tool4Cup = nullptr;
  engine::ParticleSystem* secondShowerEffect = nullptr;
  std::array<engine::Sprite*, 4> fish{};
  /// Colour bottles and their caps, index 0 holding colour 1.
  std::array<engine::Sprite*, 4> colorBottles{};
  std::array<engine::Sprite*, 4> colorCaps{};

  std::vector<engine::Sprite*> wounds;
  std::vector<engine::Sprite*> creamBlobs;
  std::vector<engine::Sprite*> cutNails;
  std::vector<engine::Sprite*> hairs;
  std::vector<engine::Sprite*> waterDrops;
  std::vector<engine::Sprite*> bubbles;
  std::vector<engine::Sprite*> panelTools;
  std::vector<engine::Sprite*> inHandTools;
  std::vector<engine::Vec2> toolHomes;
  std::vector<engine::Vec2> paintSpots;

  engine::RenderTexture* coverTexture = nullptr;

  int toolIndex = kNoTool;
  int progress = 0;
  int selectedColor = 0;
  int lastSnapshotColor = 0;
  bool snapshotFlag = true;
  engine::Vec2 lastStampPoint, currentPoint, bottlePosition, touchLocation;
  engine::TouchListener* touchListener = nullptr;

 private:
  /// An eraser look a task will stroke with: scale and the rotations base .. base + span - 1.
  struct EraserLook {
    float scale;
    uint32_t span;
    float base;
  };
  /// Works the footprints of the coming erasing tasks out a few per frame.
  void prepareErasers(std::vector<EraserLook> looks);
  std::vector<EraserLook> pendingErasers;

  void storeTouch(engine::Touch* touch);
  void pickColor(int k);
  void drawSnapshot(int tool);
  /// Stamps the eraser from the last stamp point to the current point.
  void eraseStroke(float scale, float offsetY, uint32_t turnSpan, float turnBase);
  /// Adds one to the progress counter; true when that completes a task of `n` items.
  bool stepNMinus5(int n);
  /// The finish effect over the hand, with its sounds.
  void completionEffect();
  /// The completion pattern shared by most tools: effect, praise, counter and tool index
  /// reset, and the in-hand tool's trip to `returnTo`, after which `closure` runs.
  void completeTask(engine::Sprite* tool, engine::Vec2 returnTo, std::function<void()> closure,
                    bool effect = true);
  void completeTool(int tool);
  void moveTool(int tool, engine::Vec2 at);
};
