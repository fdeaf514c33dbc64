#pragma once
// Level 6, the face spa: the girl's face fills the screen and twelve tool uses, in a fixed
// order, treat it: two masks painted on and showered off, three towel passes, steam, eye
// pads, tweezers for stray brow hairs, an eye cleaner for two smudges and a final spray.
#include <array>
#include <string>
#include <vector>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/particles/particle_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"

class CommonClass;

class FaceSpa : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "FaceSpa"; }

  /// The selected tool when none is held (tool 0, a companion picture, is never picked).
  static constexpr int kNoTool = 0;
  static constexpr int kToolCount = 13;
  static constexpr int kDropCount = 21;
  static constexpr int kHairCount = 8;
  static constexpr int kGuideCount = 27;
  // Panel tool indices.
  static constexpr int kBrush1 = 1, kShower = 2, kTowel = 3, kBrush2 = 5, kSteamer = 6,
                       kPadPlate = 7, kPad1 = 8, kPad2 = 9, kTweezers = 10, kSpray = 11,
                       kEyeCleaner = 12;

  /// Builds the face, hairs, dirt, smudges, mask, cover texture, closed eyes, eye pad spots,
  /// probe, hint hand, head towel and water drops, in drawing order.
  void createBody();
  /// Opens the first step: brush 1 and its bowl unlocked, hint 1 running.
  void HaldiDone();
  /// Takes the snapshot of the old look into the cover texture for the masking tool in hand
  /// and prepares the new look beneath it.
  void visitAll();
  /// Erases the cover along the last stretch of the finger's path and counts a guide point.
  void masking();
  /// The per-frame step of the steamer and the spray.
  void steaming(float dt);
  /// Slides the current tool group out; toolsMoving1 brings the next one in a second later.
  void toolsMoving();
  void toolsMoving1();
  /// Disables the touch listener and enables it again after `seconds`.
  void touchStop(float seconds);

  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);

  CommonClass* overlay = nullptr;

  engine::Sprite* background = nullptr;
  engine::Sprite* face = nullptr;
  engine::Sprite* closedEyes = nullptr;
  engine::Sprite* headTowel = nullptr;
  std::vector<engine::Sprite*> hairs;
  /// The dirt layers by picture: "SVdust2.png" (steamed away), "SVdust.png" (second wash)
  /// and "SVdust1.png" (first wash).
  engine::Sprite* dust2 = nullptr;
  engine::Sprite* dust = nullptr;
  engine::Sprite* dust1 = nullptr;
  std::array<engine::Sprite*, 2> eyeSmudges{};
  /// Shows the first mask, later the second.
  engine::Sprite* faceMask = nullptr;
  engine::RenderTexture* coverTexture = nullptr;
  std::array<engine::Sprite*, 2> padSpots{};
  /// Never seen; only touch moves place it, and it stays where the last move left it.
  engine::Sprite* probe = nullptr;
  engine::Sprite* hintHand = nullptr;
  std::vector<engine::Sprite*> waterDrops;

  engine::Sprite* panel = nullptr;
  std::vector<engine::Sprite*> panelTools;
  std::vector<engine::Vec2> toolStarts;
  /// The in-hand picture of each panel tool; none for the companions 0, 4 and 7.
  std::vector<engine::Sprite*> inHandTools;
  engine::ParticleSystem* showerEffect = nullptr;
  engine::ParticleSystem* steamEffect = nullptr;
  engine::ParticleSystem* sprayEffect = nullptr;

  /// The guide points not yet reached by the masking tool in hand.
  std::vector<engine::Vec2> guidePoints;

  int selectedTool = kNoTool;
  /// Which tool group slides in next (1 to 5).
  int stage = 1;
  /// Drops left to towel, or hairs plucked.
  int progress = 0;
  int steamCounter = 0;
  /// How many wash snapshots have been taken.
  int washCounter = 0;
  /// The next masking tool picked takes a new snapshot.
  bool snapshotFlag = true;
  engine::Vec2 previousPoint, currentPoint;
  engine::TouchListener* touchListener = nullptr;

 private:
  void pickTool(int tool, engine::Vec2 at);
  void placeTool(int tool, engine::Vec2 at);
  void finishErasing();
  void towelStep();
  void eyePadStep();
  void tweezersStep();
  void eyeCleanerStep();
  void finishSteaming();
  /// Hint n (1 to 3) on the hint hand.
  void startHint(int n);
  bool popupOpen() const;
  /// The finger that holds the tool: other fingers neither move nor drop it.
  int holdingTouch_ = -1;
};
