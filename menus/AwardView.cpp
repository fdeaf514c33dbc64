/*
 * Builds the award scene and runs its cycle: the camera button takes a photograph, a dimmed panel
 * shows it, and the panel's buttons close, share or save it. Only stageLayer goes into the
 * picture, which is why the flash, the camera and the panel are children of the view itself.
 * TakePhoto sets photoSaved and handOver reads it before passing the file name to the host. The
 * first close starts the level's completion; later ones just hide the panel.
 */
#include "menus/AwardView.h"

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/files.h"
#include "host/demoClass.h"
#include "menus/superstar_photo.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {
constexpr int kStageLayerTag = 1;
// The camera's pulse is its one action; a photograph adds a second for 3 s.
constexpr int kCameraIdle = 1;

// Closed eyes over a face, shown briefly after each wait.
Sprite* addBlink(Node* parent, const char* picture, Vec2 pos, float wait) {
  Sprite* eyes = createSprite(parent, picture, pos);
  // Blink toggles visibility, so the picture has to start hidden for the eyes to look open during
  // the wait.
  eyes->setVisible(false);
  eyes->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(wait), Blink::create(0.5f, 1)})));
  return eyes;
}
}  // namespace

RefPtr<Scene> AwardView::createScene() { return sceneWithLayer<AwardView>(); }

bool AwardView::init() {
  if (!Layer::init()) return false;

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1000);
  overlay = common.get();
  // The photograph's close button takes the top-right corner, so the level's next button
  // comes where the level-map button was.
  overlay->nextButton->setPosition(overlay->levelButton->getPosition());

  RefPtr<Layer> stageRef = Layer::create();
  addChild(stageRef, 0, kStageLayerTag);
  // The member is a plain pointer; the parent's child list keeps the layer alive once stageRef is
  // gone.
  stageLayer = stageRef.get();
  background = createSprite(stageLayer, "AwardBg.jpg", {384, 512});
  background->setScale(1, bgS);

  RefPtr<ParticleSystem> stars = ParticleSystem::create("BgStar.plist");
  stars->setPosition({384, 712});
  addChild(stars);

  RefPtr<Layer> chars = Layer::create();
  stageLayer->addChild(chars);
  characterLayer = chars.get();
  // On screens without extra height the pair is drawn smaller, to leave the camera room.
  if (iDiffY < 100) characterLayer->setScale(0.8f);
  createSprite(characterLayer, "AwardGirl.png", {496, 671});
  // The two waits differ on purpose of timing: with the half-second blink the cycles last 3.0 s
  // here and 3.5 s for the man, so the faces seldom blink together.
  addBlink(characterLayer, "AwardGirlEB.png", {496, 671}, 2.5f);
  createSprite(characterLayer, "AwardMan.png", {207, 818});
  addBlink(characterLayer, "AwardManEB.png", {207, 818}, 3.0f);
  createSprite(characterLayer, "AwardStage.png", {197, 605});

  flash = createSprite(this, "WhiteFlash.png", {384, 512});
  // Hidden by opacity and not by visibility, because TakePhoto brings it up with FadeIn.
  flash->setOpacity(0);
  flash->setScale(2);
  cameraBody = createSprite(this, "AwardCamera2.png", {373, 130 - iDiffY});
  cameraButton = createSprite(this, "AwardCamera1.png", {489, 65 - iDiffY});
  cameraButton->runAction(RepeatForever::create(
      Sequence::create({ScaleTo::create(1.0f, 1.05f), ScaleTo::create(1.0f, 1.0f)})));

  // The panel's order of 20 puts it above the stage and the camera, but below the hint at 100 and
  // the overlay at 1000.
  dimmer = createSprite(this, "DarkBlack.png", {384, 512}, 20);
  dimmer->setOpacity(180);
  dimmer->setScale(2);
  // The dark picture is a placeholder; TakePhoto sets the real texture each time before the panel
  // opens.
  photograph = createSprite(this, "DarkBlack.png", {384, 512}, 20);
  photograph->setScale(0.65f);
  closeButton = createSprite(this, "uiClose.png", {0, 0}, 20);
  closeButton->setPosition(topButtonPlace(closeButton->getContentSize(), true));
  shareButton = createSprite(this, "uiShare.png", {314, 90}, 20);
  downloadButton = createSprite(this, "uiDownload.png", {454, 90}, 20);
  ShowPhoto(false);

  hint = createSprite(this, "commonHint.png", {465, 200 - iDiffY}, 100);
  hint->setAnchorPoint({0.24f, 0.96f});
  hint->runAction(
      RepeatForever::create(Sequence::create({FadeIn::create(0.15f), DelayTime::create(0.7f),
                                              FadeOut::create(0), DelayTime::create(0.2f)})));

  touchListener =
      addPointTouchListener(this, &touchX, &touchY, [this](Vec2 p) { onTouchBegan(p); });

  setScale(iSx, iSy);
  return true;
}

void AwardView::ShowPhoto(bool show) {
  // onTouchBegan takes the dimmer's visibility to mean that the panel is open, so all five must be
  // switched together.
  for (Sprite* s : {dimmer, photograph, closeButton, shareButton, downloadButton})
    s->setVisible(show);
}

void AwardView::onTouchBegan(Vec2 p) {
  // While the panel is open every touch ends in this block, so the camera underneath cannot fire.
  if (dimmer->isVisible()) {
    if (closeButton->getBoundingBox().containsPoint(p)) {
      buttonSound();
      ShowPhoto(false);
      if (background->getTag() != kCompletionStarted) {
        // The tag is set before the two-second delay, so closing a second photograph in that time
        // does not start the completion again.
        background->setTag(kCompletionStarted);
        runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] {
                                      LevelFanfare(this);
                                      overlay->ViewComplete();
                                    })}));
      }
    } else if (shareButton->getBoundingBox().containsPoint(p)) {
      handOver(shareButton, &demoClass::ShareImageToJNI);
    } else if (downloadButton->getBoundingBox().containsPoint(p)) {
      handOver(downloadButton, &demoClass::SaveImageToJNI);
    }
    return;
  }
  // A count of 1 means only the pulse is running. During the fade started by TakePhoto the count
  // is 2 and the tap is ignored.
  if (cameraButton->getBoundingBox().containsPoint(p) &&
      cameraButton->getNumberOfRunningActions() == kCameraIdle)
    TakePhoto();
}

void AwardView::handOver(Sprite* button, void (*hostCall)(std::string)) {
  buttonSound();
  // Every tap reaches the host, but a bump started over a running one would settle smaller
  // each time and shrink the button away.
  if (button->getNumberOfRunningActions() == 0) SimpleEffect(button);
  if (!photoSaved) {
    logLine("award: no photograph was written, nothing to hand over");
    return;
  }
  hostCall(kSuperstarFile);
}

void AwardView::TakePhoto() {
  // The hint's endless fade changes opacity and not visibility, so it stays hidden from the first
  // photograph on.
  hint->setVisible(false);
  playSound("camera.mp3");
  flash->runAction(Sequence::create({FadeIn::create(0.01f), FadeOut::create(0.3f)}));
  // This fade is also the lock against a new photograph: it lasts 3 s, while the panel opens after
  // 0.4 s.
  cameraButton->runAction(FadeIn::create(3.0f));

  SuperstarPhoto photo = takeSuperstarPhoto(stageLayer);
  // Share and download hand over nothing until the file is known to be written.
  photoSaved = false;
  // The photo is captured by value because the local one is gone when the callback runs.
  runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([this, photo] {
                                photoSaved = superstarWritten(photo, "award");
                                // Without a written file the photograph shows what was
                                // drawn, not a stale file.
                                if (photoSaved)
                                  photograph->setTexture(Files::get().getWritablePath() + "/" +
                                                         kSuperstarFile);
                                else
                                  photograph->setTexture(photo.picture->snapshot().get());
                                // Shown only after the texture is set, so the previous photograph
                                // does not appear first.
                                ShowPhoto(true);
                              })}));
}
