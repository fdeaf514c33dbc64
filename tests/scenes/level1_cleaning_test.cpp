// The room cleaning of level 1. The room's layout (every spot, piece of litter, tool and
// probe offset), the tools' rules and the moments of the timeline are the level's own
// numbers, written here. The finger is aimed from them and from the sizes of the pictures,
// never from the scene's nodes, so a wrong number in the scene fails a test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../app/game_fixture.h"
#include "app/globals.h"
#include "engine/audio/audio.h"
#include "engine/loop/game_loop.h"
#include "engine/particles/particle_system.h"
#include "layout_check.h"
#include "scenes/home_spa/CleaningView.h"
#include "ui/CommonClass.h"

using namespace engine;
using layout::boxAround;
using layout::expectAt;
using layout::grown;

namespace {

constexpr Vec2 kParked{999999, 999999};
constexpr int kBroom = CleaningView::kBroom, kWiper = CleaningView::kWiper,
              kSpray = CleaningView::kSpray, kTowel = CleaningView::kTowel,
              kFloorBroom = CleaningView::kFloorBroom, kBrush = CleaningView::kBrush;
constexpr int kTools = CleaningView::kTools;

// --- the room ----------------------------------------------------------------------------

struct SpotAt {
  const char* picture;
  Vec2 at;
  float scale = 1;
  bool flipped = false;
};

const SpotAt kPuddles[] = {
    {"CVWaterDirt1.png", {336, 23}},  {"CVWaterDirt2.png", {373, 76}},
    {"CVWaterDirt3.png", {320, 43}},  {"CVWaterDirt4.png", {615, 77}},
    {"CVWaterDirt5.png", {665, 143}}, {"CVWaterDirt6.png", {125, 146}},
    {"CVWaterDirt7.png", {475, 108}}, {"CVWaterDirt8.png", {89, 206}},
};
const float kWetScales[5] = {1.25f, 1.5f, 1, 1, 1};
const SpotAt kFloorDirt[] = {
    {"CVFloorDirt1.png", {84, 112}},           {"CVFloorDirt1.png", {303, 98}},
    {"CVFloorDirt1.png", {390, 29}},           {"CVFloorDirt2.png", {700, 107}},
    {"CVFloorDirt2.png", {545, 161}},          {"CVFloorDirt2.png", {66, 216}},
    {"CVFloorDirt3.png", {122, 76}},           {"CVFloorDirt3.png", {178, 25}},
    {"CVFloorDirt3.png", {615, 151}, 1, true}, {"CVFloorDirt3.png", {540, 73}, 1, true},
};
const SpotAt kMarks[] = {
    {"CVBrushDirt1.png", {277, 767}}, {"CVBrushDirt3.png", {352, 513}},
    {"CVBrushDirt3.png", {351, 750}}, {"CVBrushDirt4.png", {353, 638}},
    {"CVBrushDirt5.png", {404, 795}},
};

// The cobwebs and the second wall stain sit higher on screens with 100 or more units of
// extra height.
bool tall() { return iDiffY >= 100; }
std::vector<Vec2> stainPlaces() {
  return {{652, 784}, {505, tall() ? 909.0f : 808.0f}, {415, 622}, {578, 686}, {86, 659}};
}

// The spots of each tool's group, in the order the tool takes them.
std::vector<SpotAt> spotsOf(int tool) {
  static const char* const kStains[5] = {"CVWallDirt1.png", "CVWallDirt2.png", "CVWallDirt3.png",
                                         "CVWallDirt4.png", "CVWallDirt5.png"};
  std::vector<SpotAt> out;
  switch (tool) {
    case kBroom:
      return {{"CVBroomDust2.png", tall() ? Vec2{716, 1009} : Vec2{460, 770}},
              {"CVBroomDust1.png", tall() ? Vec2{298, 945} : Vec2{273, 855}, 1, true}};
    case kWiper:
      return {std::begin(kPuddles), std::end(kPuddles)};
    case kSpray:
      for (int i = 0; i < 5; ++i)
        out.push_back({"WaterImage.png", stainPlaces()[i], kWetScales[i]});
      return out;
    case kTowel:
      for (int i = 0; i < 5; ++i)
        out.push_back({kStains[i], stainPlaces()[i], i == 4 ? 2.5f : 1.0f});
      return out;
    case kFloorBroom:
      return {std::begin(kFloorDirt), std::end(kFloorDirt)};
    case kBrush:
      return {std::begin(kMarks), std::end(kMarks)};
  }
  return out;
}

const Vec2 kLitter[CleaningView::kLitterPieces + 1] = {
    {},        {180, 417}, {644, 429}, {247, 185}, {404, 453}, {371, 144}, {346, 400}, {329, 46},
    {496, 45}, {278, 111}, {491, 121}, {184, 87},  {71, 172},  {495, 386}, {540, 443}, {64, 63}};
std::string litterPicture(int i) { return "CVdustbinDirt" + std::to_string(i) + ".png"; }
// A picked piece rides this far above the finger.
constexpr float kLitterLift = 60;

// The dustbin waits off screen, slides in after 1 s over 0.5 s, and leaves 2 s after the
// last piece has landed, over 1 s.
constexpr float kBinOffX = 1160, kBinX = 660;
constexpr float kBinIn = 1.0f, kBinSlide = 0.5f, kBinWait = 2.0f, kBinLeave = 1.0f;
Vec2 binBack() { return {kBinX, 225 - iDiffY}; }
Vec2 binFront() { return {kBinX, 106 - iDiffY}; }
// A binned piece is put at (605, 215) and jumps into the bin, turning once, in 0.6 s.
constexpr Vec2 kBinMouth{605, 215};
constexpr float kBinFlight = 0.6f, kBinJump = 100;
// Pieces pulse 0.1 smaller and back, 0.5 s each way.
constexpr float kPulseLeg = 0.5f;

struct ToolAt {
  const char* panel;
  Vec2 start;  // off screen on the left
  const char* hand;
  Vec2 anchor;
  float rotation;
  bool wobbles;
  Vec2 probe;  // from the finger
};
const ToolAt kToolsAt[kTools + 1] = {
    {},
    {"CVpanelBroom.png", {-420, 350}, "CVuseBroom.png", {0.8f, 0.16f}, 30, false, {0, 150}},
    {"CVpanelWyper.png", {-400, 350}, "CVuseWyper.png", {0.85f, 0.8f}, 0, true, {-100, -300}},
    {"CVpanelSpray.png", {-400, 350}, "CVuseSpray.png", {0.5f, 0}, 0, false, {-60, 190}},
    {"CVpanelTowel.png", {-400, 350}, "CVuseTowel.png", {0.7f, 1}, 0, false, {-40, -65}},
    {"CVFloorBroom.png", {-400, 350}, "CVFloorBroom.png", {0.75f, 0.8f}, -20, true, {-50, -245}},
    {"CVBrush.png", {-400, 350}, "CVBrush.png", {0.5f, 0}, 0, false, {-5, 85}},
};
// A tool on the panel stands 500 to the right of its start; it slides in and out in 0.3 s.
constexpr float kPanelShift = 500, kPanelSlide = 0.3f;
Vec2 onPanel(int tool) { return kToolsAt[tool].start + Vec2{kPanelShift, 0}; }
// The in-hand tool appears this far above the finger when it is picked.
constexpr float kPickLift = 50;
// A tool let go, or done, flies back to the panel in 0.3 s.
constexpr float kHome = 0.3f;
// The probe is the eraser picture at twice its size.
Size probeSize() {
  Size s = layout::pictureSize("BurnSprite.png");
  return {2 * s.width, 2 * s.height};
}
// Arrows stand 50 above their spot and dip 20 in a 0.5 s hop.
constexpr float kArrowLift = 50, kArrowDip = 20, kArrowHop = 0.5f;

struct ToolCase {
  int tool;
  uint8_t start;     // every spot of the group starts here
  int step;          // change per stroke
  uint8_t lastRub;   // the value before the finishing stroke
  int strokes;       // from the start to finished
  uint8_t finished;  // where the finishing stroke puts it
  bool everyHit;     // a move rubs every spot the probe meets, else the first in the group's order
  const char* sound;
  float guard;      // seconds before the rub sound may start again
  float nextAfter;  // from the last spot to the next tool's slide
};

// The six tools in the order they come.
const ToolCase kToolCases[] = {
    {kBroom, 255, -4, 7, 63, 0, true, "rub.mp3", 0.62f, kHome + 0.3f},
    {kWiper, 255, -8, 7, 32, 0, false, "mop.mp3", 1.15f, kHome},
    {kSpray, 0, 10, 250, 26, 255, true, "spray.mp3", 0.41f, 0},
    {kTowel, 255, -4, 7, 63, 0, false, "towel rub.mp3", 0.79f, kHome + 1.0f},
    {kFloorBroom, 255, -10, 15, 25, 0, false, "towel rub.mp3", 0.79f, kHome + 1.0f},
    {kBrush, 255, -10, 15, 25, 0, false, "towel rub.mp3", 0.79f, kHome + 1.0f},
};

const ToolCase& rulesOf(int tool) { return kToolCases[tool - 1]; }

// The boxes of a group's spots, where the room puts them.
std::vector<Rect> spotBoxes(int tool) {
  std::vector<Rect> out;
  for (const SpotAt& s : spotsOf(tool))
    out.push_back(layout::boxAt(s.picture, s.at, {s.scale, s.scale}));
  return out;
}

// Whether a probe box meets box `i` by at least a unit and stays a unit clear of the first
// `rivals` boxes other than `i`.
bool meetsOnly(const Rect& probe, const std::vector<Rect>& boxes, std::size_t i,
               std::size_t rivals) {
  if (!probe.intersectsRect(grown(boxes[i], -1))) return false;
  for (std::size_t j = 0; j < std::min(rivals, boxes.size()); ++j)
    if (j != i && probe.intersectsRect(grown(boxes[j], 1))) return false;
  return true;
}

// The probe centre nearest to spot i's centre at which a stroke rubs spot i alone while
// the spots before it are still dirty: for a tool that rubs every spot it meets, no other
// spot may be met; for one that takes the first it meets, none of those before i.
Vec2 soleAim(int tool, std::size_t i) {
  const std::vector<Rect> boxes = spotBoxes(tool);
  const std::size_t rivals = rulesOf(tool).everyHit ? boxes.size() : i;
  const Vec2 c{boxes[i].midX(), boxes[i].midY()};
  for (int r = 0; r <= 80; ++r)
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
        const Vec2 p = c + Vec2(2.0f * dx, 2.0f * dy);
        if (meetsOnly(boxAround(p, probeSize()), boxes, i, rivals)) return p;
      }
  ADD_FAILURE() << "no place of the probe rubs spot " << i << " of tool " << tool << " alone";
  return c;
}

// Two probe places on one side of a spot: `meets` overlaps its box by 2 units and no other
// spot, `clear` is 4 units further out and meets no spot at all.
struct Edge {
  std::size_t spot;
  Vec2 meets, clear;
};
Edge edgeOf(int tool, bool alongX) {
  const std::vector<Rect> boxes = spotBoxes(tool);
  const Size probe = probeSize();
  const float half = (alongX ? probe.width : probe.height) / 2;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Rect& b = boxes[i];
    for (float side : {1.0f, -1.0f}) {
      const float edge =
          alongX ? (side > 0 ? b.maxX() : b.minX()) : (side > 0 ? b.maxY() : b.minY());
      const float lo = alongX ? b.minY() : b.minX(), hi = alongX ? b.maxY() : b.maxX();
      for (float across = lo + 3; across <= hi - 3; across += 1) {
        const float in = edge + side * (half - 2), out = edge + side * (half + 2);
        const Vec2 meets = alongX ? Vec2{in, across} : Vec2{across, in};
        const Vec2 clear = alongX ? Vec2{out, across} : Vec2{across, out};
        if (!meetsOnly(boxAround(meets, probe), boxes, i, boxes.size())) continue;
        bool alone = true;
        for (const Rect& o : boxes)
          alone = alone && !boxAround(clear, probe).intersectsRect(grown(o, 1));
        if (alone) return {i, meets, clear};
      }
    }
  }
  ADD_FAILURE() << "no free edge for tool " << tool;
  return {0, {}, {}};
}

// A probe place that meets two spots of the group, `first` before `second` in its order,
// and no other.
struct Pair {
  std::size_t first, second;
  Vec2 at;
};
Pair pairOf(int tool) {
  const std::vector<Rect> boxes = spotBoxes(tool);
  const Size probe = probeSize();
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      for (float y = boxes[j].minY() - probe.height / 2; y <= boxes[j].maxY() + probe.height / 2;
           y += 2)
        for (float x = boxes[j].minX() - probe.width / 2; x <= boxes[j].maxX() + probe.width / 2;
             x += 2) {
          const Rect p = boxAround({x, y}, probe);
          if (!p.intersectsRect(grown(boxes[i], -1)) || !p.intersectsRect(grown(boxes[j], -1)))
            continue;
          bool others = false;
          for (std::size_t k = 0; k < boxes.size(); ++k)
            others = others || (k != i && k != j && p.intersectsRect(grown(boxes[k], 1)));
          if (!others) return {i, j, {x, y}};
        }
  ADD_FAILURE() << "no place meets two spots of tool " << tool;
  return {0, 0, {}};
}

// The room-cleaning scene on a surface of the given size, with start-up's fit factors.
struct CleaningFixture : GameFixture {
  CleaningView* view = nullptr;
  layout::SceneClock clock;
  explicit CleaningFixture(Size surface = {768, 1024}) : GameFixture(surface) {
    prepareScreen();
    clock = {};
    view = open<CleaningView>();
  }
  void until(float t) { clock.until(h, t); }
  float now() const { return clock.seconds(); }
  // Every finish effect plays one of the particle sounds.
  int finishEffects() {
    int n = 0;
    for (auto& e : h.audio().events())
      if (e.kind == AudioEvent::Kind::EffectPlay && e.file.rfind("particleSound", 0) == 0) ++n;
    return n;
  }
  bool finishEffectAt(Vec2 at) const {
    return layout::effectAt(h, "toolCompletemakeup.plist", view, at, 100000);
  }
  // The finger point that puts a picked piece's centre on `at`.
  static Vec2 fingerFor(Vec2 at) { return {at.x, at.y - kLitterLift}; }
  // Picks piece i where the room puts it and lets it go with its centre on `at`; returns
  // whether it was binned.
  bool drop(int i, Vec2 at) {
    h.touchDown(view, kLitter[i]);
    EXPECT_EQ(view->selectedLitter, i) << "piece " << i;
    h.touchMove(view, fingerFor(at));
    const bool binned = view->litter[i]->getOpacity() == 254;
    h.touchUp(view, fingerFor(at));
    return binned;
  }
  void binEveryPiece() {
    for (int i = 1; i <= CleaningView::kLitterPieces; ++i)
      if (view->litter[i]->getOpacity() == 255) ASSERT_TRUE(drop(i, binBack())) << "piece " << i;
    h.advance(kBinFlight + 0.1f);
  }
  // From the start to the broom at rest on the panel.
  void toTheTools() {
    until(kBinIn + kBinSlide + 0.1f);
    binEveryPiece();
    h.advance(kBinWait + kBinLeave + kPanelSlide + 0.1f);
  }
  void pick(int tool) {
    h.touchDown(view, onPanel(tool));
    ASSERT_EQ(view->selectedTool, tool);
  }
  // One move of the finger that puts the probe of `tool` on `probeAt`.
  void strokeAt(int tool, Vec2 probeAt) { h.touchMove(view, probeAt - kToolsAt[tool].probe); }
  void strokeOn(int tool, std::size_t spot) { strokeAt(tool, soleAim(tool, spot)); }
  // Rubs a spot until it is finished; returns the strokes it took (0 if it never finished).
  int rubClean(int tool, std::size_t spot, uint8_t finished) {
    const Vec2 aim = soleAim(tool, spot);
    for (int n = 1; n <= 100; ++n) {
      strokeAt(tool, aim);
      if (view->spots[tool][spot]->getOpacity() == finished) return n;
    }
    return 0;
  }
  // Picks the tool, cleans every spot of it in one drag and waits for the next tool.
  void cleanWith(const ToolCase& c) {
    pick(c.tool);
    for (std::size_t i = 0; i < view->spots[c.tool].size(); ++i) rubClean(c.tool, i, c.finished);
    h.touchUp(view, onPanel(c.tool));
    h.advance(c.nextAfter + kPanelSlide + 0.1f);
  }
};

class RoomCleaningLayout : public ::testing::TestWithParam<layout::Screen> {};

TEST_P(RoomCleaningLayout, EverythingStandsWhereTheRoomPutsIt) {
  CleaningFixture f(GetParam().surface);
  CleaningView* v = f.view;
  EXPECT_EQ(v->overlay->getParent(), v);
  EXPECT_EQ(v->overlay->getLocalZOrder(), 1000);
  layout::expectPlaced(v, {"background", &CleaningView::background, "CVbg1.jpg", {384, 512}});
  Rect r = v->background->getTextureRect();
  EXPECT_FLOAT_EQ(r.origin.y, -iDiffY);
  EXPECT_FLOAT_EQ(r.size.height, v->background->getTexture()->getHeight() + 2 * iDiffY);

  for (int t = 1; t <= kTools; ++t) {
    const std::vector<SpotAt> want = spotsOf(t);
    ASSERT_EQ(v->spots[t].size(), want.size()) << "tool " << t;
    ASSERT_EQ(v->arrows[t].size(), want.size()) << "tool " << t;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const std::string what = "spot " + std::to_string(i) + " of tool " + std::to_string(t);
      Sprite* s = v->spots[t][i];
      EXPECT_EQ(s->getParent(), v) << what;
      EXPECT_EQ(s->getFileName(), want[i].picture) << what;
      expectAt(s, want[i].at, what);
      EXPECT_FLOAT_EQ(s->getScaleX(), want[i].scale) << what;
      EXPECT_EQ(s->isFlippedX(), want[i].flipped) << what;
      EXPECT_EQ(s->getLocalZOrder(), 0) << what;
      EXPECT_EQ(s->getOpacity(), t == kSpray ? 0 : 255) << what;
      Sprite* arrow = v->arrows[t][i];
      EXPECT_EQ(arrow->getFileName(), "hint_Arrow.png") << what;
      EXPECT_FLOAT_EQ(arrow->getPositionX(), want[i].at.x) << what;
      EXPECT_LE(arrow->getPositionY(), want[i].at.y + kArrowLift + 0.01f) << what;
      EXPECT_GE(arrow->getPositionY(), want[i].at.y + kArrowLift - kArrowDip - 0.01f) << what;
      EXPECT_EQ(arrow->getOpacity(), 0) << what;
      EXPECT_EQ(arrow->getLocalZOrder(), 0) << what;
      // The arrows come after everything else.
      EXPECT_GT(arrow->getOrderOfArrival(), v->probe->getOrderOfArrival()) << what;
    }
  }

  layout::expectPlaced(
      v, {"dustbin back", &CleaningView::dustbinBack, "CVdustbin.png", {kBinOffX, binBack().y}});
  layout::expectPlaced(v, {"dustbin front",
                           &CleaningView::dustbinFront,
                           "CVdustbin1.png",
                           {kBinOffX, binFront().y},
                           10});
  for (int i = 1; i <= CleaningView::kLitterPieces; ++i) {
    Sprite* piece = v->litter[i];
    EXPECT_EQ(piece->getFileName(), litterPicture(i));
    expectAt(piece, kLitter[i], litterPicture(i));
    EXPECT_EQ(piece->getLocalZOrder(), 0) << i;
    EXPECT_EQ(piece->getOpacity(), 255) << i;
  }

  layout::expectPlaced(v, {"panel", &CleaningView::panel, "CVpanel.png", {-400, 603}});
  for (int t = 1; t <= kTools; ++t) {
    const ToolAt& want = kToolsAt[t];
    Sprite* panel = v->panelTools[t];
    EXPECT_EQ(panel->getFileName(), want.panel) << t;
    expectAt(panel, want.start, want.panel);
    EXPECT_EQ(panel->getLocalZOrder(), 0) << t;
    EXPECT_FLOAT_EQ(panel->getScaleX(), t == kFloorBroom ? 0.7f : 1.0f) << t;
    EXPECT_FLOAT_EQ(panel->getRotation(), t == kFloorBroom ? -30 : 0) << t;
    Sprite* hand = v->handTools[t];
    EXPECT_EQ(hand->getFileName(), want.hand) << t;
    expectAt(hand, kParked, want.hand);
    EXPECT_EQ(hand->getLocalZOrder(), 10) << t;
    EXPECT_FLOAT_EQ(hand->getAnchorPoint().x, want.anchor.x) << t;
    EXPECT_FLOAT_EQ(hand->getAnchorPoint().y, want.anchor.y) << t;
    EXPECT_NEAR(hand->getRotation(), want.rotation, 0.2f) << t;
    EXPECT_EQ(hand->getNumberOfRunningActions(), want.wobbles ? 1 : 0) << t;
  }
  layout::expectPlaced(
      v, {"probe", &CleaningView::probe, "BurnSprite.png", kParked, -100, {0.5f, 0.5f}, 2});

  // The spray hangs from the in-hand spray's nozzle, in water colours; the dust waits on the
  // first cobweb. Both are off.
  ParticleSystem* spray = v->sprayEffect;
  EXPECT_EQ(spray->getFile(), "Spray.plist");
  EXPECT_EQ(spray->getParent(), v->handTools[kSpray]);
  EXPECT_EQ(spray->getLocalZOrder(), -1);
  expectAt(spray, {16, 196}, "spray");
  EXPECT_FLOAT_EQ(spray->getRotation(), 200);
  for (Color4F c : {spray->getStartColor(), spray->getEndColor()}) {
    EXPECT_FLOAT_EQ(c.r, 0.58f);
    EXPECT_FLOAT_EQ(c.g, 0.8274f);
    EXPECT_FLOAT_EQ(c.b, 0.8627f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
  }
  EXPECT_FALSE(spray->isActive());
  ParticleSystem* dust = v->broomEffect;
  EXPECT_EQ(dust->getFile(), "Broom.plist");
  EXPECT_EQ(dust->getParent(), v);
  EXPECT_EQ(dust->getLocalZOrder(), 0);
  expectAt(dust, spotsOf(kBroom)[0].at, "broom dust");
  EXPECT_FALSE(dust->isActive());
  // All at z 0 but the dustbin's front and the tools in hand, so the order they are made in
  // is the order they are drawn in: the room, its spots group by group, the bin, the litter
  // over them, then the panel and its tools.
  std::vector<Node*> order = {v->background};
  for (int t : {kWiper, kTowel, kSpray, kBroom, kFloorBroom, kBrush})
    order.insert(order.end(), v->spots[t].begin(), v->spots[t].end());
  order.push_back(v->dustbinBack);
  for (int i = 1; i <= CleaningView::kLitterPieces; ++i) order.push_back(v->litter[i]);
  order.push_back(v->panel);
  for (int t = 1; t <= kTools; ++t) order.push_back(v->panelTools[t]);
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_LT(order[i - 1]->getOrderOfArrival(), order[i]->getOrderOfArrival()) << i;
  EXPECT_FLOAT_EQ(v->getScaleX(), iSx);
  EXPECT_FLOAT_EQ(v->getScaleY(), iSy);
}

// iDiffY 0, 64 (2:3), 90.7, 102.4 (5:8) and 341.3 (9:20): either side of the 100 that
// lifts the cobwebs and the second stain.
INSTANTIATE_TEST_SUITE_P(Shapes, RoomCleaningLayout,
                         ::testing::Values(layout::Screen{{768, 1024}}, layout::Screen{{600, 900}},
                                           layout::Screen{{720, 1130}}, layout::Screen{{640, 1024}},
                                           layout::Screen{{540, 1200}}));

TEST(RoomCleaning, ArrowsHopTwentyDownEveryHalfSecond) {
  CleaningFixture f;
  struct Moment {
    float t, dip;
  };
  // A hop is a parabola: a quarter of the way down at 1/8 and 7/8 of it, all the way at 1/2.
  const Moment kMoments[] = {{kArrowHop * 0.25f, 0.75f},
                             {kArrowHop * 0.5f, 1},
                             {kArrowHop * 1.5f, 1},
                             {kArrowHop * 1.75f, 0.75f}};
  for (const Moment& m : kMoments) {
    f.until(m.t);
    for (int t = 1; t <= kTools; ++t) {
      const std::vector<SpotAt> spots = spotsOf(t);
      for (std::size_t i = 0; i < spots.size(); ++i)
        EXPECT_NEAR(f.view->arrows[t][i]->getPositionY(),
                    spots[i].at.y + kArrowLift - kArrowDip * m.dip, 1.5f)
            << "arrow " << i << " of tool " << t << " at " << m.t << " s";
    }
  }
}

// The dustbin's arrival, the litter's pulse and the wobble of the wiper and the floor broom.
TEST(RoomCleaning, TheDustbinArrivesAfterASecondAndTheLitterPulses) {
  CleaningFixture f;
  const float speed = (kBinOffX - kBinX) / kBinSlide;
  const float arrived = kBinIn + kBinSlide;
  struct Moment {
    float t, binX;
    bool pulsing;
    float litterScale;
  };
  const Moment kMoments[] = {
      {kBinIn - 0.05f, kBinOffX, false, 1},
      {kBinIn + kBinSlide / 2, kBinOffX - speed * kBinSlide / 2, false, 1},
      {arrived - 0.05f, kBinX + speed * 0.05f, false, 1},
      {arrived + 0.05f, kBinX, true, 1 - 0.1f * 0.05f / kPulseLeg},
      {arrived + kPulseLeg / 2, kBinX, true, 0.95f},
      {arrived + kPulseLeg, kBinX, true, 0.9f},
      {arrived + 2 * kPulseLeg, kBinX, true, 1},
  };
  for (const Moment& m : kMoments) {
    f.until(m.t);
    SCOPED_TRACE("at " + std::to_string(m.t) + " s");
    // One frame of the slide is 16.7 units.
    EXPECT_NEAR(f.view->dustbinBack->getPositionX(), m.binX, 17);
    EXPECT_NEAR(f.view->dustbinFront->getPositionX(), m.binX, 17);
    EXPECT_FLOAT_EQ(f.view->dustbinBack->getPositionY(), binBack().y);
    EXPECT_FLOAT_EQ(f.view->dustbinFront->getPositionY(), binFront().y);
    for (int i = 1; i <= CleaningView::kLitterPieces; ++i) {
      EXPECT_EQ(f.view->litter[i]->getNumberOfRunningActions(), m.pulsing ? 1 : 0) << i;
      EXPECT_NEAR(f.view->litter[i]->getScaleX(), m.litterScale, 0.005f) << i;
    }
    if (!m.pulsing) {
      // No touch takes the litter before the bin is there.
      f.h.touchDown(f.view, kLitter[1]);
      EXPECT_EQ(f.view->selectedLitter, 0);
      f.h.touchUp(f.view, kLitter[1]);
    }
  }
  // The wiper and the floor broom wobble 5 degrees one way and back, 0.5 s each way.
  for (float t : {3.0f, 3.5f, 4.0f}) {
    f.until(t);
    const float dip = std::fmod(t, 1.0f) > 0.25f ? -5.0f : 0.0f;
    EXPECT_NEAR(f.view->handTools[kWiper]->getRotation(), dip, 0.2f) << t;
    EXPECT_NEAR(f.view->handTools[kFloorBroom]->getRotation(), -20 + dip, 0.2f) << t;
  }
}

// A piece let go away from the bin, or taken away by the system (the mouse released outside
// the window), goes back to where it was picked and can be picked again.
class LitterLetGo : public ::testing::TestWithParam<bool> {};

TEST_P(LitterLetGo, ReturnsAndPulsesAgain) {
  const bool cancelled = GetParam();
  CleaningFixture f;
  f.until(kBinIn + kBinSlide + 0.1f);
  Sprite* piece = f.view->litter[1];
  f.h.touchDown(f.view, kLitter[1]);
  ASSERT_EQ(f.view->selectedLitter, 1);
  EXPECT_EQ(piece->getLocalZOrder(), 11);
  EXPECT_EQ(piece->getNumberOfRunningActions(), 0);
  EXPECT_FLOAT_EQ(piece->getScaleX(), 1);
  f.h.touchMove(f.view, {150, 700});
  expectAt(piece, {150, 700 + kLitterLift}, "carried piece");
  if (cancelled)
    f.h.touchCancel(f.view, {150, 700});
  else
    f.h.touchUp(f.view, {150, 700});
  EXPECT_EQ(f.view->selectedLitter, 0);
  expectAt(piece, kLitter[1], "piece let go");
  EXPECT_EQ(piece->getOpacity(), 255);
  EXPECT_EQ(piece->getLocalZOrder(), 11);
  EXPECT_EQ(piece->getNumberOfRunningActions(), 1);
  f.h.advance(kPulseLeg / 2);
  EXPECT_NEAR(piece->getScaleX(), 0.95f, 0.005f);

  f.h.touchDown(f.view, kLitter[1]);
  EXPECT_EQ(f.view->selectedLitter, 1);
}

INSTANTIATE_TEST_SUITE_P(ReleaseOrCancel, LitterLetGo, ::testing::Values(false, true));

TEST(RoomCleaning, LitterOverTheBinIsBinnedAtOnceAndCannotBePickedWhileFlying) {
  CleaningFixture f;
  f.until(kBinIn + kBinSlide + 0.1f);
  Sprite* piece = f.view->litter[2];
  f.h.touchDown(f.view, kLitter[2]);
  ASSERT_EQ(f.view->selectedLitter, 2);
  f.h.touchMove(f.view, CleaningFixture::fingerFor(binBack()));
  const float binned = f.now();
  // Binned before the finger is lifted.
  EXPECT_EQ(f.view->selectedLitter, 0);
  EXPECT_EQ(piece->getOpacity(), 254);
  EXPECT_EQ(piece->getLocalZOrder(), 5);
  EXPECT_EQ(f.played("TrashBin.mp3"), 1);
  // The rest of the drag no longer carries it.
  f.h.touchMove(f.view, {100, 800});
  EXPECT_GT(piece->getPosition().distance({100, 800 + kLitterLift}), 100);
  f.h.touchUp(f.view, {100, 800});

  // Half way it is 100 above the line from the bin's mouth to the bin, and half turned. (The
  // flight began in the frame of the drop and moved once in it.)
  f.until(binned + kBinFlight / 2 - 1.0f / 60);
  const Vec2 mid = (kBinMouth + binBack()) * 0.5f;
  EXPECT_NEAR(piece->getPositionX(), mid.x, 0.05f);
  EXPECT_NEAR(piece->getPositionY(), mid.y + kBinJump, 0.05f);
  EXPECT_NEAR(piece->getRotation(), 180, 0.05f);
  f.h.touchDown(f.view, {mid.x, mid.y + kBinJump});
  EXPECT_NE(f.view->selectedLitter, 2);
  f.h.touchMove(f.view, {100, 800});
  EXPECT_EQ(piece->getOpacity(), 254);
  EXPECT_EQ(f.played("TrashBin.mp3"), 1);
  f.h.touchUp(f.view, {100, 800});

  f.until(binned + kBinFlight + 0.02f);
  expectAt(piece, binBack(), "binned piece");
  EXPECT_FLOAT_EQ(piece->getScaleX(), 0);
  EXPECT_EQ(f.view->finishedItems, 1);
  EXPECT_EQ(f.finishEffects(), 0);
}

// A piece is binned when its box meets the box of the bin's back, by as little as 2 units;
// 2 units short of it, or on the front alone, it is not.
TEST(RoomCleaning, APieceGoesInWhenItMeetsTheBinsBack) {
  for (Size surface : {Size{768, 1024}, Size{540, 1200}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(surface.height)));
    CleaningFixture f(surface);
    f.until(kBinIn + kBinSlide + 0.1f);
    const Rect back = layout::boxAt("CVdustbin.png", binBack());
    const Rect front = layout::boxAt("CVdustbin1.png", binFront());
    int next = 2;
    struct Drop {
      const char* where;
      Vec2 at;  // the piece's centre, for an 82 x 82 piece
      bool binned;
    };
    const Size piece = layout::pictureSize(litterPicture(1));
    const float hw = piece.width / 2, hh = piece.height / 2;
    const Drop kDrops[] = {
        {"left, short", {back.minX() - hw - 2, back.midY()}, false},
        {"left, meeting", {back.minX() - hw + 2, back.midY()}, true},
        {"above, short", {back.midX(), back.maxY() + hh + 2}, false},
        {"above, meeting", {back.midX(), back.maxY() + hh - 2}, true},
        {"on the front below the back", {front.midX(), back.minY() - hh - 2}, false},
    };
    ASSERT_TRUE(boxAround(kDrops[4].at, piece).intersectsRect(front));
    for (const Drop& d : kDrops) {
      const int i = d.binned ? next++ : 1;
      EXPECT_EQ(f.drop(i, d.at), d.binned) << d.where;
    }
  }
}

// With the generated pictures: a piece whose picture the player puts anywhere on the bin,
// from its rim down to as low as a finger can go (30 units above the screen's bottom edge,
// the piece riding 60 above the finger), goes in.
TEST(RoomCleaning, AnyDropOnTheBinTheFingerCanReachBinsThePiece) {
  for (Size surface : {Size{768, 1024}, Size{540, 1200}}) {
    CleaningFixture f(surface);
    if (!Files::get().fullPath("CVdustbin.png") || !Files::get().fullPath("CVdustbin1.png") ||
        !Files::get().fullPath("CVdustbinDirt1.png"))
      GTEST_SKIP() << "assets not generated";
    f.until(kBinIn + kBinSlide + 0.1f);
    const Rect back = layout::boxAt("CVdustbin.png", binBack());
    const Rect front = layout::boxAt("CVdustbin1.png", binFront());
    const float left = std::min(back.minX(), front.minX()) + 2;
    const float right = std::min(std::max(back.maxX(), front.maxX()), 768.0f) - 2;
    const float rim = back.maxY();
    const float lowest = std::max(std::min(back.minY(), front.minY()), -iDiffY + 30 + kLitterLift);
    int piece = 1;
    for (float x : {left, (left + right) / 2, right}) {
      for (float y : {lowest, (lowest + rim) / 2, rim}) {
        EXPECT_TRUE(f.drop(piece, {x, y})) << "piece " << piece << " at " << x << "," << y;
        ++piece;
      }
    }
  }
}

TEST(RoomCleaning, FifteenPiecesSendTheBinAwayAndBringTheBroom) {
  CleaningFixture f;
  f.until(kBinIn + kBinSlide + 0.1f);
  for (int i = 1; i <= CleaningView::kLitterPieces; ++i) ASSERT_TRUE(f.drop(i, binBack())) << i;
  const float last = f.now() - 1.0f / 60;  // the frame of the last piece's drop
  f.until(last + kBinFlight + 0.02f);
  EXPECT_EQ(f.view->finishedItems, 15);
  EXPECT_EQ(f.played("TrashBin.mp3"), 15);
  EXPECT_EQ(f.finishEffects(), 1);
  EXPECT_TRUE(f.finishEffectAt(binBack()));

  const float landed = last + kBinFlight;
  const float speed = (kBinOffX - kBinX) / kBinLeave;
  struct Moment {
    float t, binX;
    int panelStep;
  };
  const Moment kMoments[] = {
      {landed + kBinWait - 0.05f, kBinX, 0},
      {landed + kBinWait + kBinLeave / 2, kBinX + speed * kBinLeave / 2, 0},
      {landed + kBinWait + kBinLeave - 0.05f, kBinOffX - speed * 0.05f, 0},
      {landed + kBinWait + kBinLeave + 0.05f, kBinOffX, 1},
  };
  for (const Moment& m : kMoments) {
    f.until(m.t);
    // One frame of the way out is 8.3 units.
    EXPECT_NEAR(f.view->dustbinBack->getPositionX(), m.binX, 9) << m.t;
    EXPECT_NEAR(f.view->dustbinFront->getPositionX(), m.binX, 9) << m.t;
    EXPECT_EQ(f.view->panelStep, m.panelStep) << m.t;
  }
  EXPECT_EQ(f.view->finishedItems, 0);
  const float gone = landed + kBinWait + kBinLeave;
  f.until(gone + kPanelSlide / 2);
  // One frame of the slide is 27.8 units.
  EXPECT_NEAR(f.view->panelTools[kBroom]->getPositionX(),
              kToolsAt[kBroom].start.x + kPanelShift / 2, 28);
  f.until(gone + kPanelSlide + 0.05f);
  expectAt(f.view->panelTools[kBroom], onPanel(kBroom), "broom on the panel");
  for (int t = 2; t <= kTools; ++t)
    expectAt(f.view->panelTools[t], kToolsAt[t].start, "waiting tool");
}

// Each tool in turn: its probe rubs the spots it meets (by 2 units, without covering them)
// and none 2 units short; each spot takes the strokes its rule gives and finishes with the
// finish effect on it; the done tool flies home greyed and the next one slides in on time.
// The brush's last spot completes the level.
TEST(RoomCleaning, EachToolRubsWhatItsProbeMeetsToItsThresholdAndTheBrushCompletesTheLevel) {
  CleaningFixture f;
  f.toTheTools();
  CleaningView* v = f.view;
  for (const ToolCase& c : kToolCases) {
    SCOPED_TRACE("tool " + std::to_string(c.tool));
    auto& group = v->spots[c.tool];
    const std::vector<SpotAt> want = spotsOf(c.tool);
    ASSERT_EQ(group.size(), want.size());
    const int soundsBefore = f.played(c.sound);
    f.pick(c.tool);
    EXPECT_FALSE(v->panelTools[c.tool]->isVisible());
    expectAt(v->handTools[c.tool], onPanel(c.tool) + Vec2{0, kPickLift}, "picked tool");
    for (std::size_t i = 0; i < group.size(); ++i)
      EXPECT_EQ(v->arrows[c.tool][i]->getOpacity(), 255) << i;

    std::vector<int> rubs(group.size(), 0);
    const Pair pair = pairOf(c.tool);
    f.strokeAt(c.tool, pair.at);
    ++rubs[pair.first];
    if (c.everyHit) ++rubs[pair.second];
    for (std::size_t i = 0; i < group.size(); ++i)
      EXPECT_EQ(group[i]->getOpacity(), c.start + c.step * rubs[i])
          << "spot " << i << " after a move that met spots " << pair.first << " and "
          << pair.second;
    for (bool alongX : {true, false}) {
      const Edge e = edgeOf(c.tool, alongX);
      f.strokeAt(c.tool, e.clear);
      const Vec2 finger = e.clear - kToolsAt[c.tool].probe;
      expectAt(v->handTools[c.tool], finger, "tool in hand");
      expectAt(v->probe, e.clear, "probe");
      for (std::size_t i = 0; i < group.size(); ++i)
        EXPECT_EQ(group[i]->getOpacity(), c.start + c.step * rubs[i]) << "short of spot " << e.spot;
      f.strokeAt(c.tool, e.meets);
      ++rubs[e.spot];
      EXPECT_EQ(group[e.spot]->getOpacity(), c.start + c.step * rubs[e.spot])
          << "meeting spot " << e.spot;
      EXPECT_EQ(v->arrows[c.tool][e.spot]->getOpacity(), 0) << e.spot;
    }

    for (std::size_t i = 0; i < group.size(); ++i) {
      Sprite* spot = group[i];
      const int effects = f.finishEffects();
      int strokes = rubs[i];
      uint8_t before = spot->getOpacity();
      while (spot->getOpacity() != c.finished && strokes < 100) {
        before = spot->getOpacity();
        if (c.tool == kTowel) {
          // The stain and its wet overlay dry in step.
          EXPECT_EQ(v->spots[kSpray][i]->getOpacity(), before) << i;
        }
        f.strokeOn(c.tool, i);
        ++strokes;
        EXPECT_EQ(v->arrows[c.tool][i]->getOpacity(), 0) << i;
      }
      ASSERT_EQ(spot->getOpacity(), c.finished) << i;
      EXPECT_EQ(strokes, c.strokes) << i;
      EXPECT_EQ(before, c.lastRub) << i;
      EXPECT_EQ(f.finishEffects(), effects + 1) << i;
      EXPECT_TRUE(f.finishEffectAt(want[i].at)) << i;
      if (c.tool == kTowel) {
        // The overlay keeps what it reached: 7 after 62 strokes from 255.
        EXPECT_EQ(v->spots[kSpray][i]->getOpacity(), 7) << i;
      }
    }
    const float done = f.now();
    EXPECT_GT(f.played(c.sound), soundsBefore);
    // The last spot ended the tool: the selection is gone, the in-hand tool heads home.
    EXPECT_EQ(v->selectedTool, 0);
    // The spray calls the next tool at once, which starts a new count.
    EXPECT_EQ(v->finishedItems, c.tool == kSpray ? 0 : static_cast<int>(group.size()));
    f.h.touchUp(v, onPanel(c.tool));

    f.until(done + kHome - 0.05f);
    EXPECT_FALSE(v->panelTools[c.tool]->isVisible());
    EXPECT_NE(v->handTools[c.tool]->getPosition(), kParked);
    EXPECT_EQ(v->panelStep, c.nextAfter > 0 ? c.tool : c.tool + 1);
    f.until(done + kHome + 0.05f);
    EXPECT_TRUE(v->panelTools[c.tool]->isVisible());
    EXPECT_EQ(v->panelTools[c.tool]->getOpacity(), 150);
    expectAt(v->handTools[c.tool], kParked, "tool back home");
    if (c.nextAfter > kHome) {
      f.until(done + c.nextAfter - 0.05f);
      EXPECT_EQ(v->panelStep, c.tool);
    }
    f.until(done + c.nextAfter + 0.05f);
    EXPECT_EQ(v->panelStep, c.tool + 1);
    f.until(done + c.nextAfter + kPanelSlide + 0.05f);
    expectAt(v->panelTools[c.tool], kToolsAt[c.tool].start, "tool gone");
    if (c.tool < kTools) expectAt(v->panelTools[c.tool + 1], onPanel(c.tool + 1), "next tool");
  }
  CommonClass* overlay = v->overlay;
  EXPECT_GT(overlay->nextButton->getScaleX(), 0.85f);
  EXPECT_EQ(overlay->nextButton->getNumberOfRunningActions(), 1);
  EXPECT_FLOAT_EQ(overlay->levelButton->getScaleX(), 0);
  // The overlay's fanfare and the room's own, with flowers over the room's middle.
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 2);
  for (auto& e : f.h.audio().events())
    if (e.kind == AudioEvent::Kind::EffectPlay && e.file == "Level_Complete_Done.mp3") {
      EXPECT_FALSE(e.loop);
      EXPECT_FLOAT_EQ(e.value, 1);
    }
  EXPECT_TRUE(layout::effectAt(f.h, "Flowerpart1.plist", v, {384, 512}, 100));
}

TEST(RoomCleaning, ReleaseKeepsProgressAndCleanSpotsStayClean) {
  CleaningFixture f;
  f.toTheTools();
  CleaningView* v = f.view;
  Sprite* web = v->spots[kBroom][0];
  Sprite* other = v->spots[kBroom][1];
  const int effectsBefore = f.finishEffects();
  f.pick(kBroom);
  for (int i = 0; i < 10; ++i) f.strokeOn(kBroom, 0);
  EXPECT_EQ(web->getOpacity(), 215);
  EXPECT_EQ(v->arrows[kBroom][0]->getOpacity(), 0);
  EXPECT_EQ(v->arrows[kBroom][1]->getOpacity(), 255);
  f.h.touchUp(v, {400, 400});
  const float released = f.now();
  EXPECT_EQ(v->selectedTool, 0);
  EXPECT_EQ(v->arrows[kBroom][1]->getOpacity(), 0);
  f.until(released + kHome - 0.05f);
  EXPECT_FALSE(v->panelTools[kBroom]->isVisible());
  f.until(released + kHome + 0.05f);
  EXPECT_TRUE(v->panelTools[kBroom]->isVisible());
  EXPECT_EQ(v->panelTools[kBroom]->getOpacity(), 255);
  expectAt(v->handTools[kBroom], kParked, "broom back");

  f.pick(kBroom);
  EXPECT_EQ(v->arrows[kBroom][0]->getOpacity(), 255);
  f.strokeOn(kBroom, 0);
  EXPECT_EQ(web->getOpacity(), 211);
  EXPECT_EQ(f.rubClean(kBroom, 0, 0), 52);
  EXPECT_EQ(v->finishedItems, 1);
  EXPECT_EQ(f.finishEffects(), effectsBefore + 1);
  // Rubbing a clean spot does nothing.
  for (int i = 0; i < 5; ++i) f.strokeOn(kBroom, 0);
  EXPECT_EQ(web->getOpacity(), 0);
  EXPECT_EQ(v->arrows[kBroom][0]->getOpacity(), 0);
  EXPECT_EQ(v->finishedItems, 1);
  EXPECT_EQ(f.finishEffects(), effectsBefore + 1);
  EXPECT_EQ(other->getOpacity(), 255);
  f.h.touchUp(v, {400, 400});
  f.h.advance(kHome + 0.05f);
  f.pick(kBroom);
  EXPECT_EQ(v->arrows[kBroom][0]->getOpacity(), 0);
  EXPECT_EQ(v->arrows[kBroom][1]->getOpacity(), 255);
}

TEST(RoomCleaning, ToolFinishingMidDragIgnoresTheRestOfTheDrag) {
  CleaningFixture f;
  f.toTheTools();
  CleaningView* v = f.view;
  f.pick(kBroom);
  for (std::size_t i = 0; i < 2; ++i) f.rubClean(kBroom, i, 0);
  ASSERT_EQ(v->selectedTool, 0);
  const Vec2 probe = v->probe->getPosition();
  for (int i = 0; i < 5; ++i) f.h.touchMove(v, {300 + 20.0f * i, 500});
  EXPECT_EQ(v->probe->getPosition(), probe);
  EXPECT_NE(v->handTools[kBroom]->getPosition(), Vec2(380, 500));
  f.h.touchUp(v, {380, 500});
  for (auto& group : v->arrows)
    for (Sprite* arrow : group) EXPECT_EQ(arrow->getOpacity(), 0);
  f.h.advance(kHome + 0.05f);
  EXPECT_EQ(v->panelTools[kBroom]->getOpacity(), 150);
  // A used tool cannot be picked again.
  f.h.touchDown(v, onPanel(kBroom));
  EXPECT_EQ(v->selectedTool, 0);
  f.h.touchUp(v, onPanel(kBroom));
  f.h.advance(0.65f);
  EXPECT_EQ(v->panelStep, 2);  // PanelIn ran once
  expectAt(v->panelTools[kWiper], onPanel(kWiper), "wiper");
}

// Let go and picked again before it is back on the panel, a tool is seen once: in the hand.
// A tool that has just finished cannot be picked while it flies home.
TEST(RoomCleaning, AToolFlyingHomeIsEitherTakenBackOrOutOfReach) {
  CleaningFixture f;
  f.toTheTools();
  CleaningView* v = f.view;
  Sprite* panelBroom = v->panelTools[kBroom];
  Sprite* handBroom = v->handTools[kBroom];
  f.pick(kBroom);
  for (int i = 0; i < 5; ++i) f.strokeOn(kBroom, 0);
  f.h.touchUp(v, {400, 600});
  f.h.advance(0.1f);
  f.pick(kBroom);
  for (int i = 0; i < 30; ++i) {
    f.h.touchMove(v, {300, 500 + 2.0f * i});
    ASSERT_FALSE(panelBroom->isVisible()) << "move " << i;
    ASSERT_EQ(handBroom->getPosition(), Vec2(300, 500 + 2.0f * i)) << "move " << i;
  }
  f.h.touchUp(v, {300, 560});
  f.h.advance(kHome + 0.05f);
  EXPECT_TRUE(panelBroom->isVisible());
  expectAt(panelBroom, onPanel(kBroom), "broom");
  expectAt(handBroom, kParked, "broom in hand");

  f.pick(kBroom);
  for (std::size_t i = 0; i < 2; ++i) f.rubClean(kBroom, i, 0);
  ASSERT_EQ(v->selectedTool, 0);
  f.h.touchUp(v, {400, 600});
  f.h.touchDown(v, onPanel(kBroom));
  EXPECT_EQ(v->selectedTool, 0);
  f.h.touchUp(v, onPanel(kBroom));
  f.h.advance(kHome + 0.05f);
  EXPECT_EQ(panelBroom->getOpacity(), 150);
  expectAt(handBroom, kParked, "broom in hand");
}

// Every tool starts its rub sound at most once per guard, whatever the number of strokes,
// and its id goes into onSound. The broom's dust moves to the web it sweeps and the broom
// sweeps through two pictures, 0.15 s each; the spray's trigger goes down and up, 0.2 s
// each, for good.
TEST(RoomCleaning, EachToolStartsItsSoundOncePerGuard) {
  CleaningFixture f;
  f.toTheTools();
  CleaningView* v = f.view;
  for (const ToolCase& c : kToolCases) {
    SCOPED_TRACE(c.sound);
    ASSERT_EQ(v->panelStep, c.tool);
    ASSERT_FALSE(soundON);
    const int before = f.played(c.sound);
    f.pick(c.tool);
    auto& spots = v->spots[c.tool];
    std::size_t spot = c.tool == kBroom ? 1 : 0;
    f.strokeOn(c.tool, spot);
    EXPECT_EQ(f.played(c.sound), before + 1);
    EXPECT_TRUE(soundON);
    EXPECT_EQ(onSound, static_cast<int>(f.h.audio().events().back().id));
    Sprite* hand = v->handTools[c.tool];
    if (c.tool == kBroom) {
      EXPECT_TRUE(v->broomEffect->isActive());
      expectAt(v->broomEffect, spotsOf(kBroom)[spot].at, "broom dust");
    }
    if (c.tool == kSpray) EXPECT_TRUE(v->sprayEffect->isActive());
    // Stroke on, one frame each, moving to a fresh spot before one finishes.
    const bool rising = c.step > 0;
    int frames = 1;
    while (f.played(c.sound) == before + 1 && frames < 120) {
      const int opacity = spots[spot]->getOpacity();
      if (rising ? opacity > 244 - 2 * c.step : opacity < 21 - 2 * c.step)
        spot = (spot + 1) % spots.size();
      f.strokeOn(c.tool, spot);
      ++frames;
      const std::string picture = hand->getFileName();
      if (c.tool == kBroom && frames >= 2 && frames <= 7) EXPECT_EQ(picture, "CVpanelBroom.png");
      if (c.tool == kBroom && frames >= 11 && frames <= 16) EXPECT_EQ(picture, "CVuseBroom.png");
      if (c.tool == kSpray && (frames % 24) >= 2 && (frames % 24) <= 10)
        EXPECT_EQ(picture, "CVuseSpray1.png") << frames;
      if (c.tool == kSpray && (frames % 24) >= 14 && (frames % 24) <= 22)
        EXPECT_EQ(picture, "CVuseSpray.png") << frames;
    }
    // The guard clears in the first frame whose time reaches it; the next stroke plays.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(c.guard * 60 - 1e-3f)) + 1);
    EXPECT_EQ(f.played(c.sound), before + 2);
    EXPECT_EQ(onSound, static_cast<int>(f.h.audio().events().back().id));
    if (c.tool == kSpray) EXPECT_EQ(hand->getNumberOfRunningActions(), 1);
    // Finish the tool so the next one comes.
    for (std::size_t i = 0; i < spots.size(); ++i) f.rubClean(c.tool, i, c.finished);
    ASSERT_EQ(v->selectedTool, 0);
    f.h.touchUp(v, {400, 400});
    f.h.advance(c.nextAfter + kPanelSlide + 0.1f);
  }
}

// The broom's rub sound holds soundON for 0.62 s; leaving the room within that time must not
// leave it set, or every later rate-limited drag sound of the run would stay silent.
TEST(RoomCleaning, LeavingWhileTheRubSoundIsGuardedFreesTheGuard) {
  CleaningFixture f;
  f.toTheTools();
  f.pick(kBroom);
  f.strokeOn(kBroom, 0);
  ASSERT_TRUE(soundON);
  EXPECT_EQ(f.played("rub.mp3"), 1);
  GameLoop::get().replaceScene(Scene::create());
  f.h.advance(0.7f);
  EXPECT_FALSE(soundON);
}

}  // namespace
