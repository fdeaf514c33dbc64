/*
 * Checks scroll views by the position of their inner container through jumps, timed scrolls,
 * drags, flicks and bounces, and checks how they share touches with buttons inside. Positions run
 * from 0 at the left or bottom end to view size minus inner size at the right or top end. makeView
 * builds a plain view, List adds five buttons that record events, and TurnedPanelTest repeats
 * touch and clipping checks inside a rotated, unevenly scaled parent. Time advances by step(), at
 * 60 frames to the second, so a scroll's duration translates directly into a frame count.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "widget_testing.h"

namespace {

using namespace engine;
using widget_testing::CountingLayer;
using widget_testing::solidTexture;
using widget_testing::WidgetTest;

using ScrollViewTest = WidgetTest;
using Dir = ScrollView::Direction;

// Bounce and the scroll bar are off so that positions clamp at the ends and only content is drawn;
// tests that need them switch them on. With a null parent the view stays outside the scene, where
// timed scrolls do not advance.
RefPtr<ScrollView> makeView(Node* parent, Dir dir, Size view, Size inner) {
  RefPtr<ScrollView> sv = ScrollView::create();
  sv->setDirection(dir);
  sv->setContentSize(view);
  sv->setInnerContainerSize(inner);
  sv->setBounceEnabled(false);
  sv->setScrollBarEnabled(false);
  if (parent) parent->addChild(sv);
  return sv;
}

TEST_F(ScrollViewTest, ScrollToAnEndOverTime) {
  // The map's panorama: 8190 units of content behind a 768-unit view, gliding back to the
  // left end in 3 s; at constant speed, and eased out for comparison.
  struct Sample {
    int frames;
    float constant, eased;
  };
  // Cubic ease-out: the distance left shrinks with (1 - t) cubed. Halfway through, the position is
  // -927.75, against -3711 at constant speed.
  auto easedAt = [](float t) { return -7422.0f * (1 - t) * (1 - t) * (1 - t); };
  const Sample samples[] = {
      {0, -7422, -7422},
      {1, -7422.0f * (1 - 1 / 180.0f), easedAt(1 / 180.0f)},
      {45, -7422.0f * 0.75f, easedAt(0.25f)},
      {90, -3711, easedAt(0.5f)},
      {135, -7422.0f * 0.25f, easedAt(0.75f)},
      {179, -7422.0f / 180, easedAt(179 / 180.0f)},
      {180, 0, 0},
      {240, 0, 0},
  };
  for (bool attenuated : {false, true}) {
    SCOPED_TRACE(attenuated ? "eased" : "constant speed");
    RefPtr<ScrollView> sv = makeView(scene, Dir::Horizontal, {768, 1024}, {8190, 1024});
    // 0.01 s is shorter than a frame, so the single step below already ends at 768 - 8190 = -7422.
    sv->scrollToRight(0.01f, false);
    step();
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().x, -7422);
    sv->scrollToLeft(3, attenuated);
    int done = 0;
    for (const Sample& s : samples) {
      // Runs just the frames since the last sample; the final one, at 240, checks that the view
      // stays put after arriving.
      step(s.frames - done);
      done = s.frames;
      float want = attenuated ? s.eased : s.constant;
      EXPECT_NEAR(sv->getInnerContainerPosition().x, want, 0.05f) << "after " << s.frames;
      EXPECT_EQ(sv->getInnerContainerPosition().y, 0);
    }
    EXPECT_FALSE(sv->isAutoScrolling());
    sv->removeFromParent();
    step();
  }
}

TEST_F(ScrollViewTest, JumpsAndScrollsReachEachEnd) {
  struct Case {
    const char* what;
    void (*go)(ScrollView*);
    Vec2 end;
  };
  // View 300 x 200 on an inner container of 1000 x 900: left x 0, right x -700,
  // bottom y 0, top y -700.
  const Case cases[] = {
      {"jump left", [](ScrollView* s) { s->jumpToLeft(); }, {0, -300}},
      {"jump right", [](ScrollView* s) { s->jumpToRight(); }, {-700, -300}},
      {"jump top", [](ScrollView* s) { s->jumpToTop(); }, {-300, -700}},
      {"jump bottom", [](ScrollView* s) { s->jumpToBottom(); }, {-300, 0}},
      {"scroll left", [](ScrollView* s) { s->scrollToLeft(0.5f, true); }, {0, -300}},
      {"scroll right", [](ScrollView* s) { s->scrollToRight(0.5f, false); }, {-700, -300}},
      {"scroll top", [](ScrollView* s) { s->scrollToTop(0.001f, false); }, {-300, -700}},
      {"scroll bottom", [](ScrollView* s) { s->scrollToBottom(0.5f, true); }, {-300, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<ScrollView> sv = makeView(scene, Dir::Both, {300, 200}, {1000, 900});
    // Starting between the ends on both axes shows that going to an end of one axis leaves the
    // other at -300.
    sv->setInnerContainerPosition({-300, -300});
    c.go(sv);
    step(31);
    EXPECT_EQ(sv->getInnerContainerPosition(), c.end);
    sv->removeFromParent();
    step();
  }
}

TEST_F(ScrollViewTest, InnerContainerPositionSetByCode) {
  RefPtr<ScrollView> sv = makeView(scene, Dir::Horizontal, {768, 1024}, {8190, 1024});
  RefPtr<Button> level2 = Button::createWithTextures(solidTexture(80, 80, {1, 1, 1, 255}));
  level2->setPosition({1147, 285});
  level2->setTag(2);
  sv->addChild(level2);
  // addChild puts the button into the inner container, not the view itself, and getChildByTag
  // finds it there; that is why the button moves with the container below.
  EXPECT_EQ(level2->getParent(), sv->getInnerContainer());
  EXPECT_EQ(sv->getChildByTag(2), level2.get());
  for (float x : {0.0f, -803.0f, -4863.0f, -7422.0f}) {
    sv->setInnerContainerPosition({x, 0});
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(x, 0));
    // (40, 40) is the middle of the 80-wide button: at container x -803 it is seen at 1147 - 803 =
    // 344.
    EXPECT_FLOAT_EQ(level2->convertToWorldSpace({40, 40}).x, 1147 + x);
  }
  step(10);
  EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(-7422, 0)) << "nothing moves it back";
}

TEST_F(ScrollViewTest, NewListsShowTheirTopAndLeftEnd) {
  RefPtr<ScrollView> tall = makeView(scene, Dir::Vertical, {200, 500}, {200, 1175});
  EXPECT_EQ(tall->getInnerContainerPosition(), Vec2(0, 500 - 1175));
  RefPtr<ScrollView> wide = makeView(scene, Dir::Horizontal, {700, 170}, {1500, 100});
  EXPECT_EQ(wide->getInnerContainerSize(), Size(1500, 170)) << "never smaller than the view";
  EXPECT_EQ(wide->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, TimedScrollWaitsForTheSceneWhenSetUpBeforeIt) {
  RefPtr<ScrollView> sv = makeView(nullptr, Dir::Vertical, {200, 500}, {200, 1500});
  sv->jumpToBottom();
  sv->scrollToTop(0.005f, false);
  // These frames pass while the view is outside the scene, so they must not use up the scroll's
  // 0.005 s. Once added, one step takes it to 500 - 1500 = -1000.
  step(3);
  EXPECT_EQ(sv->getInnerContainerPosition().y, 0) << "not running yet";
  scene->addChild(sv);
  step();
  EXPECT_EQ(sv->getInnerContainerPosition().y, -1000);
}

/// A horizontal list of 768 x 400 at the window's bottom-left, 2000 units of content, five
/// 100 x 100 buttons at content x 150, 350, ... 950, y 200, recording their events.
struct List {
  RefPtr<ScrollView> view;
  std::vector<RefPtr<Button>> buttons;
  std::vector<std::vector<std::string>> events;
  // events gets its five slots first, because the listeners index into it. They also store this,
  // so a List must not be copied or moved, and has to outlive the touches sent to its buttons.
  List(Node* parent, bool buttonsSwallow) : events(5) {
    view = makeView(parent, Dir::Horizontal, {768, 400}, {2000, 400});
    for (int i = 0; i < 5; ++i) {
      RefPtr<Button> b = Button::createWithTextures(solidTexture(100, 100, {200, 0, 0, 255}));
      b->setPosition({150.0f + 200 * i, 200});
      b->setSwallowTouches(buttonsSwallow);
      b->addTouchEventListener([this, i](Button*, TouchEventType t) {
        // Indexed by the enum's numeric value, so the order here must match that of
        // TouchEventType.
        const char* names[] = {"began", "moved", "ended", "cancelled"};
        events[i].push_back(names[static_cast<int>(t)]);
      });
      view->addChild(b);
      buttons.push_back(b);
    }
  }
  float x() const { return view->getInnerContainerPosition().x; }
};

TEST_F(ScrollViewTest, DragThatScrollsCancelsTheButtonWhileATapSelectsIt) {
  for (bool swallow : {true, false}) {
    SCOPED_TRACE(swallow ? "buttons swallow" : "buttons do not swallow");
    List list(scene, swallow);
    list.view->setInnerContainerPosition({-100, 0});
    const Vec2 onButton2{450, 200};  // content x 550

    tap(onButton2);
    EXPECT_EQ(list.events[2], (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(list.x(), -100);

    // A wobble under the threshold is still a tap.
    list.events[2].clear();
    press(onButton2);
    // The finger travels about 6.7 units, too little to turn the touch into a scroll, so the
    // button keeps it.
    moveTo(onButton2 + Vec2(6, 3));
    release(onButton2 + Vec2(6, 3));
    EXPECT_EQ(list.events[2], (std::vector<std::string>{"began", "moved", "ended"}));
    list.view->setInnerContainerPosition({-100, 0});
    step(30);

    list.events[2].clear();
    press(onButton2);
    // Past the threshold the list follows the whole 20 units, from -100 to -80; the threshold is
    // not subtracted first.
    moveTo(onButton2 + Vec2(20, 0));
    EXPECT_FLOAT_EQ(list.x(), -80);
    EXPECT_FALSE(list.buttons[2]->isHighlighted());
    moveTo(onButton2 + Vec2(40, 0));
    EXPECT_FLOAT_EQ(list.x(), -60);
    release(onButton2 + Vec2(40, 0));  // still over the button, but the list scrolled
    EXPECT_EQ(list.events[2], (std::vector<std::string>{"began", "moved", "moved", "cancelled"}));
    for (int i : {0, 1, 3, 4}) EXPECT_TRUE(list.events[i].empty());
    list.view->removeFromParent();
    step();
  }
}

TEST_F(ScrollViewTest, DragOnEmptyPartsAndAgainstTheEnds) {
  struct Case {
    const char* what;
    float start;
    bool bounce;
    float drag;       // along x, in steps of 20
    float whileHeld;  // inner x with the finger still down
    float settled;    // inner x a while after release
  };
  // The right end is 768 - 2000 = -1232. Without bounce the drag stops there; with it, a pull of
  // 100 past an end shows as 60 and springs back after release.
  const Case cases[] = {
      {"drag right", -500, false, 100, -400, 0},
      {"clamped at the left end", -20, false, 100, 0, 0},
      {"clamped at the right end", -1200, false, -100, -1232, -1232},
      {"rubber band at the left end", 0, true, 100, 60, 0},
      {"rubber band at the right end", -1232, true, -100, -1292, -1232},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    List list(scene, true);
    list.view->setBounceEnabled(c.bounce);
    list.view->setInnerContainerPosition({c.start, 0});
    Vec2 p{50, 350};  // above the buttons
    press(p);
    for (float d = 0; std::fabs(d) < std::fabs(c.drag);) {
      d += c.drag > 0 ? 20 : -20;
      moveTo(p + Vec2(d, 0));
    }
    EXPECT_NEAR(list.x(), c.whileHeld, 0.01f);
    // Hold still before letting go: no glide.
    step(10);
    release(p + Vec2(c.drag, 0));
    step(90);
    if (std::string(c.what) == "drag right") {
      EXPECT_NEAR(list.x(), -400, 0.01f);
    } else {
      EXPECT_NEAR(list.x(), c.settled, 0.01f);
    }
    EXPECT_FALSE(list.view->isAutoScrolling());
    list.view->removeFromParent();
    step();
  }
}

TEST_F(ScrollViewTest, QuickFlickGlidesOnAndStops) {
  struct Case {
    float start, perFrame;
    float minTravel, maxTravel;  // of the glide after release
  };
  // The first flick would glide past the right end and stops there.
  for (Case c : {Case{-1000, -30, 232 - 90, 232 - 90}, Case{-200, -12, 60, 300}}) {
    SCOPED_TRACE(c.start);
    List list(scene, true);
    list.view->setInnerContainerPosition({c.start, 0});
    Vec2 p{400, 200};
    press(p);
    for (int i = 1; i <= 3; ++i) moveTo(p + Vec2(c.perFrame * i, 0));
    float atRelease = list.x();
    EXPECT_FLOAT_EQ(atRelease, c.start + 3 * c.perFrame);
    release(p + Vec2(c.perFrame * 3, 0));
    step();
    EXPECT_LT(list.x(), atRelease) << "it glides on in the drag's direction";
    step(120);
    float rest = list.x();
    step(10);
    EXPECT_EQ(list.x(), rest) << "and comes to rest";
    EXPECT_GE(atRelease - rest, c.minTravel - 0.01f);
    EXPECT_LE(atRelease - rest, c.maxTravel + 0.01f);
    EXPECT_GE(rest, -1232);
    list.view->removeFromParent();
    step();
  }
}

TEST_F(ScrollViewTest, FlickIntoAnEndWithBounceOvershootsAndSpringsBack) {
  List list(scene, true);
  list.view->setBounceEnabled(true);
  // The drag ends at -1225, still 7 short of the end, so the overshoot comes from the glide alone
  // and not from pulling.
  list.view->setInnerContainerPosition({-1150, 0});
  Vec2 p{400, 350};
  press(p);
  for (int i = 1; i <= 3; ++i) moveTo(p + Vec2(-25.0f * i, 0));
  release(p + Vec2(-75, 0));
  float furthest = list.x();
  for (int i = 0; i < 60; ++i) {
    step();
    // Sampled after each frame, because the overshoot is gone by the time the view rests. The band
    // allows 0.3 * 768 = 230.4 past the end, down to -1462.4.
    furthest = std::min(furthest, list.x());
  }
  EXPECT_LT(furthest, -1232.0f) << "it runs past the end";
  EXPECT_GT(furthest, -1232.0f - 0.3f * 768 - 0.01f) << "but not further than the band allows";
  step(60);
  EXPECT_FLOAT_EQ(list.x(), -1232.0f);
  EXPECT_FALSE(list.view->isAutoScrolling());
}

TEST_F(ScrollViewTest, FingerStopsATimedScroll) {
  List list(scene, true);
  list.view->scrollToRight(2, false);
  step(30);
  // About a quarter of the way, near -308, so the check below would notice a scroll that carried
  // on under the resting finger.
  float x = list.x();
  press({50, 350});
  step(30);
  EXPECT_EQ(list.x(), x);
  release({50, 350});
}

TEST_F(ScrollViewTest, TouchOffStopsDraggingButButtonsStillWork) {
  List list(scene, false);
  list.view->setTouchEnabled(false);
  list.view->setInnerContainerPosition({-100, 0});
  press({450, 200});
  // The list stays at -100, so x 490 is still on button 2 (400 to 500) and the press ends
  // normally, unlike the drag with touch on.
  moveTo({470, 200});
  moveTo({490, 200});
  release({490, 200});
  EXPECT_EQ(list.x(), -100);
  EXPECT_EQ(list.events[2], (std::vector<std::string>{"began", "moved", "moved", "ended"}));
  press({50, 350});
  moveTo({150, 350});
  release({150, 350});
  EXPECT_EQ(list.x(), -100);
}

TEST_F(ScrollViewTest, SwallowFlagAgainstAListenerBelow) {
  for (bool swallow : {true, false}) {
    SCOPED_TRACE(swallow);
    CountingLayer below(scene);
    List list(scene, true);
    // The view has its own swallow flag, separate from its buttons', so the first tap has to miss
    // the buttons, which do swallow here.
    list.view->setSwallowTouches(swallow);
    tap({50, 350});  // on the view, off the buttons
    EXPECT_EQ(below.began, swallow ? 0 : 1);
    tap({50, 600});  // above the view
    EXPECT_EQ(below.began, swallow ? 1 : 2);
    list.view->removeFromParent();
    below.layer->removeFromParent();
    step();
  }
}

TEST_F(ScrollViewTest, ButtonsScrolledOutOfTheViewTakeNoTouch) {
  List list(scene, true);
  list.view->setPosition({100, 100});  // the view spans x 100..868 on screen, y 100..500
  list.view->setInnerContainerPosition({-130, 0});  // button 0 spans x 70..170 on screen
  tap({90, 300});                                   // on button 0, left of the view
  EXPECT_TRUE(list.events[0].empty());
  tap({150, 300});
  EXPECT_EQ(list.events[0], (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ScrollViewTest, ScrollBarDrawsOnlyWhenEnabled) {
  List list(scene, true);
  // The buttons cover y 150 to 250, so at y 5 nothing but the bar can light the pixel.
  auto barPixel = [&] { return render().at(30, 1023 - 5)[0]; };  // bottom edge of the view
  EXPECT_EQ(barPixel(), 0);
  list.view->setScrollBarEnabled(true);
  EXPECT_GT(barPixel(), 0);
}

// The hand ornament panel: an upright panel (turned by 90 degrees, scaled 0.86 x 0.8) with a
// horizontal list inside. On screen the list runs downwards, so the finger scrolls it by
// moving up and down.
class TurnedPanelTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    panel = Node::create();
    panel->setContentSize({800, 200});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition({678, 400});
    panel->setRotation(90);
    panel->setScale(0.86f, 0.8f);
    scene->addChild(panel);
    list = makeView(panel, Dir::Horizontal, {0.985f * 800, 200}, {2.78f * 800, 200});
    list->setPosition({7, 0});
    for (int i = 0; i < 10; ++i) {
      // Shades run from 100 to 235 in steps of 15, so a red value read from the frame tells which
      // button was drawn.
      uint8_t shade = static_cast<uint8_t>(100 + 15 * i);
      RefPtr<Button> b = Button::createWithTextures(solidTexture(100, 100, {shade, 0, 0, 255}));
      b->setPosition({150.0f + 230 * i, 100});
      b->setSwallowTouches(false);
      b->addTouchEventListener([this, i](Button*, TouchEventType t) {
        if (t == TouchEventType::Ended) picked.push_back(i);
      });
      list->addChild(b);
      buttons.push_back(b);
    }
  }
  Vec2 centreOf(int i) const { return buttons[i]->convertToWorldSpace({50, 50}); }

  RefPtr<Node> panel;
  RefPtr<ScrollView> list;
  std::vector<RefPtr<Button>> buttons;
  std::vector<int> picked;
};

TEST_F(TurnedPanelTest, TapsHitTheButtonUnderTheFingerAndNotClippedOnes) {
  // Buttons 0 to 2 are in the view; button 3 (content x 840) lies past its end (788).
  EXPECT_NEAR(centreOf(1).y, centreOf(0).y - 230 * 0.86f, 0.01f) << "the list runs downwards";
  tap(centreOf(1));
  tap(centreOf(3));
  // In the list's space this is 30 / 0.86 = 34.9 along and 30 / 0.8 = 37.5 across from the centre,
  // both under the half size of 50.
  tap(centreOf(0) + Vec2(30, -30));  // a corner of button 0, on screen
  EXPECT_EQ(picked, (std::vector<int>{1, 0}));
}

TEST_F(TurnedPanelTest, ClipsToTheTurnedView) {
  Frame f = render();
  // f is captured by reference, so the lambda reads the new frame after f is assigned again below.
  auto red = [&](Vec2 p) { return pixelAt(f, p)[0]; };
  EXPECT_EQ(red(centreOf(0)), 100);
  EXPECT_EQ(red(centreOf(2)), 130);
  EXPECT_EQ(red(centreOf(3)), 0) << "past the view's end";
  // Button 2 reaches to content x 660; the view ends at 788: a part of button 3 that would
  // be inside the panel is clipped as well.
  EXPECT_EQ(red(buttons[3]->convertToWorldSpace({5, 50})), 0);

  list->setInnerContainerPosition({-690, 0});  // three buttons further
  f = render();
  EXPECT_EQ(red(centreOf(3)), 145);
  EXPECT_EQ(red(centreOf(1)), 0) << "before the view's start";
}

TEST_F(TurnedPanelTest, VerticalFingerMoveScrollsTheList) {
  Vec2 start = centreOf(1);
  press(start);
  for (int i = 1; i <= 3; ++i) moveTo(start + Vec2(0, 20.0f * i));  // up the screen
  // Finger movement is converted into the list's own space: 60 units on screen are 60 / 0.86 =
  // 69.8 of content. Moving up the screen is moving towards smaller x in the list, hence the minus
  // sign.
  EXPECT_NEAR(list->getInnerContainerPosition().x, -60 / 0.86f, 0.01f);
  EXPECT_EQ(list->getInnerContainerPosition().y, 0);
  // The pause keeps the release from starting a glide that would disturb the second half.
  step(10);
  release(start + Vec2(0, 60));
  EXPECT_TRUE(picked.empty()) << "scrolling never picks an item";

  // Across the list (along the screen's x) nothing scrolls, and the tap still picks.
  list->setInnerContainerPosition({-200, 0});
  Vec2 b2 = centreOf(2);
  press(b2);
  // 20 screen units are 25 across the list, long enough to scroll if they ran along it but still
  // on button 2, so the touch stays a tap.
  moveTo(b2 + Vec2(-20, 0));
  EXPECT_EQ(list->getInnerContainerPosition().x, -200);
  release(b2 + Vec2(-20, 0));
  EXPECT_EQ(picked, (std::vector<int>{2}));
}

}  // namespace
