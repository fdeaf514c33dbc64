/*
 * Shows a map of twelve level buttons in a sideways scrolling view and leads to the chosen scene.
 * init lays out the map and either pans across it on the first visit or returns to the level in
 * ViewNo. SelectItem stores the pressed button's tag in ViewNo and calls NextScene a second later,
 * while the home button and the Back key both go to scene 100. Each of these exits disables
 * touchListener first, so the home button can't start a second change.
 */
#include "menus/LevelScreen.h"

#include "app/Loading.h"
#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/user_defaults.h"

using namespace engine;

namespace {
struct LevelSpot {
  float x, y;
};
// Button positions in the scroll content, not on the screen; level n is at index n - 1.
const LevelSpot kLevelSpots[12] = {{415, 180},  {1147, 285}, {1836, 182}, {2421, 196},
                                   {3121, 287}, {3842, 222}, {4546, 259}, {5224, 330},
                                   {5903, 177}, {6613, 301}, {7244, 301}, {7936, 287}};
// Three panels of this width make 8190, the inner container width set in init. The two must change
// together.
constexpr float kPanelWidth = 2730;
}  // namespace

RefPtr<Scene> LevelScreen::createScene() { return sceneWithLayer<LevelScreen>(); }

bool LevelScreen::init() {
  if (!Layer::init()) return false;

  // Hung from its top edge. It is created even when isStrip is false and is then fully
  // transparent.
  strip = createSprite(this, "Strip.png", {384, 1024 + iDiffY}, 5000);
  strip->setAnchorPoint({0.5f, 1.0f});
  strip->setOpacity(isStrip ? 255 : 0);

  homeButton = createSprite(this, "uiHome.png", {0, 0}, 100);
  Size hs = homeButton->getContentSize();
  homeButton->setPosition({0.52f * hs.width, 1024 + iDiffYBtn - 130 - 0.55f * hs.height});

  RefPtr<ScrollView> view = ScrollView::create();
  // Reaches iDiffY beyond the 1024 design height at both ends: with iDiffY at 100 the view is 1224
  // high and runs from -100 to 1124.
  view->setContentSize({768, 1024 + 2 * iDiffY});
  view->setPosition({0, -iDiffY});
  view->setInnerContainerSize({8190, 1024});
  view->setDirection(ScrollView::Direction::Horizontal);
  view->setScrollBarEnabled(false);
  view->setBounceEnabled(false);
  view->setTouchEnabled(true);
  view->setSwallowTouches(false);
  addChild(view, 50);
  scrollView = view.get();

  for (int i = 1; i <= 3; ++i) {
    // The panels start at 0, 2730 and 5460, each sky and ground pair joining the one before.
    float x = kPanelWidth * (i - 1);
    RefPtr<Sprite> sky = Sprite::create("LevelBGSky" + std::to_string(i) + ".png");
    sky->setAnchorPoint({0, 0});
    sky->setPosition({x, 446});
    sky->setScaleY(2 * bgS);
    scrollView->addChild(sky, -3);
    RefPtr<Sprite> ground = Sprite::create("LevelBG" + std::to_string(i) + ".png");
    ground->setAnchorPoint({0, 1});
    ground->setPosition({x, 1024});
    scrollView->addChild(ground, -3);
    RefPtr<ParticleSystem> sparkle = ParticleSystem::create("SkyParticle.plist");
    sparkle->setPosition({x, 446 + 512});
    sparkle->setPositionType(PositionType::Grouped);
    scrollView->addChild(sparkle, 100000);
  }

  // The first visit jumps to the far end and pans back to level 1 over three seconds. Clearing the
  // global flag makes later visits open at the last level instead.
  if (isFirstLevel) {
    isFirstLevel = false;
    ScrollView* v = scrollView;
    runAction(Sequence::create(
        {DelayTime::create(0.01f), CallFunc::create([v] { v->scrollToRight(0.01f, false); }),
         DelayTime::create(0.3f), CallFunc::create([v] { v->scrollToLeft(3.0f, false); })}));
  } else {
    // Clamped because ViewNo indexes the offsets: 0 gives level 1 and 15 gives level 12. Level 4
    // has offset -2086, so its button at 2421 appears at x 335 in the view.
    int level = ViewNo < 1 ? 1 : (ViewNo > 12 ? 12 : ViewNo);
    scrollView->setInnerContainerPosition({static_cast<float>(kScrollOffsets[level - 1]), 0});
  }

  for (int level = 1; level <= 12; ++level) {
    std::string picture = "Level" + std::to_string(level) + ".png";
    RefPtr<Button> b = Button::create(picture);
    b->addTouchEventListener(
        [this](Button* pressed, TouchEventType type) { SelectItem(pressed, type); });
    b->setZoomScale(0);
    b->setTouchEnabled(true);
    b->setScale(1.33f);
    // The tag is the only thing that tells SelectItem which level was pressed, and it becomes
    // ViewNo.
    b->setTag(level);
    b->setPosition({kLevelSpots[level - 1].x, kLevelSpots[level - 1].y});
    scrollView->addChild(b, 0, level);
    levelButtons[level - 1] = b.get();
    // Only levels 1 to 10 have a finished picture here: a true LevelClean3 changes button 3 to
    // Level_3.png. Levels 11 and 12 keep their first picture.
    if (level <= 10 && UserDefaults::get().getBool("LevelClean" + std::to_string(level), false)) {
      std::string done = "Level_" + std::to_string(level) + ".png";
      b->loadTextureNormal(done);
      b->loadTexturePressed(done);
    }
  }

  touchListener = addTouchListener(
      this, [this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { storeTouch(t); },
      [this](Touch* t) { storeTouch(t); });
  addKeyListenerAfter(
      this, 2.0f, [this](KeyCode k) { onKeyReleased(k); }, &keyListener);

  setScale(iSx, iSy);
  return true;
}

// Acts on release only, and ignores a button that still has an action running.
void LevelScreen::SelectItem(Button* button, TouchEventType type) {
  if (type != TouchEventType::Ended || button->getNumberOfRunningActions() != 0) return;
  // The two lowest bits are both zero in one of four values, so about a quarter of the level
  // choices set the flag. The home button sets it every time.
  if ((randomU32() & 3u) == 0) isFullAd = true;
  // Holds the map still and stops a repeated press of this button during the second before the
  // scene changes.
  scrollView->setTouchEnabled(false);
  button->setTouchEnabled(false);
  ViewNo = button->getTag();
  touchListener->setEnabled(false);
  particleSound();
  RefPtr<ParticleSystem> burst = ParticleSystem::create("ToolComplate.plist");
  Size s = button->getContentSize();
  // The burst is a child of the button, so its centre is given in the button's own coordinates.
  burst->setPosition({s.width / 2, s.height / 2});
  burst->setAutoRemoveOnFinish(true);
  button->addChild(burst, 100000);
  runAction(
      Sequence::create({DelayTime::create(1.0f), CallFunc::create([] { NextScene(ViewNo); })}));
}

// Keeps the same touch in two systems: touchLayer for things fixed on the screen, such as the home
// button, and touchContent for places on the scrolling map.
void LevelScreen::storeTouch(Touch* t) {
  touchLayer = convertToNodeSpace(t->getLocation());
  touchContent = scrollView->getInnerContainer()->convertToNodeSpace(t->getLocation());
}

bool LevelScreen::onTouchBegan(Touch* t) {
  // Must come first, since the home button test reads touchLayer.
  storeTouch(t);
  if (homeButton->getBoundingBox().containsPoint(touchLayer) &&
      homeButton->getNumberOfRunningActions() == 0) {
    isFullAd = true;
    touchListener->setEnabled(false);
    playSound("Other button.mp3");
    SimpleEffect(homeButton);
    // The short wait leaves time for the button effect; sounds still playing are then cut off
    // before the scene changes.
    runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([] {
                                  AudioEngine::get().stopAllEffects();
                                  NextScene(100);
                                })}));
  }
  return true;
}

void LevelScreen::onKeyReleased(KeyCode key) {
  if (key != KeyCode::Back) return;
  touchListener->setEnabled(false);
  // The pointer starts as null and is filled in through its address, hence the test.
  if (keyListener) keyListener->setEnabled(false);
  NextScene(100);
}
