#pragma once
// Level 12, last scene: the winner on the award stage. The camera takes a photograph of the
// stage, which the player can share or save; closing it the first time ends the level.
#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/render/sprite.h"

class CommonClass;

class AwardView : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "AwardView"; }

  /// The award background's tag once the level's completion has been started.
  static constexpr int kCompletionStarted = 255;

  CommonClass* overlay = nullptr;
  /// What the photograph shows: the award background and the character layer.
  engine::Layer* stageLayer = nullptr;
  engine::Sprite* background = nullptr;
  engine::Layer* characterLayer = nullptr;
  engine::Sprite* flash = nullptr;
  engine::Sprite* cameraBody = nullptr;
  engine::Sprite* cameraButton = nullptr;
  engine::Sprite* dimmer = nullptr;
  engine::Sprite* photograph = nullptr;
  engine::Sprite* closeButton = nullptr;
  engine::Sprite* shareButton = nullptr;
  engine::Sprite* downloadButton = nullptr;
  engine::Sprite* hint = nullptr;
  /// Whether the photograph on show was written to the writable folder (the host is handed
  /// the file only then).
  bool photoSaved = false;
  engine::TouchListener* touchListener = nullptr;
  float touchX = 0, touchY = 0;

 private:
  void TakePhoto();
  void ShowPhoto(bool show);
  void handOver(engine::Sprite* button, void (*hostCall)(std::string));
  void onTouchBegan(engine::Vec2 p);
};
