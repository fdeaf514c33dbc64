#pragma once
// The make-up scene running headless, with a finger that taps its category and item buttons.
// Touches aim at the points where the buttons stand in their scroll views (the bar's tools at
// 135 + 250 (k - 1), the list's items at 105 + 210 (i - 1)), after scrolling the view so
// that the button is in sight, as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../app/game_fixture.h"
#include "app/globals.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "scenes/styling/MakeUp.h"
#include "ui/AlertPopup.h"
#include "ui/CommonClass.h"

struct MakeUpFixture : GameFixture {
  MakeUp* m = nullptr;

  /// Opens the scene on a surface of the given size (540 x 960 by default: iDiffY 170.67).
  /// `settle` waits until the list and the bar have finished their opening moves.
  explicit MakeUpFixture(engine::Size surface = {540, 960}, bool settle = true)
      : GameFixture(surface) {
    prepareScreen();
    isSplashScreen = false;
    m = open<MakeUp>();
    if (settle) h.advance(2.5f);
  }

  static std::string use(int c, int v) { return format("MVuse%d%d.png", c, v); }
  static std::string thumb(int c, int v) { return format("MVthumb%d%d.png", c, v); }
  static std::string format(const char* pattern, int c, int v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, pattern, c, v);
    return buf;
  }

  /// Taps category button k, 60 units above the foot of the bar.
  void tapCategory(int k) {
    float x = 135.0f + 250.0f * (k - 1);
    engine::ScrollView* bar = m->categoryBar;
    float left = bar->minInnerPosition().x;
    bar->setInnerContainerPosition({std::clamp(384.0f - x, left, 0.0f), 0});
    h.tap(bar->getInnerContainer(), {x, 60});
  }
  /// Taps item i (1 to 10) of the list, in the middle of its thumbnail.
  void tapItem(int i) {
    float y = 105.0f + 210.0f * (i - 1);
    engine::ScrollView* list = m->itemList;
    float view = list->getContentSize().height;
    float bottom = list->minInnerPosition().y;
    list->setInnerContainerPosition({0, std::clamp(view / 2 - y, bottom, 0.0f)});
    h.tap(list->getInnerContainer(), {list->getContentSize().width / 2, y});
  }
  /// Shows category k in the list and waits for the list to come back (0.7 s).
  void showCategory(int k) {
    tapCategory(k);
    h.advance(0.8f);
  }
  /// Applies item v of category c and lets the press effect (0.4 s) pass.
  void apply(int c, int v) {
    if (m->currentCategory != c) showCategory(c);
    tapItem(v);
    h.advance(0.45f);
  }
  AlertPopup* popup() const { return dynamic_cast<AlertPopup*>(m->getChildByTag(1010)); }
  int fanfares() { return played("Level_Complete_Done.mp3"); }
};
