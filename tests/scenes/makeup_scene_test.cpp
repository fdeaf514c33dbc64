// The make-up scene as it is built: the face from the look record, the item list, the
// category bar and how they sit on short and tall screens.
#include <vector>

#include "app/scene_table.h"
#include "makeup_fixture.h"
#include "styling_checks.h"

using namespace engine;

namespace {

Node* facePart(MakeUp* m, int category) {
  if (category == -1) return m->eyeWhite;
  return m->faceParts[category];
}

TEST(MakeUpScene, SceneCodeNineOpensIt) {
  MakeUpFixture f;
  SceneFactory make = sceneForCode(9);
  ASSERT_TRUE(make);
  RefPtr<Scene> s = make();
  ASSERT_EQ(s->getChildrenCount(), 1u);
  EXPECT_EQ(s->getChildren()[0]->className(), "MakeUp");
}

// A fresh scene wears what the look record holds, a locked item included (item 1 of
// category 1 on the first visit, item 3 of category 3 here).
TEST(MakeUpScene, FaceWearsTheLookRecordInItsDrawingOrder) {
  const int recorded[2][11] = {{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                               {0, 2, 5, 3, 10, 7, 4, 9, 1, 6, 8}};
  for (const auto& look : recorded) {
    SCOPED_TRACE("look record starting " + std::to_string(look[1]) + "," + std::to_string(look[2]));
    MakeUpFixture f({540, 960}, false);
    for (int c = 1; c <= 10; ++c) SetItem[c] = look[c];
    f.m = f.open<MakeUp>();
    MakeUp* m = f.m;
    auto& kids = m->faceContainer->getChildren();
    ASSERT_EQ(kids.size(), 14u);
    expectFace(kids, look, "MVface.png", 0);
    for (std::size_t i = 0; i < std::size(kFace); ++i)
      EXPECT_EQ(kids[i].get(), facePart(m, kFace[i].category)) << "category " << kFace[i].category;
    // The look record is only read on creation.
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(SetItem[c], look[c]);
    expectParkedSparkles(m->sparkles, m->faceContainer);
  }
}

// Positions that depend on the screen: 768 x 1024 has iDiffY 0, 540 x 960 170.67 and
// 1080 x 2400 341.33.
TEST(MakeUpScene, LayoutOnShortAndTallScreens) {
  struct Shape {
    Size surface;
    float diffY;
    float faceScale;
    bool nextOnLevelButton;
  };
  const Shape shapes[] = {{{768, 1024}, 0, 1.0f, true},
                          {{540, 960}, 170.67f, 1.2f, false},
                          {{1080, 2400}, 341.33f, 1.2f, false}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::to_string(static_cast<int>(s.surface.width)) + "x" +
                 std::to_string(static_cast<int>(s.surface.height)));
    MakeUpFixture f(s.surface);
    MakeUp* m = f.m;
    ASSERT_NEAR(iDiffY, s.diffY, 0.01f);

    EXPECT_EQ(m->overlay->getParent(), m);
    EXPECT_EQ(m->overlay->getLocalZOrder(), 1000);
    EXPECT_EQ(m->overlay->getTag(), 555);
    Vec2 level = m->overlay->levelButton->getPosition();
    Vec2 next = m->overlay->nextButton->getPosition();
    if (s.nextOnLevelButton) {
      EXPECT_FLOAT_EQ(next.x, level.x);
      EXPECT_FLOAT_EQ(next.y, level.y);
    } else {
      EXPECT_FLOAT_EQ(next.x, 768 - 0.52f * m->overlay->nextButton->getContentSize().width);
    }

    EXPECT_EQ(m->background->pictureName(), "MVbg.jpg");
    EXPECT_FLOAT_EQ(m->background->getPositionX(), 384);
    EXPECT_FLOAT_EQ(m->background->getPositionY(), 512);
    EXPECT_FLOAT_EQ(m->background->getScaleX(), 1);
    EXPECT_FLOAT_EQ(m->background->getScaleY(), bgS);
    EXPECT_EQ(m->background->getTag(), 0);

    EXPECT_FLOAT_EQ(m->faceContainer->getPositionX(), -50);
    EXPECT_FLOAT_EQ(m->faceContainer->getPositionY(), -100);
    EXPECT_FLOAT_EQ(m->faceContainer->getScaleX(), s.faceScale);
    EXPECT_FLOAT_EQ(m->faceContainer->getScaleY(), s.faceScale);

    // The item panel and its list, slid in.
    EXPECT_EQ(m->itemPanel->pictureName(), "MVpanel.png");
    EXPECT_FLOAT_EQ(m->itemPanel->getPositionX(), 687);
    EXPECT_FLOAT_EQ(m->itemPanel->getPositionY(), 574);
    Size panel = m->itemPanel->getContentSize();
    EXPECT_EQ(m->itemList->getParent(), m->itemPanel);
    EXPECT_FLOAT_EQ(m->itemList->getContentSize().width, panel.width);
    EXPECT_FLOAT_EQ(m->itemList->getContentSize().height, 0.99f * panel.height);
    EXPECT_FLOAT_EQ(m->itemList->getPositionX(), 0);
    EXPECT_FLOAT_EQ(m->itemList->getPositionY(), 2);
    EXPECT_FLOAT_EQ(m->itemList->getInnerContainerSize().width, panel.width);
    EXPECT_FLOAT_EQ(m->itemList->getInnerContainerSize().height, 2088);
    EXPECT_TRUE(m->itemList->isBounceEnabled());
    EXPECT_FALSE(m->itemList->isScrollBarEnabled());
    // ... scrolled to its top, where item 10 is.
    EXPECT_FLOAT_EQ(m->itemList->getInnerContainerPosition().y,
                    m->itemList->getContentSize().height - 2088);
    for (int i = 1; i <= 10; ++i) {
      Button* b = m->itemButtons[i - 1];
      EXPECT_EQ(b->getTag(), i);
      EXPECT_FLOAT_EQ(b->getPositionX(), panel.width / 2);
      EXPECT_FLOAT_EQ(b->getPositionY(), 105 + 210 * (i - 1));
      EXPECT_EQ(b->getNormalFile(), MakeUpFixture::thumb(1, i));
      EXPECT_FLOAT_EQ(b->getZoomScale(), 0);
      Sprite* badge = m->lockBadges[i - 1];
      EXPECT_EQ(badge->getParent(), b);
      EXPECT_EQ(badge->pictureName(), "WatchVideo.png");
      EXPECT_FLOAT_EQ(badge->getPositionX(), b->getContentSize().width * 0.5f);
      EXPECT_FLOAT_EQ(badge->getPositionY(), b->getContentSize().height * 0.25f);
    }

    // The shelf under the bar hangs from 150 - iDiffY down past the bottom of the screen.
    Sprite* shelf = m->bottomPanel;
    EXPECT_EQ(shelf->pictureName(), "MVpanel1.png");
    EXPECT_FLOAT_EQ(shelf->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(shelf->getAnchorPoint().y, 1.0f);
    EXPECT_FLOAT_EQ(shelf->getPositionX(), 384);
    EXPECT_NEAR(shelf->getPositionY(), 150 - s.diffY, 0.01f);
    float pictureHeight = static_cast<float>(shelf->getTexture()->getHeight());
    EXPECT_FLOAT_EQ(shelf->getTextureRect().size.width, shelf->getTexture()->getWidth());
    EXPECT_NEAR(shelf->getTextureRect().size.height, pictureHeight + 2 * s.diffY, 0.02f);

    // The category bar, back at its left end.
    ScrollView* bar = m->categoryBar;
    EXPECT_EQ(bar->getParent(), m);
    EXPECT_FLOAT_EQ(bar->getPositionX(), 0);
    EXPECT_NEAR(bar->getPositionY(), 50 - s.diffY, 0.01f);
    EXPECT_FLOAT_EQ(bar->getContentSize().width, 768);
    EXPECT_FLOAT_EQ(bar->getContentSize().height, 280);
    EXPECT_FLOAT_EQ(bar->getInnerContainerSize().width, 3.27f * 768);
    EXPECT_FLOAT_EQ(bar->getInnerContainerSize().height, 280);
    EXPECT_FALSE(bar->isBounceEnabled());
    EXPECT_FLOAT_EQ(bar->getInnerContainerPosition().x, 0);
    const Vec2 tools[10] = {{135, 0},  {385, 0},  {635, 0},   {885, -10}, {1135, 0},
                            {1385, 0}, {1635, 0}, {1885, -8}, {2135, -5}, {2385, -5}};
    for (int k = 1; k <= 10; ++k) {
      Button* b = m->categoryButtons[k - 1];
      EXPECT_EQ(b->getTag(), k);
      EXPECT_EQ(b->getNormalFile(), "MVtool" + std::to_string(k) + ".png");
      EXPECT_FLOAT_EQ(b->getAnchorPoint().x, 0.5f);
      EXPECT_FLOAT_EQ(b->getAnchorPoint().y, 0);
      EXPECT_FLOAT_EQ(b->getPositionX(), tools[k - 1].x) << "tool " << k;
      EXPECT_FLOAT_EQ(b->getPositionY(), tools[k - 1].y) << "tool " << k;
    }
    EXPECT_FLOAT_EQ(m->getScaleX(), iSx);
    EXPECT_FLOAT_EQ(m->getScaleY(), iSy);
  }
}

// The list slides in from 300 to the right over 0.5 s and the bar glides from its right end
// back to its left end after 0.2 s.
TEST(MakeUpScene, ListAndBarComeInOnOpening) {
  MakeUpFixture f({540, 960}, false);  // one frame (1/60 s) has run
  MakeUp* m = f.m;
  EXPECT_EQ(m->currentCategory, 1);
  EXPECT_NEAR(m->itemList->getPositionX(), 300 - 300 * (1 / 60.0f) / 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(m->categoryBar->getInnerContainerPosition().x, 768 - 3.27f * 768);
  f.h.advance(0.15f);  // 10 frames in: the bar still waits at its right end
  EXPECT_NEAR(m->itemList->getPositionX(), 300 - 300 * (10 / 60.0f) / 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(m->categoryBar->getInnerContainerPosition().x, 768 - 3.27f * 768);
  f.h.advance(0.35f);  // 0.5 s
  EXPECT_NEAR(m->itemList->getPositionX(), 0, 0.01f);
  EXPECT_GT(m->categoryBar->getInnerContainerPosition().x, 768 - 3.27f * 768);
  EXPECT_LT(m->categoryBar->getInnerContainerPosition().x, -100);
  f.h.advance(2.0f);
  EXPECT_FLOAT_EQ(m->categoryBar->getInnerContainerPosition().x, 0);
  EXPECT_FLOAT_EQ(m->itemList->getInnerContainerPosition().y,
                  m->itemList->getContentSize().height - 2088);
}

}  // namespace
