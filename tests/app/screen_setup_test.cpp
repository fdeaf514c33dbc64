#include "app/screen_setup.h"

#include <gtest/gtest.h>

#include "engine/testing/harness.h"

using namespace engine;

namespace {

// A drag listener hears a cancelled touch as the end of the drag; a plain one does not.
TEST(ScreenSetup, ADragListenerEndsACancelledTouchLikeARelease) {
  Harness h;
  RefPtr<Scene> scene = Scene::create();
  RefPtr<Layer> layer = Layer::create();
  scene->addChild(layer);
  h.run(scene);
  int dragEnds = 0, plainEnds = 0;
  TouchListener* drag = addDragListener(
      layer, [](Touch*) { return true; }, [](Touch*) {}, [&](Touch*) { ++dragEnds; });
  addTouchListener(
      layer, [](Touch*) { return true; }, [](Touch*) {}, [&](Touch*) { ++plainEnds; });
  EXPECT_TRUE(drag->isEnabled());
  h.touchDown(layer, {100, 100});
  h.touchCancel(layer, {100, 100});
  EXPECT_EQ(dragEnds, 1);
  EXPECT_EQ(plainEnds, 0);
  h.tap(layer, {200, 200});
  EXPECT_EQ(dragEnds, 2);
  EXPECT_EQ(plainEnds, 1);
}

}  // namespace
