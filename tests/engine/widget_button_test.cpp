/*
 * Drives real buttons with simulated touches inside a scene and checks which events the listener
 * gets, how the button looks and scales, and which touches travel on to listeners below. A typical
 * test builds a button, adds it to the scene, sends press, move and release through the fixture,
 * then compares the recorded event names with an expected list. Recorded supplies the standard
 * button and its event log, while CountingLayer sits underneath and counts what gets through.
 * Loops that build a new button for each case take it out of the scene again, so that the next
 * round starts clear.
 */
#include <string>
#include <vector>

#include "engine/widgets/button.h"
#include "widget_testing.h"

namespace {

using namespace engine;
using widget_testing::CountingLayer;
using widget_testing::solidTexture;
using widget_testing::WidgetTest;

using ButtonTest = WidgetTest;

const char* name(TouchEventType t) {
  switch (t) {
    case TouchEventType::Began:
      return "began";
    case TouchEventType::Moved:
      return "moved";
    case TouchEventType::Ended:
      return "ended";
    case TouchEventType::Cancelled:
      return "cancelled";
  }
  return "?";
}

/// A 100 x 40 button at (200, 300) that records its events.
struct Recorded {
  RefPtr<Button> button;
  std::vector<std::string> events;
  explicit Recorded(Node* parent) {
    button = Button::createWithTextures(solidTexture(100, 40, {200, 0, 0, 255}));
    button->setPosition({200, 300});
    parent->addChild(button);
    // The handler stores this, so a Recorded must stay at its address while its button can still
    // be touched. Loops that make one per round remove the button before the object goes out of
    // scope.
    button->addTouchEventListener([this](Button* b, TouchEventType t) {
      EXPECT_EQ(b, button.get());
      events.push_back(name(t));
    });
  }
};

TEST_F(ButtonTest, EndsOnlyWhenReleasedInside) {
  struct Case {
    const char* what;
    std::vector<Vec2> moves;
    Vec2 release;
    bool systemCancel;
    std::vector<std::string> expected;
  };
  // With its centre at (200, 300) the button covers x 150 to 250 and y 280 to 320, so in and in2
  // lie on it and out is 10 units past the right edge.
  const Vec2 in{210, 305}, in2{245, 315}, out{260, 300};
  const Case cases[] = {
      {"tap", {}, in, false, {"began", "ended"}},
      {"slide inside", {in2}, in2, false, {"began", "moved", "ended"}},
      {"slide out and release outside", {out}, out, false, {"began", "moved", "cancelled"}},
      {"slide out and back", {out, in}, in, false, {"began", "moved", "moved", "ended"}},
      {"released outside without a move", {}, out, false, {"began", "cancelled"}},
      {"cancelled by the system", {}, in, true, {"began", "cancelled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorded r(scene);
    press(in);
    for (Vec2 m : c.moves) moveTo(m);
    // The system cancel arrives at a point on the button, where a plain release would give
    // "ended"; the phase has to win over the position.
    touch(c.systemCancel ? TouchPhase::Cancelled : TouchPhase::Ended, c.release);
    step();
    EXPECT_EQ(r.events, c.expected);
    r.button->removeFromParent();
    step();
  }
}

TEST_F(ButtonTest, MissesAndRefusalsGetNoEvents) {
  struct Case {
    const char* what;
    void (*setup)(Button*, Node* parent);
    Vec2 at;
  };
  // In the two rows with a zero scale the transform to the screen has no inverse, so a touch point
  // cannot be mapped back into the button.
  const Case cases[] = {
      {"outside the picture", [](Button*, Node*) {}, {260, 300}},
      {"touch off", [](Button* b, Node*) { b->setTouchEnabled(false); }, {200, 300}},
      {"disabled", [](Button* b, Node*) { b->setEnabled(false); }, {200, 300}},
      {"hidden", [](Button* b, Node*) { b->setVisible(false); }, {200, 300}},
      {"hidden ancestor", [](Button*, Node* parent) { parent->setVisible(false); }, {200, 300}},
      {"scaled to nothing", [](Button* b, Node*) { b->setScale(0); }, {200, 300}},
      {"flattened ancestor", [](Button*, Node* parent) { parent->setScaleY(0); }, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Added before the holder, so the layer sits below the button and sees a touch on it only if
    // the button lets it through.
    CountingLayer below(scene);
    RefPtr<Node> holder = Node::create();
    scene->addChild(holder);
    Recorded r(holder);
    c.setup(r.button, holder);
    tap(c.at);
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(below.began, 1) << "a refused touch goes on to the listener below";
    holder->removeFromParent();
    below.layer->removeFromParent();
    step();
  }
}

TEST_F(ButtonTest, SwallowKeepsTouchesFromListenersBelow) {
  for (bool swallow : {true, false}) {
    SCOPED_TRACE(swallow ? "swallowing" : "not swallowing");
    CountingLayer below(scene);
    Recorded r(scene);
    r.button->setSwallowTouches(swallow);
    EXPECT_EQ(r.button->isSwallowTouches(), swallow);
    tap({200, 300});
    EXPECT_EQ(r.events, (std::vector<std::string>{"began", "ended"}));
    // began adds up over both taps: swallowing gives 0 after the first and 1 after the second, not
    // swallowing gives 1 and then 2.
    EXPECT_EQ(below.began, swallow ? 0 : 1);
    tap({600, 900});  // off the button: always reaches the layer
    EXPECT_EQ(below.began, swallow ? 1 : 2);
    r.button->removeFromParent();
    below.layer->removeFromParent();
    step();
  }
}

TEST_F(ButtonTest, SwallowsByDefault) {
  Recorded r(scene);
  EXPECT_TRUE(r.button->isSwallowTouches());
  EXPECT_TRUE(r.button->isTouchEnabled());
  EXPECT_EQ(r.button->getZoomScale(), 0.0f);
}

TEST_F(ButtonTest, PressZoomGrowsWhileHeldInsideOnly) {
  struct Case {
    float zoom;
    float whileHeld;
  };
  // The held scale is the button's own scale times 1 + zoom: 1.33 * 1.1 = 1.463. Starting from
  // 1.33 shows that letting go returns to the scale set by code and not to a fixed 1.
  for (Case c : {Case{0.0f, 1.33f}, Case{0.1f, 1.33f * 1.1f}}) {
    SCOPED_TRACE(c.zoom);
    Recorded r(scene);
    r.button->setScale(1.33f);
    r.button->setZoomScale(c.zoom);
    press({200, 300});
    EXPECT_FLOAT_EQ(r.button->getScaleX(), c.whileHeld);
    EXPECT_FLOAT_EQ(r.button->getScaleY(), c.whileHeld);
    moveTo({400, 300});  // off the button
    EXPECT_FLOAT_EQ(r.button->getScaleX(), 1.33f);
    moveTo({200, 300});
    EXPECT_FLOAT_EQ(r.button->getScaleX(), c.whileHeld);
    release({200, 300});
    EXPECT_FLOAT_EQ(r.button->getScaleX(), 1.33f);
    EXPECT_FLOAT_EQ(r.button->getScaleY(), 1.33f);
    r.button->removeFromParent();
    step();
  }
}

TEST_F(ButtonTest, ScaleRestoredBeforeTheEndedHandlerRuns) {
  Recorded r(scene);
  r.button->setZoomScale(0.2f);
  // Starts at 0 so that a missing ended event fails the check as well. A button still grown by the
  // zoom would give 1.2.
  float seen = 0;
  r.button->addTouchEventListener([&](Button* b, TouchEventType t) {
    if (t == TouchEventType::Ended) seen = b->getScaleX();
  });
  tap({200, 300});
  EXPECT_FLOAT_EQ(seen, 1.0f);
}

// The parent's uneven scale together with the button's own turn shears the button on screen, so a
// bounding box there would take in too much. Points are chosen in the button's space, 0 to 100 by
// 0 to 40, and mapped out for the tap.
TEST_F(ButtonTest, HitTestInOwnSpaceUnderScaledAndTurnedParents) {
  RefPtr<Node> parent = Node::create();
  parent->setPosition({400, 500});
  parent->setScale(2.0f, 0.5f);
  parent->setRotation(30);
  scene->addChild(parent);
  RefPtr<Button> b = Button::createWithTextures(solidTexture(100, 40, {0, 0, 255, 255}));
  b->setPosition({20, 30});
  b->setRotation(-75);
  parent->addChild(b);
  struct Case {
    Vec2 local;
    bool hit;
  };
  const Case cases[] = {
      {{5, 5}, true},     {{95, 35}, true},  {{50, 20}, true},  {{-5, 20}, false},
      {{105, 20}, false}, {{50, 45}, false}, {{50, -3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.local.x << "," << c.local.y);
    int ended = 0, any = 0;
    // The same button serves all rounds, so this relies on a new listener replacing the previous
    // one, whose references point at counters of a finished round.
    b->addTouchEventListener([&](Button*, TouchEventType t) {
      ++any;
      if (t == TouchEventType::Ended) ++ended;
    });
    tap(b->convertToWorldSpace(c.local));
    EXPECT_EQ(ended, c.hit ? 1 : 0);
    EXPECT_EQ(any, c.hit ? 2 : 0);
  }
}

TEST_F(ButtonTest, CodeSetContentSizeIsTheHitArea) {
  Recorded r(scene);
  r.button->setContentSize({300, 40});  // anchor stays at the centre: x from 50 to 350
  // x 330 lies outside the 100-wide picture (150 to 250) but inside the enlarged content size.
  tap({330, 300});
  EXPECT_EQ(r.events, (std::vector<std::string>{"began", "ended"}));
  r.events.clear();
  tap({200, 330});  // above the 40 units
  EXPECT_TRUE(r.events.empty());
}

TEST_F(ButtonTest, PicturesFromFilesAndTheirLooks) {
  writePicture("normal.png", 80, 30, {255, 0, 0, 255});
  writePicture("pressed.png", 80, 30, {0, 255, 0, 255});
  writePicture("off.png", 80, 30, {0, 0, 255, 255});
  writePicture("wide.png", 120, 50, {255, 255, 0, 255});
  RefPtr<Button> b = Button::create("normal.png", "pressed.png", "off.png");
  b->setPosition({384, 512});
  scene->addChild(b);
  EXPECT_EQ(b->getContentSize(), Size(80, 30));
  EXPECT_EQ(b->describe(), "pic=\"normal.png\"");
  // Renders anew on each call, so the colour proves that the picture named by describe() is the
  // one drawn at that moment.
  auto colourAtCentre = [&] {
    auto f = render();
    const uint8_t* p = pixelAt(f, {384, 512});
    return Color4B(p[0], p[1], p[2], p[3]);
  };
  EXPECT_EQ(colourAtCentre(), Color4B(255, 0, 0, 255));
  press({384, 512});
  EXPECT_EQ(b->describe(), "pic=\"pressed.png\"");
  EXPECT_EQ(colourAtCentre(), Color4B(0, 255, 0, 255));
  release({384, 512});
  b->setEnabled(false);
  EXPECT_EQ(b->describe(), "pic=\"off.png\"");
  EXPECT_EQ(colourAtCentre(), Color4B(0, 0, 255, 255));
  b->setEnabled(true);
  b->loadTextureNormal("wide.png");
  EXPECT_EQ(b->getContentSize(), Size(120, 50));
  EXPECT_EQ(b->describe(), "pic=\"wide.png\"");
  EXPECT_EQ(colourAtCentre(), Color4B(255, 255, 0, 255));
}

TEST_F(ButtonTest, WithoutPressedPictureShowsNormalWhilePressed) {
  writePicture("only.png", 50, 50, {9, 9, 9, 255});
  RefPtr<Button> b = Button::create("only.png");
  b->setPosition({100, 100});
  scene->addChild(b);
  press({100, 100});
  EXPECT_EQ(b->describe(), "pic=\"only.png\"");
  EXPECT_TRUE(b->isHighlighted());
  release({100, 100});
  EXPECT_FALSE(b->isHighlighted());
}

TEST_F(ButtonTest, MissingPictureGivesPlaceholderAndStillWorks) {
  RefPtr<Button> b = Button::create("no-such-picture.png");
  b->setPosition({100, 100});
  scene->addChild(b);
  EXPECT_EQ(b->getContentSize(), Size(kPlaceholderSize, kPlaceholderSize));
  int ended = 0;
  b->addTouchEventListener([&](Button*, TouchEventType t) { ended += t == TouchEventType::Ended; });
  tap({100, 100});
  EXPECT_EQ(ended, 1);
}

TEST_F(ButtonTest, DisablingDuringThePressCancels) {
  Recorded r(scene);
  r.button->setZoomScale(0.5f);
  press({200, 300});
  r.button->setTouchEnabled(false);
  // Checked before the release: switching touch off must end the press at once and bring the scale
  // back from 1.5 to 1. The later release then adds no event.
  EXPECT_FLOAT_EQ(r.button->getScaleX(), 1.0f);
  release({200, 300});
  EXPECT_EQ(r.events, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(ButtonTest, HandlerMayRemoveTheButtonAndItsParent) {
  RefPtr<Node> holder = Node::create();
  scene->addChild(holder);
  Button* b = nullptr;
  {
    RefPtr<Button> made = Button::createWithTextures(solidTexture(60, 60, {1, 2, 3, 255}));
    // A raw pointer, good only while the tree holds the button, so b must not be used after the
    // press below.
    b = made.get();
    holder->addChild(b);  // from here on only the tree holds it
  }
  b->setPosition({300, 300});
  int calls = 0;
  b->addTouchEventListener([&](Button* self, TouchEventType t) {
    ++calls;
    if (t == TouchEventType::Began) self->getParent()->removeFromParent();
  });
  // Drops the test's last reference, so the removal inside the began handler can destroy holder
  // and button while that event is still being delivered.
  holder = nullptr;
  press({300, 300});
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  release({300, 300});  // the button is gone: nothing more arrives
  EXPECT_EQ(calls, 1);
}

TEST_F(ButtonTest, SecondFingerOnAHeldButtonIsIgnored) {
  Recorded r(scene);
  // The last argument tells the fingers apart. Finger 2 comes and goes while finger 1 holds the
  // button, and its release must not end the press.
  press({200, 300}, 1);
  press({210, 300}, 2);
  release({210, 300}, 2);
  release({200, 300}, 1);
  EXPECT_EQ(r.events, (std::vector<std::string>{"began", "ended"}));
}

}  // namespace
