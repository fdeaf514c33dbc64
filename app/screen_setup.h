#pragma once
// What every screen class does the same way: its scene, its touch and key listeners.
#include <functional>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"

/// A new scene holding one freshly initialised layer of type L (the scene stays empty when
/// the layer fails to initialise).
template <class L>
engine::RefPtr<engine::Scene> sceneWithLayer() {
  engine::RefPtr<engine::Scene> scene = engine::Scene::create();
  engine::RefPtr<L> layer(new L());
  if (layer->init()) scene->addChild(layer);
  return scene;
}

/// Registers an enabled one-by-one touch listener at the node's scene-graph priority. It does
/// not swallow, so every listener under it sees the touch too. Empty handlers are skipped.
engine::TouchListener* addTouchListener(engine::Node* node,
                                        std::function<bool(engine::Touch*)> began,
                                        std::function<void(engine::Touch*)> moved = {},
                                        std::function<void(engine::Touch*)> ended = {});

/// The same for a screen whose touches drag things about: a touch the system takes away
/// (the window minimised mid-drag) ends like a release, so nothing stays held for good.
engine::TouchListener* addDragListener(engine::Node* node,
                                       std::function<bool(engine::Touch*)> began,
                                       std::function<void(engine::Touch*)> moved,
                                       std::function<void(engine::Touch*)> ended);
/// The same with the layer's own began, moved and ended handlers.
template <class L>
engine::TouchListener* addDragListener(L* layer, bool (L::*began)(engine::Touch*),
                                       void (L::*moved)(engine::Touch*),
                                       void (L::*ended)(engine::Touch*)) {
  return addDragListener(
      layer, [layer, began](engine::Touch* t) { return (layer->*began)(t); },
      [layer, moved](engine::Touch* t) { (layer->*moved)(t); },
      [layer, ended](engine::Touch* t) { (layer->*ended)(t); });
}

/// A screen's touch listener that keeps the last point of every touch, in the node's own
/// space, in (*x, *y) (began, moved and ended alike) and hands each new touch's point to
/// `began`. It claims every touch and does not swallow.
engine::TouchListener* addPointTouchListener(engine::Node* node, float* x, float* y,
                                             std::function<void(engine::Vec2)> began);

/// Creates the node's key listener `delay` seconds from now (screens ignore the back key
/// while they open) and stores it in `*out` once it exists.
void addKeyListenerAfter(engine::Node* node, float delay,
                         std::function<void(engine::KeyCode)> released, engine::KeyListener** out);
