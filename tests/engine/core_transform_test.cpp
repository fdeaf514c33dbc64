// Node transforms, space conversions and bounding boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"

namespace engine {
namespace {

// Room for float rounding in the sines, cosines and products behind the checked coordinates.
constexpr float kTol = 1e-3f;

// Compares the lower left corner and the size. A failure is reported at the lines in here, so
// looping callers add a trace that names their case.
void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.minX(), x, kTol);
  EXPECT_NEAR(r.minY(), y, kTol);
  EXPECT_NEAR(r.size.width, w, kTol);
  EXPECT_NEAR(r.size.height, h, kTol);
}

void expectPoint(Vec2 p, float x, float y) {
  EXPECT_NEAR(p.x, x, kTol);
  EXPECT_NEAR(p.y, y, kTol);
}

// No scene is run here, as transforms are computed from the nodes alone. The resets keep a design
// resolution set by one test from sizing the layers of the next.
class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameLoop::get().reset();
    random().seed(1);
  }
  void TearDown() override { GameLoop::get().reset(); }
};

struct BoxCase {
  const char* what;
  Vec2 anchor;
  Size size;
  // Rotation and skew are in degrees, and a positive rotation is clockwise.
  float scaleX, scaleY, rotation, skewX, skewY;
  Rect box;  // expected, with the node at (100, 100)
};

TEST_F(TransformTest, BoundingBoxUnderAnchorScaleRotationAndSkew) {
  // The width and height of a 20 by 20 square turned by 45 degrees, about 28.28. Centred on 100,
  // its box starts at about 85.86.
  const float diag = 20 * std::sqrt(2.0f);
  // The anchor point stays at (100, 100) while the rest scales, skews and turns around it.
  // Centred, a 40 by 20 node starts at 100 - 20 = 80 and 100 - 10 = 90. "Turned and scaled"
  // stretches the width to 80 first and then turns, which gives 20 by 80 from (90, 60). A skew of
  // 45 degrees shifts by the full length of the other side: skew x moves the top edge 20 right, so
  // the width is 60, and skew y lifts the right side by 40, so the height is 60.
  const BoxCase cases[] = {
      {"centre anchor", {0.5f, 0.5f}, {40, 20}, 1, 1, 0, 0, 0, {80, 90, 40, 20}},
      {"corner anchor", {0, 0}, {40, 20}, 1, 1, 0, 0, 0, {100, 100, 40, 20}},
      {"top-right anchor", {1, 1}, {40, 20}, 1, 1, 0, 0, 0, {60, 80, 40, 20}},
      {"scale about the anchor", {0.5f, 0.5f}, {40, 20}, 2, 2, 0, 0, 0, {60, 80, 80, 40}},
      {"scale about a corner", {0, 0}, {40, 20}, 2, 0.5f, 0, 0, 0, {100, 100, 80, 10}},
      {"mirrored keeps the box", {0.5f, 0.5f}, {40, 20}, -1, 1, 0, 0, 0, {80, 90, 40, 20}},
      {"mirrored about a corner", {0, 0}, {40, 20}, -1, 1, 0, 0, 0, {60, 100, 40, 20}},
      {"quarter turn about the centre", {0.5f, 0.5f}, {40, 20}, 1, 1, 90, 0, 0, {90, 80, 20, 40}},
      // Clockwise: the right edge swings down below the anchor.
      {"quarter turn about a corner", {0, 0}, {40, 20}, 1, 1, 90, 0, 0, {100, 60, 20, 40}},
      {"quarter turn back about a corner", {0, 0}, {40, 20}, 1, 1, -90, 0, 0, {80, 100, 20, 40}},
      {"eighth turn",
       {0.5f, 0.5f},
       {20, 20},
       1,
       1,
       45,
       0,
       0,
       {100 - diag / 2, 100 - diag / 2, diag, diag}},
      {"turned and scaled", {0.5f, 0.5f}, {40, 20}, 2, 1, 90, 0, 0, {90, 60, 20, 80}},
      {"skew x leans the top right", {0, 0}, {40, 20}, 1, 1, 0, 45, 0, {100, 100, 60, 20}},
      {"skew y lifts the right side", {0, 0}, {40, 20}, 1, 1, 0, 0, 45, {100, 100, 40, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto n = Node::create();
    n->setContentSize(c.size);
    n->setAnchorPoint(c.anchor);
    n->setPosition(100, 100);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    n->setSkewX(c.skewX);
    n->setSkewY(c.skewY);
    expectRect(n->getBoundingBox(), c.box.minX(), c.box.minY(), c.box.size.width,
               c.box.size.height);
  }
}

TEST_F(TransformTest, PositiveRotationTurnsClockwiseOnScreen) {
  struct Case {
    // With y pointing up, a clockwise turn by d takes (x, y) to (x cos d + y sin d, y cos d - x
    // sin d). For 30 degrees, (10, 0) becomes about (8.66, -5).
    float degrees;
    Vec2 local, world;
  } cases[] = {
      {90, {10, 0}, {0, -10}},  // east turns to south
      {90, {0, 10}, {10, 0}},   // north turns to east
      {-90, {10, 0}, {0, 10}},  // and back the other way
      {180, {10, 5}, {-10, -5}}, {30, {10, 0}, {10 * std::cos(0.5236f), -10 * std::sin(0.5236f)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    // Without a parent, size or position the node turns about the origin, so world space shows the
    // rotation alone.
    auto n = Node::create();
    n->setRotation(c.degrees);
    expectPoint(n->convertToWorldSpace(c.local), c.world.x, c.world.y);
    expectPoint(n->convertToNodeSpace(c.world), c.local.x, c.local.y);
  }
}

TEST_F(TransformTest, NestedNodesComposeAndConvertBothWays) {
  auto root = Node::create();
  auto parent = Node::create();
  parent->setContentSize({100, 100});
  parent->setAnchorPoint({0.5f, 0.5f});
  parent->setPosition(300, 400);
  // Together with the quarter turn below, an offset (dx, dy) from the parent's centre becomes (2
  // dy, -2 dx) in the world. The child's corner is offset by (12.5, 2.5), which becomes (5, -25)
  // and so lands on (305, 375).
  parent->setScale(2);
  parent->setRotation(90);
  root->addChild(parent);
  auto child = Node::create();
  child->setContentSize({10, 10});
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(60, 50);  // 10 right of the parent's centre
  // Halves the child about its centre, so in the parent's space it covers 5 by 5 around (60, 50),
  // starting at (57.5, 47.5).
  child->setScale(0.5f);
  parent->addChild(child);

  // The parent's centre sits at its position; "10 right" becomes 20 down after the
  // doubling and the clockwise quarter turn.
  expectPoint(parent->convertToWorldSpace({50, 50}), 300, 400);
  expectPoint(child->convertToWorldSpace({5, 5}), 300, 380);
  // A corner of the child: 2.5 right and 2.5 up of its centre in parent units.
  expectPoint(child->convertToWorldSpace({10, 10}), 305, 375);
  // Going to node space and back must return the same point, also for points far outside the
  // child, which checks the inverse through both levels.
  for (Vec2 p : {Vec2{0, 0}, Vec2{123, -45}, Vec2{300, 380}}) {
    Vec2 back = child->convertToWorldSpace(child->convertToNodeSpace(p));
    expectPoint(back, p.x, p.y);
  }
  // The box is in the parent's space and ignores the parent's own transform.
  expectRect(child->getBoundingBox(), 57.5f, 47.5f, 5, 5);
}

// A layer's position places its lower left corner, while scale and rotation pivot on its centre.
// So (0, 0) fills the design area, and scaling leaves equal margins on both sides: 768 * 15/16 =
// 720 leaves 24 left and right, and 1024 * 0.75 = 768 leaves 128 above and below. Turned, the box
// is 1024 wide and starts at 384 - 512 = -128.
TEST_F(TransformTest, LayersArePlacedByTheirCornerAndTurnAboutTheirCentre) {
  // Set before the layers are created, since they are expected to take their content size from it.
  GameLoop::get().setDesignResolutionSize(768, 1024);
  struct Case {
    const char* what;
    Vec2 position;
    float sx, sy, rotation;
    Rect box;
    Vec2 centreInWorld;
  } cases[] = {
      {"at rest", {0, 0}, 1, 1, 0, {0, 0, 768, 1024}, {384, 512}},
      {"moved", {10, -20}, 1, 1, 0, {10, -20, 768, 1024}, {394, 492}},
      {"narrowed like a wide screen", {0, 0}, 15.0f / 16, 1, 0, {24, 0, 720, 1024}, {384, 512}},
      {"squashed like a tall screen", {0, 0}, 1, 0.75f, 0, {0, 128, 768, 768}, {384, 512}},
      {"turned", {0, 0}, 1, 1, 90, {-128, 128, 1024, 768}, {384, 512}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Layers and scenes must follow the same placement rules, so each row runs on one of each
    // through the common base.
    for (RefPtr<Node> n : {RefPtr<Node>(Layer::create()), RefPtr<Node>(Scene::create())}) {
      EXPECT_EQ(n->getContentSize(), Size(768, 1024));
      n->setPosition(c.position);
      n->setScale(c.sx, c.sy);
      n->setRotation(c.rotation);
      expectRect(n->getBoundingBox(), c.box.minX(), c.box.minY(), c.box.size.width,
                 c.box.size.height);
      // Only the position moves the centre: (10, -20) takes it from (384, 512) to (394, 492),
      // whatever the scale or rotation.
      expectPoint(n->convertToWorldSpace({384, 512}), c.centreInWorld.x, c.centreInWorld.y);
    }
  }
}

TEST_F(TransformTest, ScaledLayerMapsItsVisibleEdgesToTheScreenEdges) {
  // A 9:16 screen: the layer is squashed to 3/4 about its centre, so layer y = -iDiffY and
  // 1024 + iDiffY land on the bottom and top of the design area.
  GameLoop::get().setDesignResolutionSize(768, 1024);
  auto layer = Layer::create();
  layer->setScale(1, 0.75f);
  // Half the extra height per side, about 170.67. Layer y = -170.67 is 682.67 below the centre,
  // and three quarters of that is 512, which is exactly the bottom edge.
  const float diffY = 512.0f / 3;
  expectPoint(layer->convertToWorldSpace({0, -diffY}), 0, 0);
  expectPoint(layer->convertToWorldSpace({768, 1024 + diffY}), 768, 1024);
}

// A node flattened to a line or a point must give a box without area, even when the line is
// slanted. A 50 long line turned by 45 degrees spans about 35 by 35, and a node with both skews at
// 45 degrees folds onto a diagonal, so taking the extents of the corners alone would yield a box
// that can be hit.
TEST_F(TransformTest, BoxesWithoutAreaContainNothing) {
  struct Case {
    const char* what;
    Size size;
    float sx, sy, rotation, skewX, skewY;
  } cases[] = {
      {"no width", {0, 50}, 1, 1, 0, 0, 0},
      {"no height", {50, 0}, 1, 1, 0, 0, 0},
      {"no width, turned", {0, 50}, 1, 1, 45, 0, 0},
      {"zero scale x, turned", {50, 50}, 0, 1, 30, 0, 0},
      {"zero scale y", {50, 50}, 1, 0, 0, 0, 0},
      {"zero scale", {50, 50}, 0, 0, 0, 0, 0},
      {"folded by skew", {50, 50}, 1, 1, 0, 45, 45},
      {"folded by skew, turned", {50, 50}, 1, 1, 60, 45, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto n = Node::create();
    n->setContentSize(c.size);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 200);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rotation);
    n->setSkewX(c.skewX);
    n->setSkewY(c.skewY);
    Rect box = n->getBoundingBox();
    EXPECT_TRUE(box.size.width <= 0 || box.size.height <= 0);
    // The node's position, the middle of the box and its origin are the likeliest points to count
    // as inside by mistake, because edges normally belong to a rectangle.
    for (Vec2 p : {Vec2{200, 200}, Vec2{box.midX(), box.midY()}, box.origin})
      EXPECT_FALSE(box.containsPoint(p));
    // Asked from both sides, as the empty box may be either the receiver or the argument.
    EXPECT_FALSE(box.intersectsRect({0, 0, 1000, 1000}));
    EXPECT_FALSE(Rect(0, 0, 1000, 1000).intersectsRect(box));
  }
  // A small but real scale keeps a real box.
  auto tiny = Node::create();
  // Scaled by 0.001 the box is still 0.1 by 0.1. The product of the two scales is only 0.000001,
  // so a test for flattened nodes must not treat values that small as zero.
  tiny->setContentSize({100, 100});
  tiny->setScale(0.001f);
  EXPECT_TRUE(tiny->getBoundingBox().containsPoint({0.05f, 0.05f}));
}

TEST_F(TransformTest, RectangleEdgesCountAsInside) {
  // Spans x from 10 to 40 and y from 20 to 60, with all four edges belonging to it.
  const Rect r(10, 20, 30, 40);
  struct Case {
    Vec2 p;
    bool inside;
  } cases[] = {{{10, 20}, true},     {{40, 60}, true},      {{25, 40}, true},
               {{9.99f, 30}, false}, {{25, 60.01f}, false}, {{41, 61}, false}};
  for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_TRUE(r.intersectsRect({40, 60, 5, 5}));  // touching corners meet
  // A gap along one axis is enough to separate them, although they still touch in y.
  EXPECT_FALSE(r.intersectsRect({40.5f, 60, 5, 5}));
}

TEST_F(TransformTest, HiddenNodeKeepsItsBox) {
  auto n = Node::create();
  n->setContentSize({40, 20});
  n->setPosition(5, 5);
  Rect before = n->getBoundingBox();
  // Hiding must not empty or change the box, so code that asks for it gets the same answer for
  // hidden nodes.
  n->setVisible(false);
  EXPECT_EQ(n->getBoundingBox(), before);
}

TEST_F(TransformTest, ChildrenAreFoundByTagAndName) {
  auto parent = Node::create();
  auto a = Node::create();
  auto b = Node::create();
  a->setName("a");
  b->setName("b");
  // The third argument is the tag that getChildByTag looks for. Lookups for a tag or name that no
  // child has return null.
  parent->addChild(a, 0, 7);
  parent->addChild(b, -1, 8);
  EXPECT_EQ(parent->getChildByTag(7), a.get());
  EXPECT_EQ(parent->getChildByTag(8), b.get());
  EXPECT_EQ(parent->getChildByTag(9), nullptr);
  EXPECT_EQ(parent->getChildByName("b"), b.get());
  EXPECT_EQ(parent->getChildByName("c"), nullptr);
  EXPECT_EQ(b->getParent(), parent.get());
}

TEST_F(TransformTest, ANodeCannotGoUnderItselfOrTwoParents) {
  auto a = Node::create();
  auto b = Node::create();
  auto other = Node::create();
  // The only link that is accepted. The three calls after it must be refused without changing
  // either node, since a cycle would leave no root at the top of the parent chain.
  a->addChild(b);
  a->addChild(a);      // itself
  b->addChild(a);      // its own ancestor
  other->addChild(b);  // already has a parent
  EXPECT_EQ(a->getChildrenCount(), 1u);
  EXPECT_EQ(b->getChildrenCount(), 0u);
  EXPECT_EQ(other->getChildrenCount(), 0u);
  // The refused second parent must not have taken `b` away from its first one.
  EXPECT_EQ(b->getParent(), a.get());
  EXPECT_EQ(a->getParent(), nullptr);
}

}  // namespace
}  // namespace engine
