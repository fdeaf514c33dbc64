#include "app/Loading.h"

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/scene_table.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/loop/game_loop.h"
#include "engine/particles/particle_system.h"
#include "engine/render/label.h"
#include "engine/render/texture.h"
#include "host/demoClass.h"

using namespace engine;

namespace {

// The names under which the engine keeps the pictures a scene code's screen loads, and those
// of the loading screen itself.
std::string screenKey(int code) { return "scene " + std::to_string(code); }
const char* const kLoadingKey = "loading";

}  // namespace

RefPtr<Scene> Loading::createScene() { return sceneWithLayer<Loading>(); }

bool Loading::init() {
  if (!Layer::init()) return false;
  TextureCache& pictures = TextureCache::get();
  pictures.recordScreen(kLoadingKey);
  const int next = isSplashScreen ? 100 : tempNext;

  Sprite* bg = createSprite(this, "QuillfenLodingBG.jpg", {384, 512});
  bg->setScaleY(bgS);

  if (isSplashScreen) {
    isSplashScreen = false;
    pictures.recordScreen("splash");  // shown once: not kept for the loading screens
    createSprite(this, "QuillfenIcon.png", {384, 592});
    createSprite(this, "QuillfenName.png", {384, 162});
    runAction(Sequence::create({DelayTime::create(2.5f), CallFunc::create([] {
                                  tempNext = 100;
                                  NextScene1();
                                })}));
  } else {
    Sprite* icon = createSprite(this, "Icon.png", {384, 212});
    icon->runAction(Repeat::create(
        Sequence::create({ScaleTo::create(1.0f, 0.95f), ScaleTo::create(1.0f, 1.0f)}),
        4294967295u));

    demoClass::HideBannerAd();
    demoClass::ShowRectBannerAd();

    RefPtr<Label> label = Label::createWithTTF("Loading.", "DroidSans-Bold.ttf", 100);
    label->setHorizontalAlignment(TextHAlignment::Left);
    label->setVerticalAlignment(TextVAlignment::Top);
    label->setPosition({180, 512});
    label->setScaleY(0.9f);
    label->setHorizontalAlignment(TextHAlignment::Center);
    label->setTextColor({255, 255, 255, 255});
    label->enableOutline({0, 0, 0, 255}, 5);
    label->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
    label->setAnchorPoint({0, 0.5f});
    addChild(label);
    Label* l = label.get();
    label->runAction(RepeatForever::create(Sequence::create(
        {CallFunc::create([l] { l->setString("Loading."); }), DelayTime::create(0.4f),
         CallFunc::create([l] { l->setString("Loading.."); }), DelayTime::create(0.4f),
         CallFunc::create([l] { l->setString("Loading..."); }), DelayTime::create(0.4f)})));

    runAction(Sequence::create({DelayTime::create(5.0f), CallFunc::create([this] { EndStep(); })}));
  }

  RefPtr<ParticleSystem> stars = ParticleSystem::create("BgStar.plist");
  stars->setPosition({384, 712});
  addChild(stars, 100);

  // While this screen shows, the next screen's pictures are read, so that building it does
  // not stall a frame; this screen's own are kept for the next loading screen.
  pictures.prepareScreen(kLoadingKey);
  pictures.prepareScreen(screenKey(next));

  setScale(iSx, iSy);
  return true;
}

void Loading::EndStep() {
  demoClass::HideRectBannerAd();
  demoClass::ShowBannerAd();
  if (isFullAd) {
    isFullAd = false;
    demoClass::ShowFullScreenAd();
    runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([] { NextScene1(); })}));
  } else {
    NextScene1();
  }
}

void NextScene(int code) {
  tempNext = code;
  GameLoop::get().replaceScene(Loading::createScene());
}

void NextScene1() {
  int code = tempNext;
  bool known = (code >= 0 && code <= 12) || code == 100;
  if (!known) return;
  if (code == 7) isHandMehndi = true;
  if (code == 8) isHandMehndi = false;
  // A screen the game does not have yet behaves like an unknown code: nothing changes.
  SceneFactory make = sceneForCode(code);
  if (!make) return;
  TextureCache::get().recordScreen(screenKey(code));
  GameLoop::get().replaceScene(make());
}
