#pragma once
// The manicure scene running headless, with a finger that plays it. Every place the finger
// goes to comes from the level's own numbers, written here (tool homes and offsets, the
// items on the hand, the colour bottles, the paint spots), never from the scene's nodes, so
// that a wrong number in the scene sends the finger past what the scene put elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "nail_salon_fixture.h"
#include "scenes/nails/Manicure.h"
#include "ui/CommonClass.h"

namespace manicure {

using engine::Sprite;
using engine::Vec2;

// --- the level's numbers ----------------------------------------------------------------

/// Tool i's home on the panel, before iDiffY is taken off.
inline constexpr Vec2 kHome[10] = {{135, 105}, {384, 100}, {640, 100}, {234, 102}, {165, 140},
                                   {384, 100}, {640, 100}, {534, 100}, {234, 100}, {534, 130}};
/// Where the held tool's picture and the probe sit relative to the finger, by tool index.
inline constexpr Vec2 kHand[10] = {{0, 60}, {5, 70}, {0, 60},   {-25, 15}, {-5, 75},
                                   {5, 70}, {0, 60}, {40, 100}, {60, -80}, {0, 60}};
inline constexpr Vec2 kProbe[10] = {{0, 60},  {0, 120}, {0, 60},   {-90, 50},   {0, 127},
                                    {0, 120}, {0, 100}, {65, 170}, {-20, -145}, {0, 80}};
inline constexpr Vec2 kBrushHand{0, 75}, kBrushProbe{0, 135};

inline constexpr Vec2 kWounds[4] = {{403, 796}, {314, 691}, {475, 684}, {448, 526}};
inline constexpr Vec2 kHairs[5] = {{551, 462}, {485, 430}, {420, 404}, {332, 415}, {212, 570}};
/// The cut-nail pieces: the first five on the nails, the other five far off the screen.
inline constexpr Vec2 kCutNails[10] = {{132, 452},    {325, 199},    {409, 203},    {490, 221},
                                       {553, 319},    {139, 441000}, {317, 200000}, {414, 194000},
                                       {491, 231000}, {560, 316000}};
inline constexpr Vec2 kFish[4] = {{317, 529}, {306, 388}, {470, 566}, {460, 408}};
/// Where each drop is drawn (it hangs from its top, half its height above).
inline constexpr Vec2 kDrops[22] = {
    {341, 901}, {403, 872}, {475, 865}, {455, 784}, {383, 794}, {336, 744}, {278, 646}, {401, 618},
    {514, 620}, {523, 532}, {406, 510}, {349, 495}, {218, 550}, {175, 493}, {335, 386}, {330, 288},
    {413, 390}, {404, 282}, {490, 415}, {490, 309}, {546, 477}, {556, 403}};
/// The bubbles the level names: its first six and last six, and the four places lathered
/// twice. The others lie within kLather.
inline constexpr Vec2 kFirstBubbles[6] = {{343, 890}, {379, 882}, {424, 877},
                                          {476, 876}, {473, 838}, {425, 837}};
inline constexpr Vec2 kLastBubbles[6] = {{409, 739}, {473, 792}, {404, 783},
                                         {433, 780}, {408, 516}, {438, 522}};
inline constexpr Vec2 kTwiceBubbles[4] = {{413, 252}, {329, 260}, {329, 628}, {332, 342}};
struct Extent {
  float x0, x1, y0, y1;
};
inline constexpr Extent kLather{169, 556, 252, 890};
/// Two spots on each nail, thumb first.
inline constexpr Vec2 kPaintSpots[10] = {{156, 478}, {132, 452}, {326, 232}, {325, 200},
                                         {408, 229}, {412, 195}, {486, 258}, {492, 223},
                                         {556, 346}, {558, 315}};
inline constexpr float kBottleX[4] = {130, 296, 472, 638};
inline constexpr float kBottleY = 125;  // before iDiffY is taken off
inline constexpr Vec2 kFinishAt{401, 620};
inline constexpr float kTubLiftedAbove = 435;
/// The probe's scale before and from phase 2 on.
inline constexpr float kProbeScale = 2.2f, kMaskProbeScale = 1.6f;

/// Points over the lather's extent, row by row from the top, back and forth, `step` apart.
inline std::vector<Vec2> latherRows(float step = 30) {
  std::vector<Vec2> pts;
  int row = 0;
  for (float y = kLather.y1; y >= kLather.y0; y -= step, ++row) {
    std::vector<Vec2> line;
    for (float x = kLather.x0; x <= kLather.x1; x += step) line.push_back({x, y});
    if (row % 2) std::reverse(line.begin(), line.end());
    pts.insert(pts.end(), line.begin(), line.end());
  }
  return pts;
}

struct Fixture : nail_salon::Fixture {
  Manicure* m = nullptr;

  /// `settle` false: the scene as it is on its first frame, before its first tools slide in.
  explicit Fixture(engine::Size surface = {768, 1024}, bool settle = true)
      : nail_salon::Fixture(surface, kHome, kProbe) {
    m = openLevel<Manicure>(settle);
  }

  Vec2 probeOffset(int tool) const override {
    return tool == Manicure::kNailBrush ? kBrushProbe : nail_salon::Fixture::probeOffset(tool);
  }
  /// Colour bottle k (1 to 4) once the bottles have slid in.
  static Vec2 bottle(int k) { return {kBottleX[k - 1], kBottleY - iDiffY}; }
  void pickColor(int k, int finger = 0) {
    held = Manicure::kNailBrush;
    h.touchDown(m, bottle(k), finger);
  }
  /// Where drop i's top hangs while it is not running down.
  Vec2 dropTop(int i) const {
    return {kDrops[i].x, kDrops[i].y + m->waterDrops[i]->getContentSize().height / 2};
  }
  /// The drops stop trickling and stay at full size where they are drawn, so that each can be
  /// found at its own place at any time.
  void holdDrops() {
    for (int i = 0; i < 22; ++i) {
      Sprite* d = m->waterDrops[i];
      d->stopAllActions();
      d->setScale(1);
      d->setPosition(dropTop(i));
    }
  }

  /// Sweeps the held tool over the lather's extent, `passes` times at most, until its task
  /// completes; `each` runs after every move. Returns the moves made.
  int sweep(int tool, int passes = 3, const std::function<void()>& each = {}) {
    int moves = 0;
    const std::vector<Vec2> rows = latherRows();
    for (int pass = 0; pass < passes; ++pass)
      for (Vec2 at : rows) {
        if (m->toolIndex != tool) return moves;
        probeTo(at);
        ++moves;
        if (each) each();
      }
    return moves;
  }
  /// Dries the drops at their places until the towel's task completes.
  void dryDrops(int tool) {
    for (int guard = 0; m->toolIndex == tool && guard < 3000; ++guard) {
      int i = 0;
      while (i < 22 &&
             (m->waterDrops[i]->getOpacity() != 255 || m->waterDrops[i]->getScaleX() < 0.05f))
        ++i;
      if (i == 22)
        h.stepFrames(1);  // every wet drop is between two trickles
      else
        probeTo(kDrops[i]);
    }
  }

  // --- the tasks, played to their end (each leaves the next tool ready) ------------------

  void soap() {
    pick(0);
    sweep(0);
    release();
  }
  void shower() {
    pick(1);
    sweep(1);
    release();
  }
  void towel() {
    pick(2);
    dryDrops(2);
    release();
    h.advance(0.6f);  // the cream tube and the plucker slide in
  }
  void cream() {
    pick(3);
    for (Vec2 w : kWounds) probeTo(w);
    lift();
    h.advance(1.0f);  // the wounds go and the plucker is enabled
  }
  void pluck() {
    pick(7);
    for (Vec2 hair : kHairs) probeTo(hair);
    lift();
    h.advance(1.9f);  // back, a second's wait, the mask tools slide in
  }
  void mask() {
    pick(4);
    sweep(4);
    release();
  }
  void rinse() {
    pick(5);
    sweep(5);
    release();
  }
  void dry() {
    pick(6);
    dryDrops(6);
    lift();
    h.advance(1.9f);  // back, a second's wait, the clipper and the tub slide in
  }
  void clip() {
    pick(8);
    for (int i = 0; i < 5; ++i) probeTo(kCutNails[i]);
    lift();
    h.advance(1.0f);
  }
  void soak() {
    pick(9);
    h.touchMove(m, {400, 500});
    lift();
    h.advance(5.6f);  // the fish soak, then the colour bottles slide in
  }
  /// Plays every task before the colours.
  void playToColours() {
    soap();
    shower();
    towel();
    cream();
    pluck();
    mask();
    rinse();
    dry();
    clip();
    soak();
  }
  /// Paints the spots in order with the held nail brush, as long as some are left.
  void paintAll() {
    for (Vec2 spot : kPaintSpots)
      if (!m->paintSpots.empty()) probeTo(spot);
  }
};

}  // namespace manicure
