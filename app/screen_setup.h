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

/// The same for a screen class's own onTouchBegan, onTouchMoved and onTouchEnded; a touch
/// the system cancels ends like a release, so nothing stays held.
template <class L>
engine::TouchListener* addScreenTouches(L* layer) {
  engine::TouchListener* t = addTouchListener(
      layer, [layer](engine::Touch* touch) { return layer->onTouchBegan(touch); },
      [layer](engine::Touch* touch) { layer->onTouchMoved(touch); },
      [layer](engine::Touch* touch) { layer->onTouchEnded(touch); });
  t->onTouchCancelled = [layer](engine::Touch* touch) { layer->onTouchEnded(touch); };
  return t;
}

/// Creates the node's key listener `delay` seconds from now (screens ignore the back key
/// while they open) and stores it in `*out` once it exists.
void addKeyListenerAfter(engine::Node* node, float delay,
                         std::function<void(engine::KeyCode)> released, engine::KeyListener** out);
