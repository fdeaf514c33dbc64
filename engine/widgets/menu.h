#pragma once
/// Sprite menus: window-size layers of items that fire when tapped.
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/core/layer.h"
#include "engine/input/listeners.h"
#include "engine/widgets/widget_support.h"

namespace engine {

class Sprite;

/// An item of a menu: a node with a press callback. Anchors at its centre.
class MenuItem : public Node {
 public:
  using Callback = std::function<void(MenuItem*)>;
  MenuItem();
  const char* kind() const override { return "MenuItem"; }

  void setCallback(Callback cb) { callback_ = std::move(cb); }
  /// A disabled item takes no touches.
  virtual void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  /// The pressed look, on while the finger that pressed the item is over it.
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  bool isSelected() const { return selected_; }
  /// Runs the press callback.
  virtual void activate();
  /// True when the world point lies on the item (in its own space, inside clipping parents).
  bool hitTest(Vec2 world) const;

 private:
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

/// A menu item showing a normal picture, and its selected picture while pressed.
class MenuItemSprite : public MenuItem {
 public:
  /// Items of picture files ("" for the selected picture shows the normal one when pressed).
  static RefPtr<MenuItemSprite> create(const std::string& normal, const std::string& selected,
                                       Callback onPress);
  /// Items showing what two sprites show (the selected one may be nullptr). The sprites are
  /// not added anywhere.
  static RefPtr<MenuItemSprite> create(Sprite* normal, Sprite* selected, Callback onPress);

  /// Changes the normal picture; the content size becomes the new picture's.
  void setNormalImage(const std::string& file);
  void setSelectedImage(const std::string& file);
  void setDisabledImage(const std::string& file);

  void draw(Renderer& r, const Affine& world) override;
  std::string describe() const override;

 private:
  const WidgetPicture& shown() const;
  WidgetPicture normal_, selected_, disabled_;
};

/// A layer of the window's size holding menu items as children. It takes (and swallows) a
/// touch that lands on one of its enabled, visible items, shows that item selected while the
/// finger is over it and fires it on release over it. A touch that misses every item passes.
class Menu : public Layer {
 public:
  static RefPtr<Menu> create();
  static RefPtr<Menu> create(std::initializer_list<MenuItem*> items);
  Menu();
  const char* kind() const override { return "Menu"; }

  /// Adds an item as a child.
  void addItem(MenuItem* item) { addChild(item); }
  /// A disabled menu takes no touches.
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  /// The topmost enabled, visible item under a world point, or nullptr.
  MenuItem* itemAt(Vec2 world);

  void onExit() override;

 private:
  bool touchBegan(Touch* t);
  void touchMoved(Touch* t);
  void touchFinished(Touch* t, bool cancelled);
  bool takes(MenuItem* item, Vec2 world) const;

  bool enabled_ = true;
  RefPtr<TouchListener> listener_;
  bool tracking_ = false;
  int touchId_ = 0;
  RefPtr<MenuItem> pressed_;
};

}  // namespace engine
