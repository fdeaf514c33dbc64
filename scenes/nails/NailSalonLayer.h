#pragma once
// What the two nail salon scenes (the manicure and the pedicure) do alike: a girl's hand or
// leg in the middle of the screen, a tool panel at the bottom that brings in care tools a few
// at a time, an invisible probe that follows the finger and decides what a tool touches, a
// progress counter per task, a window-sized cover texture that some tools erase, and the
// first eight tools (soap, shower, towel, cream tube, mask brush, second shower, second towel
// and a hair remover) with their tasks, completions and returns to the panel. Each scene
// brings its own tables (tools, offsets, bubbles, drops, stroke settings, finish effects),
// the sprites around them and its remaining tools.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/particles/particle_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"

class CommonClass;

/// The probe's two hit tests: it *meets* an item when their boxes intersect, and *covers* one
/// when its box holds the item's position.
bool probeMeets(engine::Node* probe, engine::Node* item);
bool probeCovers(engine::Node* probe, engine::Node* item);

class NailSalonLayer : public engine::Layer {
 public:
  bool init() override;

  /// One tool: its pictures, its home on the panel (before iDiffY is taken off) and the turn
  /// of its in-hand picture.
  struct Tool {
    const char* panel;
    const char* inHand;
    engine::Vec2 home;
    float inHandRotation;
  };
  /// Where a held tool's in-hand picture and the probe sit relative to the finger.
  struct Offsets {
    engine::Vec2 hand, probe;
  };
  /// Tools 0 to 6, alike in both scenes: soap, shower, towel, cream tube, mask brush, second
  /// shower, second towel.
  static const Tool kCareTools[7];
  /// What tool 7 does to each hair it takes.
  struct HairRemover {
    int doneTag;
    std::vector<std::string> frames;  // the in-hand tool's animation, 0.2 s a picture
    const char* sound;
  };
  /// A scene's own numbers for the shared part.
  struct Setup {
    std::span<const Tool> ownTools;    // tools 7 and up
    std::span<const Offsets> offsets;  // one per tool
    std::span<const engine::Vec2> bubbles;
    float bubblePulse[2];  // the two scales a bubble pulses between
    std::span<const engine::Vec2> drops;
    float panelTop;                      // the tool panel's top edge, before iDiffY is taken off
    float maskStampY;                    // how far above the finger the mask brush erases
    float rinseScale;                    // the second shower's eraser scale
    std::vector<engine::Vec2> finishAt;  // where a finished task shows its effect
    HairRemover hairRemover;
  };

  /// The tool index while nothing is held.
  static constexpr int kNoTool = 100;

  /// Creates the soap bubbles: hidden, pulsing, also used as coverage cells.
  void addBubbles();
  /// Creates the water drops: hidden trickles that run down and start again.
  void addWaterDrops();
  /// Slides the tools of a phase in and those of the previous phase out.
  virtual void NextTool(int phase) = 0;
  /// Takes the wounds and cream away, then enables the hair remover (tool 7).
  void CheckCream();
  /// One erase step of the second shower, with its coverage count.
  void masking();
  /// Disables the touch listener and enables it again after `seconds`.
  void touchStop(float seconds);

  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);

  CommonClass* overlay = nullptr;

  engine::Sprite* background = nullptr;
  engine::Sprite* probe = nullptr;
  engine::Sprite* hintHand = nullptr;
  engine::Sprite* soapPlate = nullptr;
  engine::Sprite* tool4Cup = nullptr;
  engine::ParticleSystem* secondShowerEffect = nullptr;

  std::vector<engine::Sprite*> wounds;
  std::vector<engine::Sprite*> creamBlobs;
  std::vector<engine::Sprite*> hairs;
  std::vector<engine::Sprite*> waterDrops;
  std::vector<engine::Sprite*> bubbles;
  std::vector<engine::Sprite*> panelTools;
  std::vector<engine::Sprite*> inHandTools;
  std::vector<engine::Vec2> toolHomes;

  engine::RenderTexture* coverTexture = nullptr;

  int toolIndex = kNoTool;
  int progress = 0;
  bool snapshotFlag = true;
  engine::Vec2 lastStampPoint, currentPoint, touchLocation;
  engine::TouchListener* touchListener = nullptr;

 protected:
  explicit NailSalonLayer(Setup setup) : setup_(std::move(setup)) {}

  // --- what each scene adds -------------------------------------------------------------
  /// The scene's sprites beneath the cover texture, in drawing order (the probe follows).
  virtual void addSceneSprites() = 0;
  /// The scene's controls above the tools (before the hint hand).
  virtual void addSceneControls() {}
  /// How far the bubbles and drops sit above their listed places.
  virtual float itemLift() const { return 0; }
  /// A touch that picked no tool up to `i` may pick something else of the scene's.
  virtual bool pickOther(int i) {
    (void)i;
    return false;
  }
  /// Tool `i` has just been picked.
  virtual void onToolPicked(int i) { (void)i; }
  /// Draws the old look into the cover texture when tool 4 or 5 is picked with the
  /// snapshot flag set.
  virtual void drawSnapshot(int tool) = 0;
  /// Places what the scene holds under an index beyond its tools; false if it holds none.
  virtual bool moveOther(int tool, engine::Vec2 at) {
    (void)tool;
    (void)at;
    return false;
  }
  /// A move while a tool of the scene's own (8 and up, or beyond the tools) is held.
  virtual void dragOther(int tool) { (void)tool; }
  /// Completes a task of the scene's own.
  virtual void completeOther(int tool) { (void)tool; }
  /// Sends back what the scene holds under an index beyond its tools; false if it is a tool.
  virtual bool returnOther(int tool) {
    (void)tool;
    return false;
  }

  // --- shared helpers -------------------------------------------------------------------
  int toolCount() const { return static_cast<int>(setup_.offsets.size()); }
  /// Phases 0 to 2, which both scenes share; false for any other phase.
  bool sharedPhase(int phase);
  /// A panel tool (or anything) slides in from the right; a lead tool then becomes pickable.
  static void slideIn(engine::Node* n, bool lead);
  /// A panel tool slides out to the left.
  static void slideOut(engine::Node* n);
  /// Draws `nodes` into the cover texture as they stand, at the layer's scale of 1.
  void snapshot(std::initializer_list<engine::Node*> nodes);
  /// The mask tasks' snapshot: tool 4 covers the scene with its old look and shows the mask
  /// beneath, tool 5 covers it with the mask and takes the mask away beneath.
  void maskSnapshot(int tool, std::initializer_list<engine::Node*> oldLook, engine::Sprite* mask);
  /// An eraser look a task will stroke with: scale and the rotations base .. base + span - 1.
  struct EraserLook {
    float scale;
    uint32_t span;
    float base;
  };
  /// Works the footprints of the coming erasing tasks out a few per frame.
  void prepareErasers(std::vector<EraserLook> looks);
  /// Stamps the eraser from the last stamp point to the current point.
  void eraseStroke(float scale, engine::Vec2 offset, uint32_t turnSpan, float turnBase);
  /// Adds one to the progress counter; true when that completes a task of `n` items.
  bool stepNMinus5(int n);
  /// The finish effect of the scene's tasks, with its sounds.
  void completionEffect();
  /// The completion pattern shared by most tools: effect, praise, counter and tool index
  /// reset, and the in-hand tool's trip to `returnTo`, after which `closure` runs.
  void completeTask(engine::Sprite* tool, engine::Vec2 returnTo, std::function<void()> closure,
                    bool effect = true);
  void completeTool(int tool);
  /// What the soap washes away when its task completes.
  engine::Sprite* soapClears = nullptr;

  /// A numbered picture's name: `pattern` (one %d) formatted with k.
  static std::string numbered(const char* pattern, int k);
  /// Stops the sound effect with id `id` (as kept in onSound).
  static void stopEffect(int id);

  static constexpr engine::Vec2 kParked{999999, 999999};
  static constexpr float kScreenWidth = 768;

 private:
  const Tool& tool(int i) const;
  bool pickTool(int i);
  bool moveTool(int tool, engine::Vec2 at);
  /// One towel stroke: dries the first wet drop that `hit` finds under the probe.
  void dryDrop(int tool, bool (*hit)(engine::Node* probe, engine::Node* item));
  void storeTouch(engine::Touch* touch);

  Setup setup_;
  std::vector<EraserLook> pendingErasers;
};
