/*
 * Puts up a yes/no dialog in two steps: create() lays down only the shield, and createAlert() then
 * adds the dimmed backdrop, box, question and buttons. Both buttons report through answer(), which
 * lets a single press through per popup. After that press, yes either ends the game loop or
 * requests the video and detaches the layer, while no just detaches it.
 */
#include "ui/AlertPopup.h"

#include "app/scene_helpers.h"
#include "engine/loop/game_loop.h"
#include "engine/render/label.h"
#include "host/demoClass.h"

using namespace engine;

RefPtr<AlertPopup> AlertPopup::create() {
  RefPtr<AlertPopup> p(new AlertPopup());
  p->init();
  return p;
}

bool AlertPopup::init() {
  if (!Layer::init()) return false;
  RefPtr<MenuItemSprite> bg = MenuItemSprite::create("LS_transparent.png", "LS_transparent.png",
                                                     [this](MenuItem* m) { BGMethod(m); });
  bg->setPosition({384, 512});
  bg->setScale(2);
  // A bare pointer: the local RefPtr is released when init returns, so from then on the menu keeps
  // the item alive.
  shield = bg.get();
  RefPtr<Menu> menu = Menu::create({bg.get()});
  menu->setPosition({0, 0});
  addChild(menu);
  return true;
}

void AlertPopup::createAlert(std::string question, bool isExit) {
  exitFlag = isExit;
  Sprite* dim = createSprite(this, "DarkBlack.png", {384, 512});
  dim->setOpacity(100);
  dim->setScale(2);
  Sprite* box = createSprite(this, "Box.png", {384, 512});
  Size bs = box->getContentSize();

  RefPtr<Label> label = Label::createWithTTF(question, "DroidSans-Bold.ttf", 55);
  label->setPosition({384, 532});
  label->setHorizontalAlignment(TextHAlignment::Center);
  label->setVerticalAlignment(TextVAlignment::Top);
  label->setTextColor({239, 50, 180, 255});
  label->setDimensions(0.85f * bs.width, 0.8f * bs.height);
  label->enableOutline({255, 237, 60, 255}, 4);
  label->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
  addChild(label);

  RefPtr<MenuItemSprite> yes =
      MenuItemSprite::create("BoxYes.png", "BoxYes.png", [this](MenuItem* m) { YesMethod(m); });
  // Yes and no sit 140 units either side of the centre at x 384: 384 + 140 = 524 and 384 - 140 =
  // 244.
  yes->setPosition({524, 412});
  RefPtr<MenuItemSprite> no =
      MenuItemSprite::create("BoxNo.png", "BoxNo.png", [this](MenuItem* m) { NoMethod(m); });
  no->setPosition({244, 412});
  yesButton = yes.get();
  noButton = no.get();
  RefPtr<Menu> menu = Menu::create({yes.get(), no.get()});
  menu->setPosition({0, 0});
  addChild(menu);
}

bool AlertPopup::answer(MenuItem* pressed) {
  // The shield's opacity doubles as the answered flag: the first press finds 255 and lowers it to
  // 254, so a later press on either button returns false. Any other change to that opacity would
  // block both buttons.
  if (shield->getOpacity() != 255) return false;  // already answered
  shield->setOpacity(254);
  SimpleEffect(pressed);
  buttonSound();
  return true;
}

void AlertPopup::YesMethod(MenuItem* pressed) {
  if (!answer(pressed)) return;
  if (exitFlag) {
    GameLoop::get().end();
    return;
  }
  demoClass::ShowRewardVideo("RewardAd");
  removeFromParent();
}

void AlertPopup::NoMethod(MenuItem* pressed) {
  if (!answer(pressed)) return;
  removeFromParent();
}

void AlertPopup::BGMethod(MenuItem* pressed) { (void)pressed; }
