/*
 * Opens the widget demo as the running scene, taps a level button in its strip and follows the
 * popup from opening to closing. Button presses are counted from the demo's log lines, so a press
 * that slips past the popup is noticed even when nothing changes on screen.
 */
#include "engine/widgets/widget_demo.h"

#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "widget_testing.h"

namespace {

using namespace engine;
using widget_testing::WidgetTest;

using WidgetDemoTest = WidgetTest;

// Searches depth first and tests n itself before its children; null when no node has that kind.
Node* findKind(Node* n, const std::string& kind) {
  if (kind == n->kind()) return n;
  for (auto& c : n->getChildren())
    if (Node* f = findKind(c.get(), kind)) return f;
  return nullptr;
}

// The demo runs, its popup opens from the list, swallows touches and closes on an answer.
TEST_F(WidgetDemoTest, ListOpensThePopupAndTheAnswerClosesIt) {
  int presses = 0;
  int sink = addLogSink([&](const std::string& line) {
    presses += line.find("widget demo: level button 1") != std::string::npos;
  });
  RefPtr<Scene> demo = makeWidgetDemoScene();
  loop().replaceScene(demo);
  // At 60 frames per second the glide takes 180 steps; the other 20 are slack.
  step(200);  // the 3 s opening glide
  Node* layer = demo->getChildren().front().get();
  auto* strip = dynamic_cast<ScrollView*>(findKind(layer, "ScrollView"));
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->getInnerContainerPosition().x, 0);
  Node* first = strip->getChildByTag(1);
  ASSERT_NE(first, nullptr);

  tap(first->convertToWorldSpace({75, 75}));
  ASSERT_NE(layer->getChildByTag(kWidgetDemoPopupTag), nullptr);
  tap(first->convertToWorldSpace({75, 75}));  // under the shield now: nothing happens
  EXPECT_EQ(presses, 1);
  tap({384 - 110, 440});  // no
  EXPECT_EQ(layer->getChildByTag(kWidgetDemoPopupTag), nullptr);
  tap(first->convertToWorldSpace({75, 75}));
  EXPECT_EQ(presses, 2);
  removeLogSink(sink);
}

}  // namespace
