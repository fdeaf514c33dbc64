#pragma once
// The second scene of the henna levels: four tools from the panel, in order. The cone draws
// the chosen design's paste (it wipes a faint cover picture away along the stroke), the drier
// and the lemon are rubbed over the henna until their counters fill, and the shower washes
// the paste off into the finished stain. Then the jewellery scene follows.
#include <array>
#include <vector>

#include "engine/input/listeners.h"
#include "engine/particles/particle_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "scenes/styling/henna_layout.h"

class MehndiView : public HennaLayer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "MehndiView"; }

  static constexpr int kToolCount = 4;
  /// The tool in hand when none is.
  static constexpr int kNoTool = 0;
  /// A counter or opacity that has reached this is done.
  static constexpr int kFull = 255;

  /// Refills the guide points the cone has to pass, for the hand or for the feet.
  void DummyPushBack();
  /// Disables the touch listener and enables it again after `seconds`.
  void touchStop(float seconds);

  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);

  /// The fresh paste, shown where the cone has wiped the cover away.
  engine::Sprite* paste = nullptr;
  /// The finished stain; its opacity is the shower's progress.
  engine::Sprite* finalDesign = nullptr;
  engine::Sprite* probe = nullptr;
  engine::RenderTexture* coverTexture = nullptr;
  engine::Sprite* panel = nullptr;
  /// Index 0 holds tool 1.
  std::array<engine::Sprite*, kToolCount> icons{};
  std::array<engine::Sprite*, kToolCount> inHandTools{};
  engine::ParticleSystem* showerSpray = nullptr;
  engine::ParticleSystem* drierBlow = nullptr;

  int toolInHand = kNoTool;
  engine::Vec2 strokeFrom, strokeTo;
  /// Tools 2 to 4 work only with the probe inside one of these.
  std::array<engine::Rect, 2> zones{};
  std::vector<engine::Vec2> guidePoints;
  int dryingCount = 0;
  int tool3Count = 0;

 private:
  engine::Vec2 iconHome(int tool) const;
  bool inZone(engine::Vec2 p) const;
  void drawWithCone();
  /// One progress step of the drier or the lemon, counted in `counter`.
  void rub(int tool, int& counter);
  void washWithShower();
  void finishSparkles();
  /// A finished cone, drier or lemon goes home and the next tool becomes takeable.
  void stepDone(int tool);
  void showerDone();
  /// The finger that holds the tool; other fingers are ignored meanwhile.
  int heldTouch = 0;
};
