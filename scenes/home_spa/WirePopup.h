#pragma once
// The wire puzzle over the car's engine: drag a spark from each cut wire end to the end of
// the same colour. When the four wires are joined it tells the car scene and closes.
#include <array>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"

class WirePopup : public engine::Layer {
 public:
  /// Nothing if the layer cannot be made.
  static engine::RefPtr<WirePopup> create();
  bool init() override;
  std::string className() const override { return "WirePopup"; }

  static constexpr int kEnds = 8, kWires = 4;

  /// Builds the panel, the ends, the wires, the frame and the spark; starts the hint.
  void PuzzelSetup();
  /// Tells the car scene, plays the exit sound and closes the puzzle.
  void DoneEvent();

  virtual bool onTouchBegan(engine::Touch* touch);
  virtual void onTouchMoved(engine::Touch* touch);
  virtual void onTouchEnded(engine::Touch* touch);

  engine::Layer* puzzleLayer = nullptr;
  /// Ends 1 to 8 (index 0 unused); an end is open while its opacity is 255.
  std::array<engine::Sprite*, kEnds + 1> ends{};
  std::array<engine::Rect, kEnds + 1> endRects{};
  /// Joined wires A to D; a wire is joined at opacity 255.
  std::array<engine::Sprite*, kWires> wires{};
  engine::ParticleSystem* spark = nullptr;
  engine::Sprite* hint = nullptr;
  int selectedEnd = 0;
  int partnerEnd = 0;
  float touchX = 0, touchY = 0;
  engine::TouchListener* touchListener = nullptr;

 private:
  void storeTouch(engine::Touch* touch);
  void StopSpark();
  void Join();
  /// The touch that drags the spark; other fingers are ignored meanwhile.
  int holder_ = -1;
};
