#pragma once
// Level 3, the back spa: the girl lies face down and ten tool uses in a fixed order treat
// her back (brush, shower, towel, second brush, shower, towel, cream, drier, towel, hot
// stones). The tools sit in a bottom panel in three groups that slide in turn.
#include <array>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/particles/particle_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"

class CommonClass;

class BackSpa : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "BackSpa"; }

  static constexpr int kTools = 9;
  static constexpr int kCheckPoints = 40;
  static constexpr int kDrops = 15;
  /// Tool numbers (panel order, 1 to 9).
  static constexpr int kBrush1 = 1, kShower1 = 2, kTowel1 = 3, kBrush2 = 4, kShower2 = 5,
                       kTowel2 = 6, kCream = 7, kDrier = 8, kStones = 9;
  /// A sprite tag that marks a check-point, a drop or a stone spot as counted or done.
  static constexpr int kDone = 10;

  /// Places the forty check-points over the back.
  void SetDummy();
  /// Builds the girl, her soil and masks, the panel, the tools, the effects, the probes and
  /// the water drops.
  void create_playarea();
  /// Draws the body and its soil into the cover texture and readies the foam beneath it.
  void VisitAction();
  /// Finishes the tool in hand: praise, counters reset, the tool back on the panel, the next
  /// tool unlocked and, after some steps, the next group of tools brought in.
  void ToolDoneAction();
  /// The particle sound and the finish sparkle over the back.
  void SetToolPlist();
  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);

  CommonClass* overlay = nullptr;
  engine::Sprite* background = nullptr;
  engine::Sprite* pillow = nullptr;
  engine::Sprite* body = nullptr;
  engine::Sprite* eyes = nullptr;
  engine::Sprite* towel = nullptr;
  /// Soil layers 1 to 6 (index 0 unused).
  std::array<engine::Sprite*, 7> soil{};
  /// Cream dabs 1 to 4 (index 0 unused), over soil layers 3 to 6.
  std::array<engine::Sprite*, 5> creamDabs{};
  engine::Sprite* foamMask = nullptr;
  /// Stone spots 1 to 4 (index 0 unused).
  std::array<engine::Sprite*, 5> stoneSpots{};
  /// Water drops 1 to 15 (index 0 unused).
  std::array<engine::Sprite*, kDrops + 1> drops{};
  engine::RenderTexture* coverTexture = nullptr;
  engine::Sprite* eraser = nullptr;
  /// Check-points 1 to 40 (index 0 unused).
  std::array<engine::Sprite*, kCheckPoints + 1> checkPoints{};
  engine::Sprite* showerProbe = nullptr;
  engine::Sprite* probe = nullptr;
  engine::ParticleSystem* showerEffect = nullptr;
  engine::ParticleSystem* drierEffect = nullptr;
  engine::Sprite* panel = nullptr;
  /// Panel tools and in-hand tools 1 to 9 (index 0 unused).
  std::array<engine::Sprite*, kTools + 1> panelTools{};
  std::array<engine::Sprite*, kTools + 1> handTools{};
  /// The pictures beside the brushes: 1 with the first group, 2 with the second.
  std::array<engine::Sprite*, 3> companions{};

  /// The panel tool in hand or last used (1 to 9; 0 before the first pick).
  int selectedTool = 0;
  /// 1 while a picked tool is held.
  int inUse = 0;
  int progress = 0;
  /// Finished tool uses.
  int stepCount = 0;
  int snapshotTaken = 0;
  float startX = 0, startY = 0;
  float touchX = 0, touchY = 0;
  engine::TouchListener* touchListener = nullptr;

 private:
  void createTools();
  void createEffectsAndProbes();
  void createDrops();
  void storeTouch(engine::Touch* touch);
  void pickTool(int tool);
  /// What each tool does while dragged.
  void scrub(engine::Vec2 previous);
  void shower();
  void dryWithTowel();
  void dabCream();
  void blowDrier();
  void placeStone();
  /// Shows drop `every`, 2 x `every`, ... (1: all of them, 2: the even ones); with `untag`
  /// they count as not yet dried.
  void showDrops(int every, bool untag);
  /// The shower's or the drier's end: its effect and sound stop, its probe is parked.
  void stopEffectTool(engine::ParticleSystem* effect, engine::Sprite* itsProbe);
  /// The cream's dabs and the soil under them fade; then the drier is unlocked.
  void fadeCream();
  /// The in-hand tool back to where it was picked, then the panel tool shows itself again.
  void returnTool(bool unlockNext);
  void unlockAfter(int tool);
  /// The panel's group changes, by the number of finished tool uses before this one.
  void changeGroup(int finishedBefore);

  /// The finger that holds the tool; other fingers are ignored while a tool is held.
  int fingerId_ = 0;
};
