/*
 * Builds a title screen on a fixed stage, slides six buttons in from the sides and acts on them. A
 * button's tag is also its index in slots and buttons, and SelectItem uses it to start the game,
 * switch the sound, share a picture or open a web address. Two things hold presses back: an open
 * exit popup, found by its tag, and the floor's opacity, which is 254 once play has been pressed.
 * The Back key opens that popup or closes it.
 */
#include "menus/MainScreen.h"

#include "app/Loading.h"
#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/loop/game_loop.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/system.h"
#include "engine/render/render_texture.h"
#include "host/demoClass.h"
#include "menus/game_links.h"
#include "menus/stage_tableau.h"
#include "menus/superstar_photo.h"
#include "ui/AlertPopup.h"

using namespace engine;

namespace {
// Finds the exit popup among the children, so no pointer to it has to be kept: SelectItem ignores
// presses while it exists, and onKeyReleased removes it.
constexpr int kPopupTag = 1010;

// A button starts beyond the screen edge, waits for delay and then travels by moveBy. Its resting
// place is the sum: play starts at x 884 and moves by -500 to 384.
struct ButtonSlot {
  const char* picture;
  Vec2 start;
  float delay;
  Vec2 moveBy;
};
}  // namespace

RefPtr<Scene> MainScreen::createScene() { return sceneWithLayer<MainScreen>(); }

bool MainScreen::init() {
  if (!Layer::init()) return false;
  demoClass::HideBannerAd();

  AudioEngine& audio = AudioEngine::get();
  audio.stopBackgroundMusic();
  audio.playBackgroundMusic("superstarBG.mp3", true);
  audio.setBackgroundMusicVolume(1.0f);

  // The title shows the stage as it was first decorated.
  StageTableau stage = buildStageTableau(this, {5, 5, 3, 3});
  backdrop = stage.backdrop;
  floor = stage.floor;

  RefPtr<ParticleSystem> stars = ParticleSystem::create("BgStar.plist");
  stars->setPosition({384, 712});
  addChild(stars, 0);

  // The order fixes the tags that SelectItem switches on, and buttons[1] and buttons[2] are used
  // directly elsewhere, so new entries can't simply be put in between.
  const ButtonSlot slots[6] = {
      {"uiPlay.png", {884, 285}, 0.25f, {-500, 0}},
      {"uiSoundOn.png", {144 - 768, 118}, 0.4f, {768, 0}},
      {"uiShare.png", {264 - 768, 118}, 0.2f, {768, 0}},
      {"uiRate.png", {768 + 504, 118}, 0.2f, {-768, 0}},
      {"uiMore.png", {768 + 624, 118}, 0.4f, {-768, 0}},
      {"HomePrivacy.png", {768 + 648, 970 + iDiffYBtn}, 0.25f, {-768, 0}},
  };
  for (int tag = 0; tag < 6; ++tag) {
    RefPtr<Button> b = Button::create(slots[tag].picture);
    b->setZoomScale(0);
    b->setTouchEnabled(true);
    b->setTag(tag);
    b->setPosition(slots[tag].start);
    b->addTouchEventListener(
        [this](Button* pressed, TouchEventType type) { SelectItem(pressed, type); });
    addChild(b, 0, tag);
    buttons[tag] = b.get();
    std::vector<RefPtr<Action>> steps = {
        DelayTime::create(slots[tag].delay),
        EaseElasticOut::create(MoveBy::create(0.5f, slots[tag].moveBy), 1.0f)};
    // The endless pulse begins only after play has slid in. From then on play has a running action
    // all the time, so SelectItem must handle it before its test for running actions.
    if (tag == 0) {
      Button* play = b.get();
      steps.push_back(CallFunc::create([play] {
        play->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(0.3f, 0.9f),
                              EaseExponentialOut::create(ScaleTo::create(0.6f, 1.0f))})));
      }));
    }
    b->runAction(Sequence::create(steps));
  }

  // isSound is global and keeps its value between visits, so the picture and both volumes are
  // brought into line with it here. With sound off the music still plays, at volume 0.
  float volume = isSound ? 1.0f : 0.0f;
  buttons[1]->loadTextureNormal(isSound ? "uiSoundOn.png" : "uiSoundOff.png");
  audio.setEffectsVolume(volume);
  audio.setBackgroundMusicVolume(volume);

  // One function serves touch began, moved and ended; only the first has to return a value as
  // well.
  auto store = [this](Touch* t) {
    Vec2 p = convertToNodeSpace(t->getLocation());
    touchX = p.x;
    touchY = p.y;
  };
  touchListener = addTouchListener(
      this,
      [store](Touch* t) {
        store(t);
        return true;
      },
      store, store);
  addKeyListenerAfter(
      this, 0.5f, [this](KeyCode k) { onKeyReleased(k); }, &keyListener);

  setScale(iSx, iSy);
  return true;
}

void MainScreen::SelectItem(Button* button, TouchEventType type) {
  if (type != TouchEventType::Ended || getChildByTag(kPopupTag)) return;
  int tag = button->getTag();
  if (tag == 0) {
    button->setTouchEnabled(false);
    // Ends the pulse and restores full size, so that the press effect doesn't start from a
    // half-shrunk button.
    button->stopAllActions();
    button->setScale(1);
    buttonSound();
    SimpleEffect(button);
    // Too small a change to see, but it marks the screen as leaving: the test below then turns
    // away the other five buttons until NextScene runs.
    floor->setOpacity(254);
    RefPtr<ParticleSystem> burst = ParticleSystem::create("toolCompletemakeup.plist");
    burst->setPosition(button->getPosition());
    burst->setAutoRemoveOnFinish(true);
    addChild(burst, 100000);
    particleSound();
    runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([] { NextScene(0); })}));
    return;
  }
  if (button->getNumberOfRunningActions() != 0 || floor->getOpacity() == 254) return;
  buttonSound();
  SimpleEffect(button);
  AudioEngine& audio = AudioEngine::get();
  switch (tag) {
    case 1: {
      isSound = !isSound;
      // The sound is muted through the volumes and not stopped, so switching it on again continues
      // the music.
      float v = isSound ? 1.0f : 0.0f;
      button->loadTextureNormal(isSound ? "uiSoundOn.png" : "uiSoundOff.png");
      audio.setEffectsVolume(v);
      audio.setBackgroundMusicVolume(v);
      break;
    }
    case 2:
      SharePicture();
      break;
    case 3:
      System::get().openUrl(kRateGameUrl);
      break;
    case 4:
      System::get().openUrl(kMoreGamesUrl);
      break;
    case 5:
      System::get().openUrl(kPrivacyPolicyUrl);
      break;
    default:
      break;
  }
}

void MainScreen::SharePicture() {
  Button* share = buttons[2];
  // Keeps an action running on the button for a second, so SelectItem ignores another share press
  // while the picture is being taken and handed over.
  share->runAction(FadeIn::create(1.0f));

  // The buttons and the vertical stretch are removed only for the photo and put back right after
  // it, within the same call. The restored values must match those set in init and in
  // buildStageTableau.
  for (Button* b : buttons) b->setVisible(false);
  setScaleY(1);
  floor->setScaleY(1);
  SuperstarPhoto photo = takeSuperstarPhoto(this);
  for (Button* b : buttons) b->setVisible(true);
  floor->setScaleY(bgS);
  setScale(iSx, iSy);

  // Hand the picture over only when it really was written: the host would otherwise share
  // a stale or missing file.
  runAction(Sequence::create({DelayTime::create(0.3f), CallFunc::create([photo] {
                                if (superstarWritten(photo, "share"))
                                  demoClass::ShareImageToJNI(kSuperstarFile);
                              })}));
}

void MainScreen::onKeyReleased(KeyCode key) {
  if (key != KeyCode::Back) return;
  // With the popup open, Back closes it instead of adding a second one.
  if (Node* popup = getChildByTag(kPopupTag)) {
    removeChild(popup);
    return;
  }
  RefPtr<AlertPopup> popup = AlertPopup::create();
  popup->setGlobalZOrder(100);
  addChild(popup, 50000, kPopupTag);
  popup->createAlert("Are you sure you want to exit?", true);
}
