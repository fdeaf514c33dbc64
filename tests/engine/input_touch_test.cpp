// Touch and key dispatch: topmost first, claiming, swallowing, enabled flags, scene membership.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/input/listeners.h"
#include "engine/loop/game_loop.h"

namespace engine {
namespace {

// A node with a listener that writes what it gets into a shared log.
struct NodeDesc {
  // Doubles as the key in the fixture's node map and as the prefix of the node's log entries, so
  // names must differ within one tree.
  const char* name;
  const char* parent = nullptr;  // nullptr = under the scene
  int z = 0;
  float globalZ = 0;
  bool claims = false;
  // Takes effect only together with a claim: a swallowing listener that returns false from began
  // stops nothing.
  bool swallows = false;
  bool enabled = true;
};

// Fixture with a running, empty scene. Tests hang nodes under it, attach logging listeners, send
// touches in design units and compare the log, a single string of "name:event" entries parted by
// spaces, so both the receivers and their order are checked at once.
class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loop.reset();
    random().seed(1);
    auto s = Scene::create();
    // A plain pointer: the RefPtr ends with SetUp, and the loop running the scene is what keeps it
    // alive for the test.
    scene = s.get();
    nodes["scene"] = scene;
    loop.runWithScene(s);
    loop.step();
  }
  void TearDown() override { loop.reset(); }

  // Attaches a touch listener to a node. Its began callback returns the claims flag, which decides
  // whether moved, ended and cancelled follow. The listener is returned so that a test can switch
  // it off and on later.
  RefPtr<TouchListener> listen(Node* node, const std::string& name, bool claims = false,
                               bool swallows = false) {
    auto l = TouchListener::create();
    // The name and flag are captured by value because the callback runs long after listen has
    // returned.
    l->onTouchBegan = [this, name, claims](Touch* t) {
      note(name + ":began", t);
      return claims;
    };
    l->onTouchMoved = [this, name](Touch* t) { note(name + ":moved", t); };
    l->onTouchEnded = [this, name](Touch* t) { note(name + ":ended", t); };
    l->onTouchCancelled = [this, name](Touch* t) { note(name + ":cancelled", t); };
    l->setSwallowTouches(swallows);
    loop.dispatcher().addListenerWithSceneGraphPriority(l, node);
    return l;
  }
  // Adds the nodes in list order, which is also the sibling order. A parent must come before its
  // children, since its name is looked up in the map; a name not yet there would yield a null
  // pointer.
  void build(const std::vector<NodeDesc>& descs) {
    for (const auto& s : descs) {
      auto n = Node::create();
      n->setGlobalZOrder(s.globalZ);
      nodes[s.parent ? s.parent : "scene"]->addChild(n, s.z);
      // Only borrowed: the parent holds the node. Entries go stale once the scene's children are
      // removed, until a later build puts a new node under the same name.
      nodes[s.name] = n.get();
      listen(n, s.name, s.claims, s.swallows)->setEnabled(s.enabled);
    }
  }
  void note(const std::string& what, Touch*) { log += (log.empty() ? "" : " ") + what; }
  // Injection takes window pixels, so the design point is converted first. The step that follows
  // delivers the touch, so the log is up to date when this returns.
  void send(TouchPhase phase, Vec2 design, int id = 1) {
    loop.injectTouch(phase, id, loop.designToPixels(design));
    loop.step();
  }
  // One whole touch by finger 1, leaving no finger down for the next one.
  void gesture() {
    send(TouchPhase::Began, {10, 10});
    send(TouchPhase::Moved, {20, 20});
    send(TouchPhase::Ended, {30, 30});
  }

  GameLoop& loop = GameLoop::get();
  Scene* scene = nullptr;
  std::map<std::string, Node*> nodes;
  std::string log;
};

TEST_F(TouchTest, ListenersGetTouchesTopmostFirst) {
  struct Case {
    const char* what;
    // Worked example: p has z 0 and q has z -5, so q lies under p. Within p, over (1) is above it
    // and under (-1) below it, but both stay above q. From the top that reads over, p, under, q.
    std::vector<NodeDesc> tree;
    const char* order;
  } cases[] = {
      {"later siblings are on top", {{"a"}, {"b"}, {"c"}}, "c b a"},
      {"higher z is on top", {{"a", nullptr, 2}, {"b", nullptr, 1}, {"c"}}, "a b c"},
      {"children over their parent, negative z under it",
       {{"p"}, {"over", "p", 1}, {"under", "p", -1}, {"q", nullptr, -5}},
       "over p under q"},
      {"a later sibling covers an earlier one's children",
       {{"p"}, {"p1", "p", 100}, {"q"}},
       "q p1 p"},
      {"global z above 0 is over everything", {{"a", nullptr, 0, 1}, {"b", nullptr, 50}}, "a b"},
      {"global z reaches into subtrees",
       {{"p"}, {"deep", "p", 0, 2}, {"q", nullptr, 10}, {"top", nullptr, 0, 1}},
       "deep top q p"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases share one scene, so the earlier tree goes before the next is built, and the log is
    // emptied after the step.
    scene->removeAllChildren();
    loop.step();
    log.clear();
    build(c.tree);
    send(TouchPhase::Began, {10, 10});
    // Expands the short form: "c b a" becomes "c:began b:began a:began".
    std::istringstream names(c.order);
    std::string expected, name;
    while (names >> name) expected += (expected.empty() ? "" : " ") + name + ":began";
    EXPECT_EQ(log, expected);
    // Lifts the finger, since a second began for a finger still down would be taken as cancelling
    // the old touch.
    send(TouchPhase::Ended, {10, 10});
  }
}

TEST_F(TouchTest, ListenersOfOneNodeGoInTheOrderTheyWereAdded) {
  auto n = Node::create();
  scene->addChild(n);
  listen(n, "first");
  listen(n, "second");
  send(TouchPhase::Began, {1, 1});
  EXPECT_EQ(log, "first:began second:began");
}

// Each tree gets one whole gesture. With a claiming, swallowing top over a claiming low, low never
// hears began and so has no claim, which keeps moved and ended from it as well.
TEST_F(TouchTest, ClaimingSwallowingAndEnabledDecideWhoGetsWhat) {
  struct Case {
    const char* what;
    std::vector<NodeDesc> tree;  // later = on top
    const char* log;
  } cases[] = {
      {"nobody claims: only began", {{"low"}, {"top"}}, "top:began low:began"},
      {"a claim without swallowing lets the touch go on",
       {{"low", nullptr, 0, 0, true}, {"top", nullptr, 0, 0, true}},
       "top:began low:began top:moved low:moved top:ended low:ended"},
      {"a swallowing claim stops it",
       {{"low", nullptr, 0, 0, true}, {"top", nullptr, 0, 0, true, true}},
       "top:began top:moved top:ended"},
      {"swallowing without claiming stops nothing",
       {{"low", nullptr, 0, 0, true}, {"top", nullptr, 0, 0, false, true}},
       "top:began low:began low:moved low:ended"},
      {"only claimers hear the rest",
       {{"low", nullptr, 0, 0, true}, {"mid"}, {"top", nullptr, 0, 0, true}},
       "top:began mid:began low:began top:moved low:moved top:ended low:ended"},
      {"a disabled listener gets nothing and swallows nothing",
       {{"low", nullptr, 0, 0, true}, {"top", nullptr, 0, 0, true, true, false}},
       "low:began low:moved low:ended"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    scene->removeAllChildren();
    loop.step();
    log.clear();
    build(c.tree);
    gesture();
    EXPECT_EQ(log, c.log);
  }
}

TEST_F(TouchTest, ListenersOutsideTheRunningSceneGetNothing) {
  auto detached = Node::create();
  listen(detached, "detached", true);
  auto otherScene = Scene::create();
  auto inOther = Node::create();
  otherScene->addChild(inOther);
  // These listeners claim, so a touch that did reach one would show up as three entries rather
  // than one.
  listen(inOther, "other scene", true);
  auto removed = Node::create();
  scene->addChild(removed);
  listen(removed, "removed", true);
  // False asks for no cleanup, so the listener stays attached to the node while it is out of the
  // scene; the second gesture depends on that. The local pointer keeps the node alive meanwhile.
  scene->removeChild(removed, false);
  gesture();
  EXPECT_EQ(log, "");
  // Put back, the same listener works again.
  scene->addChild(removed);
  gesture();
  EXPECT_EQ(log, "removed:began removed:moved removed:ended");
}

// The first touch logs only its began: moved and ended pass while the listener is off, and no
// cancelled is sent. The later gesture then runs in full.
TEST_F(TouchTest, AListenerDisabledDuringATouchHearsNoMore) {
  auto n = Node::create();
  scene->addChild(n);
  auto l = listen(n, "n", true);
  send(TouchPhase::Began, {1, 1});
  l->setEnabled(false);
  send(TouchPhase::Moved, {2, 2});
  send(TouchPhase::Ended, {3, 3});
  l->setEnabled(true);
  gesture();
  EXPECT_EQ(log, "n:began n:began n:moved n:ended");
}

TEST_F(TouchTest, ATouchCarriesItsStartPreviousAndCurrentPoints) {
  auto n = Node::create();
  scene->addChild(n);
  // Holds copies, taken at each event, so that later movement of the same touch cannot alter what
  // was recorded.
  std::vector<Touch> seen;
  auto l = TouchListener::create();
  l->onTouchBegan = [&](Touch* t) {
    seen.push_back(*t);
    // Without this claim the moved and ended events would not arrive and only one touch would be
    // recorded.
    return true;
  };
  l->onTouchMoved = [&](Touch* t) { seen.push_back(*t); };
  l->onTouchEnded = [&](Touch* t) { seen.push_back(*t); };
  loop.dispatcher().addListenerWithSceneGraphPriority(l, n);
  send(TouchPhase::Began, {100, 200});
  send(TouchPhase::Moved, {110, 190});
  send(TouchPhase::Moved, {130, 170});
  send(TouchPhase::Ended, {140, 160});
  ASSERT_EQ(seen.size(), 4u);
  struct Expect {
    Vec2 location, previous;
  } expect[] = {{{100, 200}, {100, 200}},
                {{110, 190}, {100, 200}},
                {{130, 170}, {110, 190}},
                {{140, 160}, {130, 170}}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(seen[i].getLocation().x, expect[i].location.x, 1e-3);
    EXPECT_NEAR(seen[i].getLocation().y, expect[i].location.y, 1e-3);
    EXPECT_NEAR(seen[i].getPreviousLocation().x, expect[i].previous.x, 1e-3);
    EXPECT_NEAR(seen[i].getPreviousLocation().y, expect[i].previous.y, 1e-3);
    EXPECT_NEAR(seen[i].getStartLocation().x, 100, 1e-3);
    EXPECT_NEAR(seen[i].getStartLocation().y, 200, 1e-3);
  }
  // Delta is current less previous: 130 - 110 = 20, and 170 - 190 = -20.
  EXPECT_NEAR(seen[2].getDelta().x, 20, 1e-3);
  EXPECT_NEAR(seen[2].getDelta().y, -20, 1e-3);
}

// Cancelling finger 2 must leave finger 1's claim alone, so its ended still arrives. The entries
// carry no finger number; their order tells the two apart.
TEST_F(TouchTest, FingersAreTrackedApartAndCancelEndsAClaim) {
  auto n = Node::create();
  scene->addChild(n);
  listen(n, "n", true);
  send(TouchPhase::Began, {1, 1}, 1);
  send(TouchPhase::Began, {2, 2}, 2);
  send(TouchPhase::Cancelled, {2, 2}, 2);
  send(TouchPhase::Moved, {2, 2}, 2);  // finished: nobody hears it
  send(TouchPhase::Ended, {1, 1}, 1);
  send(TouchPhase::Moved, {1, 1}, 7);  // never began
  EXPECT_EQ(log, "n:began n:began n:cancelled n:ended");
}

// The cancel for the old touch comes before the new began, so a listener is never left holding two
// touches for one finger.
TEST_F(TouchTest, ABeganForAFingerStillDownCancelsItsOldTouch) {
  auto n = Node::create();
  scene->addChild(n);
  listen(n, "n", true);
  send(TouchPhase::Began, {1, 1});
  send(TouchPhase::Began, {5, 5});
  send(TouchPhase::Ended, {5, 5});
  EXPECT_EQ(log, "n:began n:cancelled n:began n:ended");
}

TEST_F(TouchTest, KeysReachEnabledListenersInTheRunningScene) {
  std::vector<std::string> keys;
  auto add = [&](Node* node, const std::string& name) {
    auto l = KeyListener::create();
    // The list outlives the callbacks and is captured by reference; the name is a parameter of add
    // and must be copied.
    l->onKeyPressed = [&keys, name](KeyCode k) {
      keys.push_back(name + " down " + std::to_string(static_cast<int>(k)));
    };
    l->onKeyReleased = [&keys, name](KeyCode k) {
      keys.push_back(name + " up " + std::to_string(static_cast<int>(k)));
    };
    loop.dispatcher().addListenerWithSceneGraphPriority(l, node);
    return l;
  };
  auto in = Node::create();
  scene->addChild(in);
  add(in, "in");
  auto off = Node::create();
  scene->addChild(off);
  add(off, "off")->setEnabled(false);
  auto detached = Node::create();
  add(detached, "detached");
  // All three keys wait for a single step and come out in the order they went in. Enter is
  // released without a press, and that release is still reported.
  loop.injectKey(true, KeyCode::Back);
  loop.injectKey(false, KeyCode::Back);
  loop.injectKey(false, KeyCode::Enter);
  loop.step();
  const std::string back = std::to_string(static_cast<int>(KeyCode::Back));
  const std::string enter = std::to_string(static_cast<int>(KeyCode::Enter));
  EXPECT_EQ(keys, (std::vector<std::string>{"in down " + back, "in up " + back, "in up " + enter}));
}

TEST_F(TouchTest, InputWithoutARunningSceneIsDropped) {
  loop.reset();
  loop.injectTouch(TouchPhase::Began, 1, {1, 1});
  loop.injectKey(true, KeyCode::Back);
  // This step must discard the waiting input. Were it kept, the scene started below would receive
  // it, and its claiming listener would log it.
  loop.step();
  auto s = Scene::create();
  listen(s, "late", true);
  loop.runWithScene(s);
  loop.step();
  EXPECT_EQ(log, "");
}

}  // namespace
}  // namespace engine
