/*
 * Lets a menu handle touches for all its items through a single listener; the items have none of
 * their own. A press picks the topmost item under the finger and selects it, moves switch that
 * selection off and on, and a release on the same item activates it. The menu follows one finger
 * at a time, and leaving the scene drops the press without activating anything.
 */
#include "engine/widgets/menu.h"

#include "engine/core/node_runtime.h"
#include "engine/render/sprite.h"

namespace engine {

// --- MenuItem -----------------------------------------------------------------------------

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

void MenuItem::activate() {
  if (!callback_) return;
  // The callback may remove this item from its menu, so a reference is held until it returns.
  RefPtr<MenuItem> keep(this);
  Callback cb = callback_;  // the callback may replace itself
  cb(this);
}

bool MenuItem::hitTest(Vec2 world) const {
  return enabled_ && isShownInTree(this) && hitsContent(this, world);
}

// --- MenuItemSprite -----------------------------------------------------------------------

RefPtr<MenuItemSprite> MenuItemSprite::create(const std::string& normal,
                                              const std::string& selected, Callback onPress) {
  RefPtr<MenuItemSprite> item(new MenuItemSprite());
  item->setNormalImage(normal);
  item->setSelectedImage(selected);
  item->setCallback(std::move(onPress));
  return item;
}

// The sprites only supply the pictures; they are not added as children of the item.
RefPtr<MenuItemSprite> MenuItemSprite::create(Sprite* normal, Sprite* selected, Callback onPress) {
  RefPtr<MenuItemSprite> item(new MenuItemSprite());
  item->normal_ = WidgetPicture::fromSprite(normal);
  item->selected_ = WidgetPicture::fromSprite(selected);
  item->setContentSize(item->normal_.size());
  item->setCallback(std::move(onPress));
  return item;
}

void MenuItemSprite::setNormalImage(const std::string& file) {
  normal_ = WidgetPicture::fromFile(file);
  setContentSize(normal_.size());
}

void MenuItemSprite::setSelectedImage(const std::string& file) {
  selected_ = WidgetPicture::fromFile(file);
}

void MenuItemSprite::setDisabledImage(const std::string& file) {
  disabled_ = WidgetPicture::fromFile(file);
}

// Disabled wins over selected. Unlike a Button, a disabled item without a disabled picture can
// still show its selected one.
const WidgetPicture& MenuItemSprite::shown() const {
  if (!isEnabled() && !disabled_.empty()) return disabled_;
  if (isSelected() && !selected_.empty()) return selected_;
  return normal_;
}

void MenuItemSprite::draw(Renderer& r, const Affine& world) {
  shown().draw(r, world, getContentSize(), tintOf(*this));
}

std::string MenuItemSprite::describe() const { return "pic=\"" + shown().file + "\""; }

// --- Menu ---------------------------------------------------------------------------------

RefPtr<Menu> Menu::create() {
  RefPtr<Menu> m(new Menu());
  m->init();
  return m;
}

RefPtr<Menu> Menu::create(std::initializer_list<MenuItem*> items) {
  RefPtr<Menu> m = create();
  // Null entries are skipped, so a caller may leave out an item by passing nullptr.
  for (MenuItem* item : items)
    if (item) m->addChild(item);
  return m;
}

Menu::Menu() {
  listener_ = TouchListener::create();
  listener_->setSwallowTouches(true);
  // The dispatcher drops the listener together with this node.
  listener_->onTouchBegan = [this](Touch* t) { return touchBegan(t); };
  listener_->onTouchMoved = [this](Touch* t) { touchMoved(t); };
  listener_->onTouchEnded = [this](Touch* t) { touchFinished(t, false); };
  listener_->onTouchCancelled = [this](Touch* t) { touchFinished(t, true); };
  NodeRuntime::get().listeners().addListenerWithSceneGraphPriority(listener_, this);
}

// The parent check covers an item that was taken out of this menu, or moved to another, during the
// press: it no longer counts as hit.
bool Menu::takes(MenuItem* item, Vec2 world) const {
  return item && item->getParent() == this && item->hitTest(world);
}

MenuItem* Menu::itemAt(Vec2 world) {
  const auto& kids = getChildren();  // drawing order: the last one is on top
  // Searching backwards finds the topmost item first. If A and then B are drawn over the same
  // spot, B gets the touch; if B is disabled or hidden its hitTest fails and A gets it. Only
  // direct children are searched.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(it->get());
    if (item && item->hitTest(world)) return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch* t) {
  if (!enabled_ || !isShownInTree(this)) return false;
  MenuItem* item = itemAt(t->location);
  // A touch between items is not claimed, so listeners below can have it. This comes before the
  // second-finger check, so an extra finger is taken only when it lands on an item.
  if (!item) return false;
  // A second finger on the menu is taken, so it cannot reach what lies below, but ignored.
  if (tracking_) return true;
  tracking_ = true;
  touchId_ = t->id;
  pressed_ = item;
  item->selected();
  return true;
}

void Menu::touchMoved(Touch* t) {
  if (!tracking_ || t->id != touchId_ || !pressed_) return;
  // The press belongs to the item it began on: sliding onto a neighbour deselects the first item
  // but never selects the other. The isSelected checks limit the calls to actual changes.
  bool over = enabled_ && takes(pressed_, t->location);
  if (over && !pressed_->isSelected()) pressed_->selected();
  if (!over && pressed_->isSelected()) pressed_->unselected();
}

void Menu::touchFinished(Touch* t, bool cancelled) {
  if (!tracking_ || t->id != touchId_) return;
  RefPtr<Menu> keep(this);
  // The local reference keeps the item alive through its callback. The menu's own state is cleared
  // first, so if the callback removes the menu, onExit finds no press to undo, and a new press can
  // start cleanly.
  RefPtr<MenuItem> item = std::move(pressed_);
  tracking_ = false;
  pressed_ = nullptr;
  if (!item) return;
  // Deselected before the callback runs, so the callback finds the item back in its unpressed
  // state.
  item->unselected();
  // The callback may remove the menu or its parent: nothing is touched after it.
  if (!cancelled && enabled_ && takes(item, t->location)) item->activate();
}

// With tracking off, a later move or release of the same finger is ignored, so an item cannot
// activate after its menu has left the scene.
void Menu::onExit() {
  if (pressed_) pressed_->unselected();
  pressed_ = nullptr;
  tracking_ = false;
  Node::onExit();
}

}  // namespace engine
