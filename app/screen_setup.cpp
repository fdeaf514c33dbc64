/*
 * Creates touch and key listeners, registers them at a node's place in the scene graph and enables
 * them. The drag and point variants are built on addTouchListener(). The pointers handed out are
 * raw: the local reference ends on return, and the dispatcher's registration keeps the listener
 * alive.
 */
#include "app/screen_setup.h"

#include "engine/loop/game_loop.h"

using namespace engine;

TouchListener* addTouchListener(Node* node, std::function<bool(Touch*)> began,
                                std::function<void(Touch*)> moved,
                                std::function<void(Touch*)> ended) {
  RefPtr<TouchListener> tl = TouchListener::create();
  tl->onTouchBegan = std::move(began);
  tl->onTouchMoved = std::move(moved);
  tl->onTouchEnded = std::move(ended);
  GameLoop::get().dispatcher().addListenerWithSceneGraphPriority(tl, node);
  tl->setEnabled(true);
  return tl.get();
}

TouchListener* addDragListener(Node* node, std::function<bool(Touch*)> began,
                               std::function<void(Touch*)> moved,
                               std::function<void(Touch*)> ended) {
  // ended is copied here, not moved, because the cancel handler on the next line needs it as well.
  TouchListener* tl = addTouchListener(node, std::move(began), std::move(moved), ended);
  tl->onTouchCancelled = std::move(ended);
  return tl;
}

// x and y are written on every touch event, so they must outlive the listener. They are stored
// before began runs, which can therefore read the new point from them. Every touch is accepted, so
// its moves and its end arrive too.
TouchListener* addPointTouchListener(Node* node, float* x, float* y,
                                     std::function<void(Vec2)> began) {
  auto store = [node, x, y](Touch* t) {
    Vec2 p = node->convertToNodeSpace(t->getLocation());
    *x = p.x;
    *y = p.y;
    return p;
  };
  return addTouchListener(
      node,
      [store, began = std::move(began)](Touch* t) {
        began(store(t));
        return true;
      },
      store, store);
}

// *out is not written until the delay is over, so the caller should set it to null first and keep
// it valid until then. out itself may be null.
void addKeyListenerAfter(Node* node, float delay, std::function<void(KeyCode)> released,
                         KeyListener** out) {
  node->scheduleOnce(
      [node, released, out](float) {
        RefPtr<KeyListener> kl = KeyListener::create();
        kl->onKeyReleased = released;
        GameLoop::get().dispatcher().addListenerWithSceneGraphPriority(kl, node);
        kl->setEnabled(true);
        if (out) *out = kl.get();
      },
      delay, "screenKeys");
}
