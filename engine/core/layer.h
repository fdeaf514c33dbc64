#pragma once
/// Layers and scenes: full-window nodes placed by their bottom-left corner.
#include "engine/core/node.h"

namespace engine {

/// A node of the window's size that turns and scales about its centre.
class Layer : public Node {
 public:
  static RefPtr<Layer> create();
  Layer();
  /// Sets the layer up; game layers override it and call the base first.
  virtual bool init();
  const char* kind() const override { return "Layer"; }
};

/// The root of a tree that the loop runs.
class Scene : public Node {
 public:
  static RefPtr<Scene> create();
  Scene();
  const char* kind() const override { return "Scene"; }
};

}  // namespace engine
