#pragma once
/// The scene-graph node: transform, look, children, actions, scheduled calls.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {

class Action;
class Renderer;

/// A node of the scene graph. Children are owned; the parent pointer is not.
class Node : public Ref {
 public:
  static RefPtr<Node> create();
  Node();
  ~Node() override;

  /// What kind of engine object this is ("Node", "Sprite", "Layer", ...), for dumps.
  virtual const char* kind() const { return "Node"; }
  /// The class name a game gives its own layers; defaults to the kind.
  virtual std::string className() const { return kind(); }

  // --- transform -----------------------------------------------------------------------
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { position_.x = x; }
  void setPositionY(float y) { position_.y = y; }
  void setAnchorPoint(Vec2 a) { anchor_ = a; }
  Vec2 getAnchorPoint() const { return anchor_; }
  /// The anchor in the node's own units (anchor times content size).
  Vec2 getAnchorPointInPoints() const {
    return {anchor_.x * size_.width, anchor_.y * size_.height};
  }
  virtual void setContentSize(Size s) { size_ = s; }
  Size getContentSize() const { return size_; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
  }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  /// Rotation in degrees; positive turns clockwise on screen.
  void setRotation(float deg) { rotation_ = deg; }
  float getRotation() const { return rotation_; }
  void setSkewX(float deg) { skewX_ = deg; }
  void setSkewY(float deg) { skewY_ = deg; }
  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }
  /// Layers and scenes place their bottom-left corner at the position and still turn and
  /// scale about the anchor.
  void setIgnoreAnchorPointForPosition(bool v) { ignoreAnchor_ = v; }
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  // --- look ----------------------------------------------------------------------------
  /// Opacity 0 to 255; it does not pass to children.
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  /// Colour tint; it does not pass to children.
  virtual void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }

  // --- order and identity --------------------------------------------------------------
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZ_; }
  /// A global z above 0 draws this node and its subtree after everything of global z 0.
  void setGlobalZOrder(float z) { globalZ_ = z; }
  float getGlobalZOrder() const { return globalZ_; }
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }
  void setName(const std::string& n) { name_ = n; }
  const std::string& getName() const { return name_; }

  // --- children ------------------------------------------------------------------------
  void addChild(Node* child);
  void addChild(Node* child, int z);
  void addChild(Node* child, int z, int tag);
  Node* getParent() const { return parent_; }
  /// Children sorted by z (equal z in the order they were added).
  const std::vector<RefPtr<Node>>& getChildren();
  std::size_t getChildrenCount() const { return children_.size(); }
  /// The first child in drawing order (z, then arrival) with the tag, or nullptr.
  Node* getChildByTag(int tag) const;
  /// The first child in drawing order with the name, or nullptr.
  Node* getChildByName(const std::string& name) const;
  /// Removes a child; with cleanup its actions and scheduled calls (and its subtree's) stop.
  /// The child stays alive until the end of the frame.
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  void removeAllChildrenWithCleanup(bool cleanup);
  /// Changes a child's z order.
  void reorderChild(Node* child, int z);

  // --- spaces --------------------------------------------------------------------------
  Affine getNodeToParentTransform() const;
  Affine getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
  Affine getNodeToWorldTransform() const;
  Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
  Vec2 convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
  Vec2 convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }
  /// The content rectangle under the node's transform, as an axis-aligned box in the
  /// parent's space.
  Rect getBoundingBox() const;

  // --- actions -------------------------------------------------------------------------
  /// Starts an action on this node and returns it.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  /// Top-level actions still running (a sequence counts once).
  int getNumberOfRunningActions() const;

  // --- scheduling ----------------------------------------------------------------------
  using Callback = std::function<void(float)>;
  /// Calls `fn` once, `delay` seconds from now; a key already in use is replaced.
  void scheduleOnce(Callback fn, float delay, const std::string& key);
  /// Calls `fn` every `interval` seconds (0 = every frame) until unscheduled.
  void schedule(Callback fn, float interval, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  /// Calls update(dt) every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  void unscheduleAllCallbacks();
  virtual void update(float /*dt*/) {}

  // --- life cycle ----------------------------------------------------------------------
  /// True while the node is part of the running scene.
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  /// Stops actions and scheduled calls of this node and its subtree.
  virtual void cleanup();

  // --- drawing -------------------------------------------------------------------------
  /// Draws this node alone (not its children) with the given node-to-world transform.
  virtual void draw(Renderer& /*r*/, const Affine& /*world*/) {}
  /// For the renderer's occlusion: the frame pixels [x0, x1) x [y0, y1) (in `pixels`, as
  /// origin and size) that draw() would stay within, and whether it sets every one of them
  /// to a colour that does not depend on what was there before (`replaces`). False when the
  /// node cannot tell; the renderer then assumes nothing of it.
  virtual bool drawnArea(const Renderer& /*r*/, const Affine& /*world*/, Rect& /*pixels*/,
                         bool& /*replaces*/) const {
    return false;
  }
  /// True for nodes that clip their children to their content rectangle.
  virtual bool clipsChildren() const { return false; }
  /// Extra `key=value` fields for dumps.
  virtual std::string describe() const { return {}; }
  /// The picture file this node shows ("" for none); sprites and buttons override it, so
  /// tests and scripts can find nodes by picture.
  virtual std::string pictureName() const { return {}; }

  /// Appends this subtree in drawing order: children with z below 0, the node, the rest;
  /// subtrees with a global z above 0 come after all of global z 0, in rising global z.
  /// Hidden subtrees are left out unless `includeHidden`.
  void collectDrawOrder(std::vector<Node*>& out, bool includeHidden);

  /// Arrival stamp used to keep equal z in the order of adding.
  unsigned getOrderOfArrival() const { return arrival_; }

 private:
  void sortChildren() const;
  void collectInto(std::vector<std::pair<float, Node*>>& out, bool includeHidden, float gz);

  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skewX_ = 0, skewY_ = 0;
  bool ignoreAnchor_ = false;
  uint8_t opacity_ = 255;
  Color3B color_;
  bool visible_ = true;
  int localZ_ = 0;
  float globalZ_ = 0;
  int tag_ = -1;
  std::string name_;
  unsigned arrival_ = 0;
  Node* parent_ = nullptr;
  // Sorted lazily; lookups sort too, so that they answer the same before and after drawing.
  mutable std::vector<RefPtr<Node>> children_;
  mutable bool childrenDirty_ = false;
  bool running_ = false;
};

/// Tag value of a node that was given none.
constexpr int kInvalidTag = -1;

}  // namespace engine
