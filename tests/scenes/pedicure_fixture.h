#pragma once
// The pedicure scene running headless, with a finger that plays it: the probe of the held
// tool is put on the items the task wants, one move per frame, as a player would. Offsets,
// homes and the design panel's layout are the level's own numbers, written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "nail_salon_fixture.h"
#include "scenes/nails/Pedicure.h"
#include "ui/CommonClass.h"

namespace pedicure {

using engine::Sprite;
using engine::Vec2;

/// Where the probe sits relative to the finger while tool i is held.
inline constexpr Vec2 kProbe[9] = {{0, 60},  {0, 120}, {0, 100}, {-90, 50},  {0, 127},
                                   {0, 120}, {0, 100}, {80, 85}, {-190, -50}};
inline Vec2 probeOffset(int tool) { return kProbe[tool]; }
/// Tool i's home on the panel, before iDiffY is taken off.
inline constexpr Vec2 kHome[9] = {{135, 105}, {384, 100}, {640, 100}, {234, 102}, {165, 140},
                                  {384, 100}, {640, 100}, {534, 100}, {384, 100}};

/// The tattoo sprite's place and the design panel once it has slid in.
constexpr Vec2 kTattooAt{409, 423};  // y before the leg offset
constexpr Vec2 kPanelAt{80, 400};

using nail_salon::alphaOf;
using nail_salon::picture;

struct Fixture : nail_salon::Fixture {
  Pedicure* p = nullptr;
  float o = 0;  // the leg offset this surface should give

  explicit Fixture(engine::Size surface = {768, 1024})
      : nail_salon::Fixture(surface, kHome, kProbe) {
    p = openLevel<Pedicure>();
    o = iDiffY > 100 ? 0 : 150;
  }

  Vec2 onLeg(Vec2 v) const { return {v.x, v.y + o}; }

  // --- the design panel -----------------------------------------------------------------

  /// Scrolls the design list so that design d stands in the middle of its view, as a finger
  /// would.
  void showDesign(int d) {
    engine::ScrollView* list = p->designList;
    float view = list->getContentSize().height;
    float inner = list->getInnerContainerSize().height;
    float y = std::clamp(view / 2 - (1520.0f - 160.0f * (d - 1)), view - inner, 0.0f);
    list->setInnerContainerPosition({0, y});
  }
  /// Where design d's button stands on the layer: the panel at (80, 400), its list 9 above
  /// the panel's bottom, the buttons 160 apart from 1520 in the list, scrolled as it is.
  Vec2 designPoint(int d) const {
    engine::Size panel = p->tattooPanel->getContentSize();
    Vec2 inner = p->designList->getInnerContainerPosition();
    return {kPanelAt.x - panel.width / 2 + inner.x + panel.width / 2,
            kPanelAt.y - panel.height / 2 + 9 + inner.y + 1520.0f - 160.0f * (d - 1)};
  }
  void chooseDesign(int d) {
    showDesign(d);
    h.tap(p, designPoint(d));
  }

  /// The light outline of design d as drawn, one point per few units, in the order a player
  /// who follows the lines from the design's first point would pass them.
  std::vector<Vec2> outline(int d, Vec2 start) const {
    engine::Texture* t = picture("PVLightTatto" + std::to_string(d) + ".png");
    const int w = t->getWidth(), hgt = t->getHeight(), cell = 6;
    std::map<std::pair<int, int>, Vec2> cells;
    for (int y = 0; y < hgt; ++y)
      for (int x = 0; x < w; ++x)
        if (alphaOf(t, x, y) > 100)
          cells.emplace(
              std::make_pair(x / cell, y / cell),
              Vec2{kTattooAt.x - w / 2.0f + x + 0.5f, kTattooAt.y + o + hgt / 2.0f - y - 0.5f});
    std::vector<Vec2> left;
    for (auto& [k, v] : cells) left.push_back(v);
    std::vector<Vec2> path;
    Vec2 at = start;
    while (!left.empty()) {
      auto next = std::min_element(left.begin(), left.end(),
                                   [&](Vec2 a, Vec2 b) { return a.distance(at) < b.distance(at); });
      at = *next;
      left.erase(next);
      path.push_back(at);
    }
    return path;
  }
  /// Traces design d's outline with the held machine until the tattoo is done (or the
  /// outline ends).
  void trace(int d, Vec2 start) {
    for (Vec2 q : outline(d, start)) {
      if (p->toolIndex != Pedicure::kTattooMachine) return;
      probeTo(q);
    }
  }

  // --- the tasks before the tattoo, played to their end ----------------------------------

  void playToTattoo() {
    pick(0);
    work(0, p->bubbles, [](Sprite* b) { return b->getOpacity() == 0; });
    release();
    pick(1);
    work(1, p->bubbles, [](Sprite* b) { return b->getOpacity() == 255; });
    release();
    pick(2);
    work(2, p->waterDrops, [](Sprite* d) { return d->getOpacity() == 255; });
    release();
    h.advance(0.6f);  // the cream tube and the razor slide in
    pick(3);
    for (Sprite* w : p->wounds) probeTo(w->getPosition());
    lift();
    h.advance(1.0f);  // the wounds go and the razor is enabled
    pick(7);
    for (Sprite* hair : p->hairs) probeTo(hair->getPosition());
    lift();
    h.advance(1.9f);  // back, a second's wait, the mask tools slide in
    pick(4);
    work(4, p->bubbles, [](Sprite* b) { return b->getTag() != 10; });
    release();
    pick(5);
    work(5, p->bubbles, [](Sprite* b) { return b->getTag() != 20; });
    release();
    pick(6);
    work(6, p->waterDrops, [](Sprite* d) { return d->getOpacity() == 255; });
    lift();
    h.advance(1.9f);  // back, a second's wait, the machine and the designs slide in
  }
};

}  // namespace pedicure
