// The dress-up scene as it is built: the panels and their lists, the girl and her size on
// each screen, the made-up face of the look record on her head, the garments she starts in
// and her blink.
#include "app/scene_table.h"
#include "dressup_fixture.h"
#include "styling_checks.h"

using namespace engine;

namespace {

TEST(DressupScene, SceneCodeTenOpensIt) {
  DressupFixture f;
  SceneFactory make = sceneForCode(10);
  ASSERT_TRUE(make);
  RefPtr<Scene> s = make();
  ASSERT_EQ(s->getChildrenCount(), 1u);
  EXPECT_EQ(s->getChildren()[0]->className(), "GirlDressup");
}

TEST(DressupScene, PanelsAndLists) {
  DressupFixture f;
  GirlDressup* g = f.g;
  EXPECT_EQ(g->overlay->getParent(), g);
  EXPECT_EQ(g->overlay->getLocalZOrder(), 1000);
  EXPECT_EQ(g->overlay->getTag(), 555);
  EXPECT_EQ(g->background->pictureName(), "DressBg.jpg");
  EXPECT_FLOAT_EQ(g->background->getPositionX(), 384);
  EXPECT_FLOAT_EQ(g->background->getPositionY(), 512);
  EXPECT_FLOAT_EQ(g->background->getScaleX(), 1);
  EXPECT_FLOAT_EQ(g->background->getScaleY(), bgS);
  EXPECT_EQ(g->background->getOpacity(), 255);
  EXPECT_EQ(g->currentCategory, 1);

  struct Side {
    Sprite* panel;
    ScrollView* list;
    Vec2 at, listAt;
    float viewShare, innerShare;
  };
  const Side sides[] = {{g->categoryPanel, g->categoryList, {64, 400}, {0, 4}, 0.99f, 1.145f},
                        {g->itemPanel, g->itemList, {704, 400}, {0, 10}, 0.97f, 2.05f}};
  for (const Side& s : sides) {
    SCOPED_TRACE("panel at x " + std::to_string(static_cast<int>(s.at.x)));
    EXPECT_EQ(s.panel->pictureName(), "DVPanel.png");
    EXPECT_FLOAT_EQ(s.panel->getPositionX(), s.at.x);
    EXPECT_FLOAT_EQ(s.panel->getPositionY(), s.at.y);
    Size p = s.panel->getContentSize();
    EXPECT_EQ(s.list->getParent(), s.panel);
    EXPECT_FLOAT_EQ(s.list->getPositionX(), s.listAt.x);
    EXPECT_FLOAT_EQ(s.list->getPositionY(), s.listAt.y);
    EXPECT_FLOAT_EQ(s.list->getContentSize().width, p.width);
    EXPECT_FLOAT_EQ(s.list->getContentSize().height, s.viewShare * p.height);
    EXPECT_FLOAT_EQ(s.list->getInnerContainerSize().width, p.width);
    EXPECT_FLOAT_EQ(s.list->getInnerContainerSize().height, s.innerShare * p.height);
    EXPECT_FALSE(s.list->isBounceEnabled());
    EXPECT_FALSE(s.list->isScrollBarEnabled());
    EXPECT_FALSE(s.list->isSwallowTouches());
    // Scrolled to its top.
    EXPECT_FLOAT_EQ(s.list->getInnerContainerPosition().y, (s.viewShare - s.innerShare) * p.height);
  }

  float width = g->categoryList->getContentSize().width;
  for (int k = 1; k <= 7; ++k) {
    Button* b = g->categoryButtons[k - 1];
    EXPECT_EQ(b->getTag(), k);
    EXPECT_FLOAT_EQ(b->getPositionX(), width / 2);
    EXPECT_FLOAT_EQ(b->getPositionY(), 775 - 120 * (k - 1));
    EXPECT_EQ(b->getNormalFile(),
              k == 1 ? "DressMainTool11.png" : "DressMainTool" + std::to_string(k) + ".png");
    EXPECT_FLOAT_EQ(b->getZoomScale(), 0);
    EXPECT_FALSE(b->isSwallowTouches());
  }
  width = g->itemList->getContentSize().width;
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    Button* b = g->itemButtons[i - 1];
    EXPECT_EQ(b->getTag(), i);
    EXPECT_FLOAT_EQ(b->getPositionX(), width / 2);
    EXPECT_FLOAT_EQ(b->getPositionY(), 1425 - 150 * (i - 1));
    EXPECT_EQ(b->getNormalFile(), DressupFixture::format("DressThumb1%d.png", i, 0));
    EXPECT_FLOAT_EQ(b->getContentSize().width, width);
    EXPECT_FLOAT_EQ(b->getContentSize().height, 150);
    EXPECT_FLOAT_EQ(b->getZoomScale(), 0);
    EXPECT_FALSE(b->isSwallowTouches());
    Sprite* badge = g->lockBadges[i - 1];
    EXPECT_EQ(badge->getParent(), b);
    EXPECT_EQ(badge->pictureName(), "WatchVideo.png");
    EXPECT_FLOAT_EQ(badge->getPositionX(), width * 0.5f);
    EXPECT_FLOAT_EQ(badge->getPositionY(), 150 * 0.25f);
    EXPECT_FLOAT_EQ(badge->getScaleX(), i % 2 == 0 ? 1 : 0);  // the outfits' even items
  }
  EXPECT_FLOAT_EQ(g->getScaleX(), iSx);
  EXPECT_FLOAT_EQ(g->getScaleY(), iSy);
}

// The girl is larger on taller screens: iDiffY above 250 1.3, above 100 1.15, below 100 0.9
// and 50 lower; exactly 100 leaves her as she is.
TEST(DressupScene, BodyScaleFollowsTheScreenHeight) {
  struct Case {
    float diffY, scale, y;
  };
  const Case cases[] = {{341.33f, 1.3f, 0},  {250.5f, 1.3f, 0},  {250, 1.15f, 0},
                        {170.67f, 1.15f, 0}, {100.5f, 1.15f, 0}, {100, 1, 0},
                        {99.5f, 0.9f, -50},  {0, 0.9f, -50}};
  for (const Case& c : cases) {
    SCOPED_TRACE("iDiffY " + std::to_string(c.diffY));
    DressupFixture f({540, 960}, false);
    iDiffY = c.diffY;
    f.reopen();
    Layer* body = f.g->bodyContainer;
    EXPECT_EQ(body->getParent(), f.g);
    EXPECT_FLOAT_EQ(body->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(body->getScaleY(), c.scale);
    EXPECT_FLOAT_EQ(body->getPositionX(), -50);
    EXPECT_FLOAT_EQ(body->getPositionY(), c.y);
  }
}

// The container's children in drawing order, each at its place.
TEST(DressupScene, GirlIsBuiltInOrder) {
  DressupFixture f;
  GirlDressup* g = f.g;
  struct Part {
    Node* node;
    const char* what;
    Vec2 at;
  };
  const Part parts[] = {
      {g->carpet, "carpet", {447, 90}},          {g->body, "body", {448, 436}},
      {g->faceLayer, "face", {562, 287}},        {g->garments[7], "garment 7", {461, 99}},
      {g->garments[1], "garment 1", {452, 440}}, {g->garments[2], "garment 2", {445, 439}},
      {g->garments[3], "garment 3", {443, 438}}, {g->garments[5], "garment 5", {448, 555}},
      {g->garments[4], "garment 4", {446, 556}}, {g->garments[6], "garment 6", {278, 486}},
      {g->blink, "blink", {443, 877}},           {g->arm, "arm", {299, 532}},
  };
  auto& kids = g->bodyContainer->getChildren();
  ASSERT_EQ(kids.size(), std::size(parts) + 2);
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    SCOPED_TRACE(parts[i].what);
    ASSERT_NE(parts[i].node, nullptr);
    EXPECT_EQ(kids[i].get(), parts[i].node);
    EXPECT_EQ(parts[i].node->getLocalZOrder(), 0);
    EXPECT_FLOAT_EQ(parts[i].node->getPositionX(), parts[i].at.x);
    EXPECT_FLOAT_EQ(parts[i].node->getPositionY(), parts[i].at.y);
  }
  EXPECT_EQ(g->carpet->pictureName(), "DressBgCarpet.png");
  EXPECT_EQ(g->body->pictureName(), "DressBody.png");
  EXPECT_EQ(g->blink->pictureName(), "DressUpEB.png");
  EXPECT_EQ(g->arm->pictureName(), "DressBodyHand.png");
  EXPECT_FLOAT_EQ(g->faceLayer->getScaleX(), 0.32f);
  EXPECT_FLOAT_EQ(g->faceLayer->getScaleY(), 0.32f);
  expectParkedSparkles(g->sparkles, g->bodyContainer);
}

// The make-up chosen in level 9 is on the girl's head: the make-up level's face, with the
// head "MVface2.png", every part moved left by twice the window width (1536).
TEST(DressupScene, FaceWearsTheMakeUpOfTheLookRecord) {
  const int look[11] = {0, 2, 5, 3, 10, 7, 4, 9, 1, 6, 8};
  DressupFixture f({540, 960}, false);
  for (int c = 1; c <= 10; ++c) SetItem[c] = look[c];
  f.reopen();
  GirlDressup* g = f.g;
  auto& kids = g->faceLayer->getChildren();
  ASSERT_EQ(kids.size(), std::size(kFace));
  expectFace(kids, look, "MVface2.png", -1536);
  EXPECT_EQ(g->face.parts[0], kids[2].get());
  EXPECT_EQ(g->face.eyeWhite, kids[0].get());
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(SetItem[c], look[c]);
}

// What she wears on arrival: garment 1 always shows and 2, 3 and 6 never do, whatever the
// look record holds; 4, 5 and 7 show their items. A record of 0 (nothing worn) has no
// picture: the garment shows item 1's picture if it must show, and 4, 5 and 7 hide.
TEST(DressupScene, GarmentsOnArrival) {
  struct Case {
    const char* what;
    int record[8];   // SetItem[11..17] at index 1..7
    int picture[8];  // the item each garment's picture shows
    int opacity[8];
  };
  const Case cases[] = {
      {"first visit",
       {0, 1, 1, 1, 1, 1, 1, 1},
       {0, 1, 1, 1, 1, 1, 1, 1},
       {0, 255, 0, 0, 255, 255, 0, 255}},
      {"revisit",
       {0, 4, 7, 9, 2, 5, 8, 6},
       {0, 4, 7, 9, 2, 5, 8, 6},
       {0, 255, 0, 0, 255, 255, 0, 255}},
      {"taken off and replaced",
       {0, 0, 3, 0, 0, 0, 0, 4},
       {0, 1, 3, 1, 1, 1, 1, 4},
       {0, 255, 0, 0, 0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DressupFixture f({540, 960}, false);
    for (int d = 1; d <= 7; ++d) SetItem[10 + d] = c.record[d];
    f.reopen();
    for (int d = 1; d <= 7; ++d) {
      SCOPED_TRACE("garment " + std::to_string(d));
      EXPECT_EQ(f.g->garments[d]->pictureName(), DressupFixture::use(d, c.picture[d]));
      EXPECT_EQ(f.opacity(d), c.opacity[d]);
      EXPECT_EQ(SetItem[10 + d], c.record[d]);
    }
  }
}

// Every 3 s her eyes close for a quarter of a second: 2.5 s wait, then the second half of a
// 0.5 s blink.
TEST(DressupScene, BlinksEveryThreeSeconds) {
  DressupFixture f({540, 960}, false);
  f.g = f.open<GirlDressup>();  // one frame has run
  Sprite* eyes = f.g->blink;
  struct Step {
    float until;  // scene time
    bool shut;
  };
  const Step steps[] = {{0.5f, false},  {2.7f, false}, {2.8f, true},  {2.95f, true},
                        {3.05f, false}, {5.7f, false}, {5.85f, true}, {6.1f, false}};
  float now = 1 / 60.0f;
  for (const Step& s : steps) {
    f.h.advance(s.until - now);
    now = s.until;
    EXPECT_EQ(eyes->isVisible(), s.shut) << "at " << s.until << " s";
  }
}

}  // namespace
