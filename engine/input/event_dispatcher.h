#pragma once
/// Delivers touches and keys to listeners in reverse drawing order (topmost first).
#include <map>
#include <vector>

#include "engine/core/node_runtime.h"
#include "engine/input/listeners.h"

namespace engine {

class Node;

/// Owns the registered listeners. Listeners of nodes outside the running scene, and disabled
/// ones, get nothing.
class EventDispatcher final : public NodeListeners {
 public:
  void addListenerWithSceneGraphPriority(Listener* listener, Node* node) override;
  void removeListener(Listener* listener);
  void removeListenersForNode(Node* node) override;
  void clear();

  /// Touch events in design units, for the running scene `root`.
  void touchBegan(Node* root, int id, Vec2 p);
  void touchMoved(Node* root, int id, Vec2 p);
  void touchEnded(Node* root, int id, Vec2 p);
  void touchCancelled(Node* root, int id, Vec2 p);
  void keyPressed(Node* root, KeyCode k);
  void keyReleased(Node* root, KeyCode k);

  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  struct Claim {
    Touch touch;
    std::vector<RefPtr<TouchListener>> claimers;  // in the order they claimed
  };
  std::vector<RefPtr<Listener>> orderedFor(Node* root);
  bool deliverable(Listener* l, Node* root) const;
  void finish(Node* root, int id, Vec2 p, bool cancelled);

  std::vector<RefPtr<Listener>> listeners_;
  std::map<int, Claim> touches_;
  unsigned long nextOrder_ = 0;
};

}  // namespace engine
