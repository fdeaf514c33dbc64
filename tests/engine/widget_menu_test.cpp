/*
 * Checks menus whose items fire a callback when a press that began on an item is released over
 * that same item. The tests build sprite items, wrap them in a Menu, send touches through the
 * scene and look at callbacks, selected state and drawn pixels. A CountingLayer added beneath the
 * menu shows which touches it claims and which it leaves alone. The dialog test stacks two menus
 * in one popup, where the later one gets a touch first.
 */
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/menu.h"
#include "widget_testing.h"

namespace {

using namespace engine;
using widget_testing::CountingLayer;
using widget_testing::solidTexture;
using widget_testing::WidgetTest;

using MenuTest = WidgetTest;

TEST_F(MenuTest, FiresOnReleaseOverThePressedItemOnly) {
  writePicture("a.png", 100, 60, {255, 0, 0, 255});
  writePicture("a_on.png", 100, 60, {0, 255, 0, 255});
  writePicture("b.png", 100, 60, {0, 0, 255, 255});
  std::vector<std::string> fired;
  RefPtr<MenuItemSprite> a =
      MenuItemSprite::create("a.png", "a_on.png", [&](MenuItem*) { fired.push_back("a"); });
  RefPtr<MenuItemSprite> b =
      MenuItemSprite::create("b.png", "b.png", [&](MenuItem*) { fired.push_back("b"); });
  a->setPosition({200, 200});
  b->setPosition({500, 200});
  RefPtr<Menu> menu = Menu::create({a.get(), b.get()});
  // With the menu at the origin, item positions are also scene positions, which the touch points
  // below rely on.
  menu->setPosition({0, 0});
  scene->addChild(menu);
  EXPECT_EQ(a->getContentSize(), Size(100, 60));

  struct Case {
    const char* what;
    std::vector<Vec2> path;  // press, moves..., release
    std::vector<std::string> fired;
  };
  const Case cases[] = {
      {"tap a", {{200, 200}, {200, 200}}, {"a"}},
      {"tap b", {{520, 210}, {520, 210}}, {"b"}},
      {"press a, release on b", {{200, 200}, {500, 200}, {500, 200}}, {}},
      {"press a, out and back", {{200, 200}, {400, 400}, {210, 190}, {210, 190}}, {"a"}},
      {"press a, release outside", {{200, 200}, {200, 400}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fired.clear();
    press(c.path.front());
    // Plays the points between the first and the last as moves; a path of two points has none and
    // is a plain press and release.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) moveTo(c.path[i]);
    release(c.path.back());
    EXPECT_EQ(fired, c.fired);
    EXPECT_FALSE(a->isSelected());
  }
}

TEST_F(MenuTest, SelectedPictureWhileTheFingerIsOverTheItem) {
  writePicture("n.png", 100, 60, {255, 0, 0, 255});
  writePicture("s.png", 100, 60, {0, 255, 0, 255});
  RefPtr<MenuItemSprite> item = MenuItemSprite::create("n.png", "s.png", nullptr);
  item->setPosition({300, 300});
  scene->addChild(Menu::create({item.get()}));
  // Scene y grows upwards while the frame's rows count from the top, so y 300 is row 723.
  auto centre = [&] { return render().at(300, 1023 - 300)[1]; };  // green channel
  EXPECT_EQ(item->describe(), "pic=\"n.png\"");
  EXPECT_EQ(centre(), 0);
  press({300, 300});
  EXPECT_TRUE(item->isSelected());
  EXPECT_EQ(item->describe(), "pic=\"s.png\"");
  EXPECT_EQ(centre(), 255);
  moveTo({500, 500});
  EXPECT_FALSE(item->isSelected());
  moveTo({300, 300});
  EXPECT_TRUE(item->isSelected());
  release({300, 300});
  EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, TouchThatMissesEveryItemIsNotClaimed) {
  CountingLayer below(scene);
  // An item without a selected picture and without a callback still claims touches.
  RefPtr<MenuItemSprite> item = MenuItemSprite::create(
      Sprite::createWithTexture(solidTexture(50, 50, {1, 1, 1, 255})), nullptr, nullptr);
  item->setPosition({100, 100});
  scene->addChild(Menu::create({item.get()}));
  tap({400, 400});
  EXPECT_EQ(below.began, 1);
  tap({100, 100});
  EXPECT_EQ(below.began, 1) << "a touch on an item is swallowed";
  item->setEnabled(false);
  tap({100, 100});
  EXPECT_EQ(below.began, 2) << "a disabled item takes nothing";
  item->setEnabled(true);
  item->setVisible(false);
  tap({100, 100});
  EXPECT_EQ(below.began, 3) << "a hidden item takes nothing";
}

// The dialog: under a layer scaled like the game's, a full-window shield item in one menu
// and two answer items in a second menu above it.
TEST_F(MenuTest, ShieldUnderAScaledLayerTakesEveryTouch) {
  writePicture("shield.png", 384, 512, {0, 0, 0, 0});
  writePicture("yes.png", 120, 80, {0, 255, 0, 255});
  CountingLayer below(scene);
  int belowButton = 0;
  RefPtr<Button> under = Button::createWithTextures(solidTexture(200, 200, {9, 9, 9, 255}));
  under->setPosition({524, 412});
  // Without swallowing, a touch that got past the shield would count on both this button and the
  // layer.
  under->setSwallowTouches(false);
  under->addTouchEventListener([&](Button*, TouchEventType) { ++belowButton; });
  scene->addChild(under);

  RefPtr<Layer> popupParent = Layer::create();
  popupParent->setScale(1.25f, 1.1f);
  scene->addChild(popupParent, 10);
  RefPtr<Layer> popup = Layer::create();
  popupParent->addChild(popup);
  int shieldPresses = 0, yesPresses = 0;
  // The shield is 384 x 512 doubled, so 768 x 1024, and the layer's scale stretches it further to
  // 960 x 1126.4. Its picture is fully transparent, yet it takes touches.
  RefPtr<MenuItemSprite> shield =
      MenuItemSprite::create("shield.png", "shield.png", [&](MenuItem*) { ++shieldPresses; });
  shield->setPosition({384, 512});
  shield->setScale(2);
  popup->addChild(Menu::create({shield.get()}));
  // The callback climbs from the item to its menu to the popup and removes it, so the menu is
  // detached in the middle of its own touch.
  RefPtr<MenuItemSprite> yes = MenuItemSprite::create("yes.png", "yes.png", [&](MenuItem* m) {
    ++yesPresses;
    m->getParent()->getParent()->removeFromParent();  // the popup closes itself
  });
  yes->setPosition({524, 412});
  popup->addChild(Menu::create({yes.get()}));

  const Vec2 spots[] = {{1, 1}, {767, 1023}, {384, 512}, {700, 60}, {30, 990}};
  for (Vec2 p : spots) tap(p);
  EXPECT_EQ(shieldPresses, 5);
  EXPECT_EQ(below.began, 0);
  EXPECT_EQ(belowButton, 0);

  // The yes item sits at (524, 412) of the popup: on screen that point moves with the scale.
  Vec2 yesOnScreen = yes->convertToWorldSpace({60, 40});
  EXPECT_NE(yesOnScreen.x, 524.0f);
  tap(yesOnScreen);
  EXPECT_EQ(yesPresses, 1);
  // Still 5: the answer menu was added after the shield's, so it sits above and takes the tap
  // first.
  EXPECT_EQ(shieldPresses, 5);
  EXPECT_EQ(belowButton, 0);
  // With the popup gone, touches reach the scene again.
  tap({1, 1});
  EXPECT_EQ(below.began, 1);
  tap(under->getPosition());
  EXPECT_EQ(belowButton, 2);  // began, ended
}

TEST_F(MenuTest, SecondFingerOnTheShieldIsSwallowedToo) {
  CountingLayer below(scene);
  int presses = 0;
  RefPtr<MenuItemSprite> shield =
      MenuItemSprite::create(Sprite::createWithTexture(solidTexture(768, 1024, {0, 0, 0, 10})),
                             nullptr, [&](MenuItem*) { ++presses; });
  shield->setPosition({384, 512});
  scene->addChild(Menu::create({shield.get()}));
  press({100, 100}, 1);
  // The menu is already following finger 1; the second touch must start no press of its own, yet
  // it may not fall through to the layer either.
  press({600, 600}, 2);
  release({600, 600}, 2);
  release({100, 100}, 1);
  EXPECT_EQ(below.began, 0);
  EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, OpacityOfAnItemIsItsOwn) {
  RefPtr<MenuItemSprite> item = MenuItemSprite::create(
      Sprite::createWithTexture(solidTexture(40, 40, {255, 255, 255, 255})), nullptr, nullptr);
  item->setPosition({100, 100});
  scene->addChild(Menu::create({item.get()}));
  item->setOpacity(254);
  EXPECT_EQ(item->getOpacity(), 254);
  item->setOpacity(0);
  // The picture is white, so any trace of it would raise the red value above 0.
  EXPECT_EQ(render().at(100, 1023 - 100)[0], 0) << "a transparent item draws nothing";
}

}  // namespace
