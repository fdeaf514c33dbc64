#pragma once
// The dress-up scene running headless, with a finger that taps its category and item
// buttons. Touches aim at the points where the buttons stand in their lists (the categories
// at 775 - 120 (k - 1), the items at 1425 - 150 (i - 1), both at the middle of the list),
// after scrolling the list so that the button is in sight, as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../app/game_fixture.h"
#include "app/globals.h"
#include "scenes/styling/GirlDressup.h"
#include "ui/AlertPopup.h"
#include "ui/CommonClass.h"

struct DressupFixture : GameFixture {
  GirlDressup* g = nullptr;

  /// Opens the scene on a surface of the given size (540 x 960 by default: iDiffY 170.67)
  /// with the look record as the test leaves it; `open` false leaves that to the test.
  explicit DressupFixture(engine::Size surface = {540, 960}, bool openNow = true)
      : GameFixture(surface) {
    prepareScreen();
    isSplashScreen = false;
    if (openNow) reopen();
  }
  void reopen() {
    g = open<GirlDressup>();
    h.advance(0.1f);
  }

  static std::string format(const char* pattern, int c, int v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, pattern, c, v);
    return buf;
  }
  static std::string use(int d, int v) { return format("DressUse%d%d.png", d, v); }

  /// Taps category button k in the middle of the left list.
  void tapCategory(int k) {
    float y = 775.0f - 120.0f * (k - 1);
    scrollTo(g->categoryList, y);
    h.tap(g->categoryList->getInnerContainer(), {g->categoryList->getContentSize().width / 2, y});
  }
  /// Taps item i (1 to 10) in the middle of its card.
  void tapItem(int i) {
    float y = 1425.0f - 150.0f * (i - 1);
    scrollTo(g->itemList, y);
    h.tap(g->itemList->getInnerContainer(), {g->itemList->getContentSize().width / 2, y});
  }
  /// Shows category k in the item list and waits for the list to come back (1 s).
  void showCategory(int k) {
    tapCategory(k);
    h.advance(1.05f);
  }
  /// Taps item v of category d and lets the press effect (0.4 s) pass.
  void choose(int d, int v) {
    if (g->currentCategory != d) showCategory(d);
    tapItem(v);
    h.advance(0.45f);
  }
  AlertPopup* popup() const { return dynamic_cast<AlertPopup*>(g->getChildByTag(1010)); }
  int fanfares() { return played("Level_Complete_Done.mp3"); }
  int opacity(int d) const { return g->garments[d]->getOpacity(); }

 private:
  static void scrollTo(engine::ScrollView* list, float y) {
    float view = list->getContentSize().height;
    list->setInnerContainerPosition(
        {0, std::clamp(view / 2 - y, list->minInnerPosition().y, 0.0f)});
  }
};
