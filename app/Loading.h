#pragma once
// The loading screen every change of top-level screen passes through, and the routing.
#include "engine/core/layer.h"

class Loading : public engine::Layer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "Loading"; }

 private:
  void EndStep();
};

/// Opens the screen for a scene code through the loading screen.
void NextScene(int code);
/// Builds the screen that tempNext names and replaces the running scene with it; an unknown
/// code leaves the running scene where it is.
void NextScene1();
