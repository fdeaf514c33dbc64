// Drawing order: local z, order of arrival, global z over the whole scene, hidden subtrees.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"

namespace engine {
namespace {

// One node of a test tree, added in table order under an earlier node.
struct NodeDesc {
  // Also the key in Tree::byName, so names must differ within one table, and "r" is taken by the
  // root.
  const char* name;
  // Must name an earlier row, since the parent is looked up while the tree is being built.
  const char* parent;  // nullptr = under the root "r"
  int z = 0;
  // At 0 a node follows its place in the tree, or the global z of the ancestor it hangs under.
  float globalZ = 0;
  bool visible = true;
};

// The root owns the nodes through the child lists; the map holds plain pointers, valid as long as
// a node stays in the tree.
struct Tree {
  RefPtr<Node> root = Node::create();
  // Reads root, so it has to be declared after it: members are initialized in the order of their
  // declaration.
  std::map<std::string, Node*> byName{{"r", root.get()}};

  explicit Tree(const std::vector<NodeDesc>& descs) {
    root->setName("r");
    for (const auto& s : descs) {
      auto n = Node::create();
      n->setName(s.name);
      n->setGlobalZOrder(s.globalZ);
      n->setVisible(s.visible);
      // After this the parent keeps the node alive, not the local n. Row order is thus the order
      // of arrival among equal z.
      byName[s.parent ? s.parent : "r"]->addChild(n, s.z);
      byName[s.name] = n.get();
    }
  }
  // Joins the names in drawing order with single spaces, such as "r a b", so that a whole order
  // compares as one string.
  std::string order(bool includeHidden = false) {
    std::vector<Node*> out;
    root->collectDrawOrder(out, includeHidden);
    std::string s;
    for (Node* n : out) s += (s.empty() ? "" : " ") + n->getName();
    return s;
  }
};

class DrawOrderTest : public ::testing::Test {
 protected:
  // The loop and the random generator are shared by the whole program; both are put into a known
  // state so that no test depends on the ones before it.
  void SetUp() override {
    GameLoop::get().reset();
    random().seed(1);
  }
  void TearDown() override { GameLoop::get().reset(); }
};

// The table pins two rules. Within the tree, children below z 0 come before their parent and the
// others after it, by z and then arrival. Global z then sorts the whole scene, keeping tree order
// among equals: with deep at 3 and top at 2, "r p deep q top" becomes "r p q top deep".
TEST_F(DrawOrderTest, OrderFollowsZArrivalAndGlobalZ) {
  struct Case {
    const char* what;
    std::vector<NodeDesc> tree;
    const char* order;
  } cases[] = {
      {"equal z in the order of adding",
       {{"a", nullptr}, {"b", nullptr}, {"c", nullptr}},
       "r a b c"},
      {"rising z", {{"a", nullptr, 2}, {"b", nullptr, 1}, {"c", nullptr, 0}}, "r c b a"},
      {"negative z before the parent",
       {{"a", nullptr, 1}, {"b", nullptr, -1}, {"c", nullptr, -2}, {"d", nullptr, 0}},
       "c b r d a"},
      {"negative z inside a subtree",
       {{"p", nullptr}, {"p1", "p", -1}, {"p2", "p", 0}, {"q", nullptr}},
       "r p1 p p2 q"},
      {"a subtree stays together under its parent's z",
       {{"p", nullptr, 5}, {"p1", "p", -10}, {"q", nullptr, 1}, {"q1", "q", 100}},
       "r q q1 p1 p"},
      {"global z above 0 comes after everything",
       {{"a", nullptr, 0, 1}, {"b", nullptr, 10}, {"b1", "b", 10}},
       "r b b1 a"},
      {"global z applies to the subtree",
       {{"a", nullptr, 0, 1}, {"a1", "a"}, {"a0", "a", -1}, {"b", nullptr, 10}},
       "r b a0 a a1"},
      {"deep global z rises over later siblings",
       {{"p", nullptr}, {"deep", "p", 0, 3}, {"q", nullptr}, {"top", nullptr, 0, 2}},
       "r p q top deep"},
      {"equal global z keeps the tree order",
       {{"a", nullptr, 2, 1}, {"b", nullptr, 1, 1}, {"c", nullptr}},
       "r c b a"},
      {"negative global z goes under everything",
       {{"a", nullptr}, {"b", nullptr, 0, -1}, {"b1", "b"}},
       "b b1 r a"},
      {"hidden subtrees are left out",
       {{"a", nullptr, 0, 0, false}, {"a1", "a"}, {"b", nullptr}, {"b1", "b", 0, 0, false}},
       "r b"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t(c.tree);
    EXPECT_EQ(t.order(), c.order);
  }
}

TEST_F(DrawOrderTest, HiddenNodesAreListedWhenAskedFor) {
  Tree t({{"a", nullptr, 0, 0, false}, {"a1", "a"}, {"b", nullptr, -1}});
  // b is drawn before the root because its z is -1; a is hidden, yet it and its child a1 are both
  // listed.
  EXPECT_EQ(t.order(true), "b r a a1");
}

TEST_F(DrawOrderTest, ReorderingMovesANodeBehindItsNewEquals) {
  Tree t({{"a", nullptr}, {"b", nullptr}, {"c", nullptr, 1}});
  // c already has z 1, so a counts as arriving after it, although a was added first.
  t.byName["a"]->setLocalZOrder(1);
  EXPECT_EQ(t.order(), "r b c a");
  t.root->reorderChild(t.byName["c"], -1);
  EXPECT_EQ(t.order(), "c r b a");
  EXPECT_EQ(t.byName["c"]->getLocalZOrder(), -1);
}

TEST_F(DrawOrderTest, SettingTheSameZKeepsTheNodesPlace) {
  Tree t({{"a", nullptr}, {"b", nullptr}});
  // Setting an unchanged z must not count as a new arrival; if it did, a would move behind b and
  // the order would be "r b a".
  t.byName["a"]->setLocalZOrder(0);
  EXPECT_EQ(t.order(), "r a b");
}

TEST_F(DrawOrderTest, LookupsAnswerInDrawingOrderWhetherOrNotAnythingWasDrawn) {
  // Two children share a tag and a name; the one drawn first is found, drawn or not.
  for (bool drawnFirst : {false, true}) {
    // Added first but drawn second: a lookup that went by order of adding would return "late".
    Tree t({{"late", nullptr, 0}, {"early", nullptr, -1}});
    for (auto& [name, node] : t.byName)
      if (name != "r") {
        // Only the nodes are changed; the map keeps its old keys, so byName["early"] still finds
        // the right one below.
        node->setTag(4);
        node->setName("twin");
      }
    // Called only for its effect of collecting the drawing order; the pass without it shows that
    // lookups do not rely on an earlier draw.
    if (drawnFirst) t.order();
    EXPECT_EQ(t.root->getChildByTag(4), t.byName["early"]) << drawnFirst;
    EXPECT_EQ(t.root->getChildByName("twin"), t.byName["early"]) << drawnFirst;
  }
}

TEST_F(DrawOrderTest, ChildrenListIsSortedByZThenArrival) {
  Tree t({{"a", nullptr, 1}, {"b", nullptr, -1}, {"c", nullptr, 1}, {"d", nullptr}});
  std::string names;
  for (auto& c : t.root->getChildren()) names += c->getName();
  // b has -1, d has 0, and a and c share 1, with a added first. No drawing order is collected
  // before the list is read.
  EXPECT_EQ(names, "bdac");
}

}  // namespace
}  // namespace engine
