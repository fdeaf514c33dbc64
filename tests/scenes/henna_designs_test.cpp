// Every henna design on every layout: its paste lies over each guide point, so drawing along
// it with the cone completes the cone's step, and its stain lies in register with the paste,
// so the shower's cross-fade turns one into the other in place.
#include <tuple>

#include "henna_fixture.h"

using namespace engine;
using namespace henna;

namespace {

class HennaDesign : public ::testing::TestWithParam<std::tuple<bool, int>> {};

std::string designPicture(const char* pattern, int d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, pattern, d);
  return buf;
}

/// The strongest alpha of the picture within `r` units of a layer point, the picture being
/// centred on `at`.
int alphaNear(Texture* t, Vec2 at, Vec2 p, int r) {
  int px = static_cast<int>(std::lround(p.x - (at.x - t->getWidth() / 2.0f)));
  int py = static_cast<int>(std::lround((at.y + t->getHeight() / 2.0f) - p.y));
  int best = 0;
  for (int y = py - r; y <= py + r; ++y)
    for (int x = px - r; x <= px + r; ++x)
      if (x >= 0 && y >= 0 && x < t->getWidth() && y < t->getHeight())
        best = std::max<int>(
            best, t->pixels()[(static_cast<std::size_t>(y) * t->getWidth() + x) * 4 + 3]);
  return best;
}

TEST_P(HennaDesign, DrawingAlongThePasteCompletesTheCone) {
  auto [hands, d] = GetParam();
  HennaFixture f(hands, {768, 1024}, d);
  Vec2 at = hands ? kHandDesignAt : kFootDesignAt;
  RefPtr<Sprite> paste =
      Sprite::create(designPicture(hands ? "HMGmehndi%d.png" : "LMmehndi%d.png", d));
  RefPtr<Sprite> stain =
      Sprite::create(designPicture(hands ? "HMRmehndi%d.png" : "LMRmehndi%d.png", d));
  Texture* p = paste->getTexture();
  Texture* s = stain->getTexture();
  ASSERT_FALSE(p->isPlaceholder());
  ASSERT_FALSE(s->isPlaceholder());
  for (Vec2 g : guide(hands))
    EXPECT_GE(alphaNear(p, at, g, 3), 200) << "no paste at " << g.x << "," << g.y;
  ASSERT_EQ(p->getWidth(), s->getWidth());
  ASSERT_EQ(p->getHeight(), s->getHeight());
  int apart = 0;
  for (std::size_t i = 3; i < p->pixels().size(); i += 4 * 7)
    if ((p->pixels()[i] > 0) != (s->pixels()[i] > 0)) ++apart;
  EXPECT_EQ(apart, 0) << "paste and stain out of register";

  MehndiView* v = f.open<MehndiView>();
  f.take(v, 1);
  for (std::size_t i = 0; i < guide(hands).size() && v->toolInHand == 1; ++i)
    f.probeTo(v, 1, guide(hands)[i]);
  EXPECT_EQ(v->toolInHand, 0);
  EXPECT_TRUE(v->guidePoints.empty());
  EXPECT_EQ(v->icons[0]->getOpacity(), 254);
}

INSTANTIATE_TEST_SUITE_P(Henna, HennaDesign,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(1, 11)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                           return std::string(layoutName(std::get<0>(info.param))) + "_design" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
