/*
 * Builds a scene from textures painted in code: a horizontal strip of buttons, a vertical list and
 * a swatch that shows the chosen colour. A tap in the strip opens a popup that asks before
 * recolouring the swatch, while a tap in the vertical list recolours it at once. The popup is a
 * child layer found by its tag, and either answer closes it by removing that layer.
 */
#include "engine/widgets/widget_demo.h"

#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/scroll_view.h"

namespace engine {
namespace {

/// A box of one colour with a darker frame, made in code so the demo needs no files.
RefPtr<Texture> box(int w, int h, Color4B fill, int frame = 4) {
  RefPtr<Texture> t = Texture::create(w, h);
  uint8_t* px = t->mutableData();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With a frame of 0 none of these tests holds, so the box is one flat colour, as the popup's
      // shield needs.
      bool edge = x < frame || y < frame || x >= w - frame || y >= h - frame;
      Color4B c = edge ? Color4B(fill.r / 2, fill.g / 2, fill.b / 2, fill.a) : fill;
      uint8_t* p = px + (static_cast<size_t>(y) * w + x) * 4;
      // Premultiplied.
      p[0] = static_cast<uint8_t>(c.r * c.a / 255);
      p[1] = static_cast<uint8_t>(c.g * c.a / 255);
      p[2] = static_cast<uint8_t>(c.b * c.a / 255);
      p[3] = c.a;
    }
  return t;
}

Color4B hue(int i, int n) {
  // A walk round the colour wheel, bright enough to tell the buttons apart.
  float h = 6.0f * i / n;
  int sector = static_cast<int>(h) % 6;
  // Within a sector f climbs from 55 towards 255 while down falls from 255 towards 55. For hue(1,
  // 12), h is 0.5, the sector 0 and f 155, which gives the orange (255, 155, 55).
  auto f = static_cast<uint8_t>(55 + 200 * (h - static_cast<int>(h)));
  uint8_t hi = 255, lo = 55, down = static_cast<uint8_t>(310 - f);
  switch (sector) {
    case 0:
      return {hi, f, lo, 255};
    case 1:
      return {down, hi, lo, 255};
    case 2:
      return {lo, hi, f, 255};
    case 3:
      return {lo, down, hi, 255};
    case 4:
      return {f, lo, hi, 255};
    default:
      return {hi, lo, down, 255};
  }
}

class WidgetDemoLayer : public Layer {
 public:
  bool init() override {
    if (!Layer::init()) return false;
    addChild(ColorLayer::create({40, 44, 60, 255}), -10);

    swatch_ = Sprite::createWithTexture(box(200, 120, {255, 255, 255, 255}));
    swatch_->setPosition({384, 880});
    addChild(swatch_);

    // The horizontal list: twelve buttons, tap to open the popup, drag to scroll.
    RefPtr<ScrollView> strip = ScrollView::create();
    strip->setDirection(ScrollView::Direction::Horizontal);
    strip->setContentSize({768, 220});
    // 2080 wide: buttons 150 wide with centres from 105 to 1975 leave 30 units free at both ends.
    strip->setInnerContainerSize({12 * 170 + 40, 220});
    strip->setPosition({0, 40});
    strip->setSwallowTouches(false);
    addChild(strip);
    // The shade is a sibling behind the strip and not a child of it, so it stays in place while
    // the list scrolls.
    RefPtr<ColorLayer> shade = ColorLayer::create({0, 0, 0, 60}, 768, 220);
    shade->setPosition({0, 40});
    addChild(shade, -1);
    for (int i = 0; i < 12; ++i) {
      Color4B c = hue(i, 12);
      RefPtr<Button> b =
          Button::createWithTextures(box(150, 150, c), box(150, 150, {255, 255, 255, 255}));
      b->setPosition({105.0f + 170 * i, 110});
      b->setTag(i + 1);
      b->setSwallowTouches(false);
      // The layer holds the strip and so the button, which is why the callback keeps a plain
      // pointer to the layer: a counted one would form a cycle.
      b->addTouchEventListener([this, c](Button* btn, TouchEventType t) {
        // A touch that turned into a drag is cancelled instead of ended, so scrolling the strip
        // opens no popup.
        if (t != TouchEventType::Ended) return;
        logLine("widget demo: level button " + std::to_string(btn->getTag()));
        openPopup(c);
      });
      strip->addChild(b);
    }
    // On first show the strip glides from its right end back to the left end in 3 s.
    strip->jumpToRight();
    // The scroll starts from the current position, so the jump has to come first.
    strip->scrollToLeft(3, false);

    // The vertical list: bounce on, press zoom, picks the swatch colour directly.
    RefPtr<ScrollView> column = ScrollView::create();
    column->setDirection(ScrollView::Direction::Vertical);
    column->setContentSize({180, 480});
    column->setInnerContainerSize({180, 10 * 130 + 20});
    column->setPosition({560, 300});
    column->setBounceEnabled(true);
    addChild(column);
    for (int i = 0; i < 10; ++i) {
      // 7 and 10 share no factor, so the ten hues each appear once, in the order 0, 7, 4, 1, 8 and
      // so on, and neighbours differ clearly.
      Color4B c = hue(i * 7 % 10, 10);
      RefPtr<Button> b = Button::createWithTextures(box(140, 110, c));
      // y counts up from the container's bottom: the first button is centred at 1255, near the
      // top, and the last at 85.
      b->setPosition({90, 1320.0f - 65 - 130 * i});
      b->setZoomScale(0.1f);
      b->addTouchEventListener([this, c](Button*, TouchEventType t) {
        if (t == TouchEventType::Ended) swatch_->setColor({c.r, c.g, c.b});
      });
      column->addChild(b);
    }
    return true;
  }

 private:
  // A dialog like the game's: a dimming shield that swallows every touch, a box and two
  // answers. Yes takes the colour, no leaves it.
  void openPopup(Color4B colour) {
    // The tag is the only record of an open popup, so a second tap finds it here and adds no
    // other.
    if (getChildByTag(kWidgetDemoPopupTag)) return;
    RefPtr<Layer> popup = Layer::create();
    popup->setTag(kWidgetDemoPopupTag);
    addChild(popup, 1000);

    // The item has no callback, yet the menu still takes and swallows touches that land on it,
    // which keeps them from the lists below.
    RefPtr<MenuItemSprite> shield = MenuItemSprite::create(
        Sprite::createWithTexture(box(384, 512, {0, 0, 0, 150}, 0)), nullptr, nullptr);
    shield->setPosition({384, 512});
    // 384 x 512 doubled covers 768 x 1024 around the centre, with a quarter of the pixels.
    shield->setScale(2);
    popup->addChild(Menu::create({shield.get()}));

    RefPtr<Sprite> panel = Sprite::createWithTexture(box(460, 300, {240, 230, 250, 255}, 8));
    panel->setPosition({384, 512});
    popup->addChild(panel);
    RefPtr<Sprite> sample = Sprite::createWithTexture(box(120, 80, colour));
    sample->setPosition({384, 580});
    popup->addChild(sample);

    // A plain pointer, since the popup owns the items whose callbacks hold it; a counted one would
    // keep the popup alive.
    Node* popupNode = popup.get();
    RefPtr<MenuItemSprite> yes =
        MenuItemSprite::create(Sprite::createWithTexture(box(140, 80, {80, 200, 90, 255})),
                               Sprite::createWithTexture(box(140, 80, {150, 255, 160, 255})),
                               [this, colour, popupNode](MenuItem*) {
                                 // Done before the removal, which may release the popup together
                                 // with this callback and its captures.
                                 swatch_->setColor({colour.r, colour.g, colour.b});
                                 popupNode->removeFromParent();
                               });
    yes->setPosition({384 + 110, 440});
    RefPtr<MenuItemSprite> no =
        MenuItemSprite::create(Sprite::createWithTexture(box(140, 80, {210, 80, 80, 255})),
                               Sprite::createWithTexture(box(140, 80, {255, 150, 150, 255})),
                               [popupNode](MenuItem*) { popupNode->removeFromParent(); });
    no->setPosition({384 - 110, 440});
    popup->addChild(Menu::create({yes.get(), no.get()}));
  }

  RefPtr<Sprite> swatch_;
};

}  // namespace

RefPtr<Scene> makeWidgetDemoScene() {
  RefPtr<Scene> scene = Scene::create();
  RefPtr<WidgetDemoLayer> layer(new WidgetDemoLayer());
  // The layer is made with new, so init() has to be called here to fill it.
  layer->init();
  scene->addChild(layer);
  return scene;
}

}  // namespace engine
