#pragma once
/// Touch and key listeners bound to nodes.
#include <functional>

#include "engine/base/ref.h"
#include "engine/input/touch.h"

namespace engine {

class Node;

/// Key codes the game cares about; other keys arrive as Other with their raw code.
enum class KeyCode { Back, Enter, Space, Left, Right, Up, Down, Other };

/// Base of listeners: a node binding and an enabled flag.
class Listener : public Ref {
 public:
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  Node* getNode() const { return node_; }

 private:
  friend class EventDispatcher;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool registered_ = false;
  unsigned long order_ = 0;
};

/// One-by-one touch listener. Began returns whether the listener claims the touch; only a
/// claiming listener gets the moves and the end of that touch.
class TouchListener : public Listener {
 public:
  static RefPtr<TouchListener> create() { return RefPtr<TouchListener>(new TouchListener()); }
  std::function<bool(Touch*)> onTouchBegan;
  std::function<void(Touch*)> onTouchMoved;
  std::function<void(Touch*)> onTouchEnded;
  std::function<void(Touch*)> onTouchCancelled;
  /// A claiming listener that swallows keeps the touch from listeners below it.
  void setSwallowTouches(bool s) { swallow_ = s; }
  bool isSwallowTouches() const { return swallow_; }

 private:
  bool swallow_ = false;
};

/// Keyboard listener; Escape arrives as KeyCode::Back.
class KeyListener : public Listener {
 public:
  static RefPtr<KeyListener> create() { return RefPtr<KeyListener>(new KeyListener()); }
  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;
};

}  // namespace engine
