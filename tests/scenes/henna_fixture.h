#pragma once
// The henna scenes (design choice, application, jewellery) running headless, with the
// layout they must have written out here, and a finger that plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../app/game_fixture.h"
#include "engine/audio/audio.h"
#include "engine/particles/particle_system.h"
#include "engine/render/erase_stroke.h"
#include "engine/render/render_texture.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "scenes/styling/MehndiSelection.h"
#include "scenes/styling/MehndiView.h"
#include "ui/CommonClass.h"

namespace henna {

using engine::Vec2;

// The points the cone must pass, in the order the scene keeps them.
inline const std::vector<Vec2> kHandGuide = {
    {141, 519}, {176, 477}, {208, 417}, {304, 741}, {308, 676}, {315, 572}, {389, 750}, {394, 677},
    {389, 586}, {464, 720}, {461, 644}, {449, 558}, {525, 639}, {521, 571}, {515, 489}, {233, 365},
    {262, 321}, {305, 279}, {315, 234}, {378, 225}, {446, 227}, {447, 277}, {464, 325}, {480, 381},
    {501, 448}, {453, 494}, {401, 504}, {321, 514}, {287, 466}, {267, 407}, {286, 349}, {309, 293},
    {363, 261}, {416, 284}, {446, 355}, {451, 429}, {454, 457}, {393, 475}, {326, 482}, {316, 425},
    {317, 352}, {360, 325}, {403, 350}, {415, 402}, {379, 445}, {353, 393}, {375, 400}};
inline const std::vector<Vec2> kFootGuide = {
    {62, 399},  {79, 442},  {84, 361},  {103, 431}, {114, 346}, {136, 416}, {150, 321}, {174, 397},
    {240, 324}, {258, 398}, {95, 489},  {133, 470}, {191, 451}, {261, 445}, {103, 513}, {152, 499},
    {201, 489}, {256, 495}, {111, 549}, {144, 536}, {193, 528}, {250, 523}, {128, 587}, {179, 573},
    {243, 571}, {127, 626}, {182, 611}, {245, 612}, {142, 668}, {196, 669}, {260, 665}, {150, 705},
    {206, 712}, {276, 713}, {135, 762}, {182, 776}, {248, 772}, {126, 802}, {174, 808}, {238, 807},
    {119, 843}, {172, 848}, {231, 847}, {501, 861}, {554, 858}, {621, 841}, {494, 825}, {551, 813},
    {607, 802}, {485, 764}, {541, 756}, {603, 744}, {463, 716}, {530, 704}, {599, 704}, {479, 643},
    {542, 650}, {602, 655}, {481, 591}, {539, 593}, {479, 523}, {550, 530}, {612, 538}, {479, 476},
    {531, 479}, {589, 486}, {640, 491}, {471, 416}, {523, 409}, {572, 417}, {622, 439}, {650, 456},
    {490, 352}, {575, 374}, {584, 326}, {604, 413}, {620, 361}, {638, 423}, {650, 377}, {667, 419}};
inline const std::vector<Vec2>& guide(bool hands) { return hands ? kHandGuide : kFootGuide; }

// The application's panel: icons before the screen's extra height is taken off, and where
// the in-hand tool and the probe (the cone: its stamps) sit relative to the finger.
constexpr Vec2 kIcons[4] = {{100, 100}, {290, 100}, {462, 100}, {658, 100}};
constexpr Vec2 kInHand[4] = {{40, -80}, {50, 50}, {0, 60}, {5, 70}};
constexpr Vec2 kProbe[4] = {{-20, 85}, {160, 120}, {0, 60}, {0, 120}};
constexpr Vec2 kParked{999999, 999999};

// Where the pictures of a design lie, and where the finish sparkles of the application go.
constexpr Vec2 kHandDesignAt{325, 416};
constexpr Vec2 kFootDesignAt{368, 638};
inline std::vector<Vec2> stepSparkles(bool hands) {
  return hands ? std::vector<Vec2>{{155, 372}} : std::vector<Vec2>{{189, 600}, {550, 600}};
}
// A point in the middle of the work zone (each foot has its own).
inline Vec2 zoneMiddle(bool hands, int zone = 0) {
  if (hands) return {360, 510};
  return zone == 0 ? Vec2{187, 585} : Vec2{569, 585};
}

inline const char* layoutName(bool hands) { return hands ? "hands" : "feet"; }

/// A picture the layout wants at z 0 ("" for a node that shows no picture file, such as the
/// cover texture), where and with what anchor.
struct Placed {
  std::string picture;
  Vec2 at;
  Vec2 anchor{0.5f, 0.5f};
};
/// Checks that the layer's children at z 0 that draw something (sprites, render textures)
/// are, in drawing order, those wanted; returns them.
inline std::vector<engine::Node*> expectLayout(engine::Node* layer,
                                               const std::vector<Placed>& want) {
  std::vector<engine::Node*> drawn;
  for (auto& c : layer->getChildren())
    if (c->getLocalZOrder() == 0 &&
        (dynamic_cast<engine::Sprite*>(c.get()) || dynamic_cast<engine::RenderTexture*>(c.get())))
      drawn.push_back(c.get());
  EXPECT_EQ(drawn.size(), want.size());
  for (std::size_t i = 0; i < std::min(drawn.size(), want.size()); ++i) {
    SCOPED_TRACE(std::to_string(i) + " " + want[i].picture);
    auto* sprite = dynamic_cast<engine::Sprite*>(drawn[i]);
    if (!want[i].picture.empty()) {
      EXPECT_NE(sprite, nullptr);
      if (sprite) EXPECT_EQ(sprite->getFileName(), want[i].picture);
    }
    EXPECT_EQ(drawn[i]->getPosition(), want[i].at);
    EXPECT_EQ(drawn[i]->getAnchorPoint(), want[i].anchor);
  }
  return drawn;
}

struct HennaFixture : GameFixture {
  bool hands;
  float jitter = 0;

  explicit HennaFixture(bool onHands, engine::Size surface = {768, 1024}, int design = 3)
      : GameFixture(surface), hands(onHands) {
    prepareScreen();
    isSplashScreen = false;
    isHandMehndi = onHands;
    SelectedMehndi = design;
  }

  /// The running scene's first child, the screen's root layer.
  engine::Layer* root() const {
    return static_cast<engine::Layer*>(h.scene()->getChildren().at(0).get());
  }
  /// Where the finish sparkles now in the layer are.
  static std::vector<Vec2> sparkles(engine::Node* layer) {
    std::vector<Vec2> at;
    for (auto& c : layer->getChildren()) {
      auto* p = dynamic_cast<engine::ParticleSystem*>(c.get());
      if (p && p->getLocalZOrder() == 100000) at.push_back(p->getPosition());
    }
    return at;
  }

  // --- the application ------------------------------------------------------------------
  static Vec2 iconAt(int tool) { return {kIcons[tool - 1].x, kIcons[tool - 1].y - iDiffY}; }
  void take(MehndiView* v, int tool) { h.touchDown(v, iconAt(tool)); }
  /// Moves the finger so that the held tool's probe (the cone: its last stamp) lands on p.
  /// A tiny alternating shift keeps two moves onto one place two real moves.
  void probeTo(MehndiView* v, int tool, Vec2 p) {
    jitter = jitter > 0 ? -0.25f : 0.25f;
    h.touchMove(v, p - kProbe[tool - 1] + Vec2{jitter, 0});
  }
  void putDown(MehndiView* v) { h.touchUp(v, v->touchLocation); }
  /// Draws with the cone over the guide points in their order, one a move, until it is done.
  void drawAll(MehndiView* v) {
    take(v, 1);
    for (std::size_t i = 0; v->toolInHand == 1 && i < guide(hands).size(); ++i)
      probeTo(v, 1, guide(hands)[i]);
    ASSERT_EQ(v->toolInHand, MehndiView::kNoTool);
    h.advance(0.45f);  // home, the drier takeable, touches back on
  }
  /// Rubs tool 2, 3 or 4 over the work zone until it is done.
  void rubAll(MehndiView* v, int tool) {
    take(v, tool);
    for (int i = 0; v->toolInHand == tool && i < 200; ++i)
      probeTo(v, tool, zoneMiddle(hands) + Vec2{i % 2 ? 10.0f : -10.0f, 0});
    ASSERT_EQ(v->toolInHand, MehndiView::kNoTool);
    h.advance(0.45f);
  }
};

}  // namespace henna
