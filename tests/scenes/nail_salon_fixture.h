#pragma once
// What the tests of the two nail salon levels (the manicure and the pedicure) share: the
// scene running headless and a finger that plays it. The finger picks a tool at its home on
// the panel and puts the held tool's probe where it wants, one move per frame, as a player
// would; both come from the level's own homes and probe offsets, which each level's fixture
// writes down, never from the scene under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "../app/game_fixture.h"
#include "app/scene_helpers.h"
#include "engine/particles/particle_system.h"
#include "engine/render/erase_stroke.h"
#include "engine/render/texture.h"
#include "scenes/nails/NailSalonLayer.h"

namespace nail_salon {

using engine::Sprite;
using engine::Vec2;

/// A picture's pixel, alpha only, rows from the top; 0 outside it.
inline int alphaOf(engine::Texture* t, int x, int y) {
  if (x < 0 || y < 0 || x >= t->getWidth() || y >= t->getHeight()) return 0;
  return t->data()[(static_cast<std::size_t>(y) * t->getWidth() + x) * 4 + 3];
}
inline engine::Texture* picture(const std::string& name) {
  return engine::TextureCache::get().addImage(name);
}

/// Whether `q` lies on an opaque pixel of picture `t` standing unturned at `at`, anchored at
/// its bottom middle.
inline bool onPicture(engine::Texture* t, Vec2 at, Vec2 q) {
  const Vec2 corner{at.x - t->getWidth() / 2.0f, at.y + t->getHeight()};  // top left
  return alphaOf(t, static_cast<int>(q.x - corner.x), static_cast<int>(corner.y - q.y)) == 255;
}
/// Whether a finger on the screen can put a probe `offset` from it on `item`.
inline bool withinReach(Vec2 item, Vec2 offset) {
  const Vec2 finger = item - offset;
  return finger.x >= 0 && finger.x <= 768 && finger.y >= -iDiffY && finger.y <= 1024 + iDiffY;
}

/// The frames a delay of `seconds` takes at 60 frames a second: what is started in one
/// frame happens in the frame whose accumulated time first reaches it.
inline int framesOf(float seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-3)); }

struct Fixture : GameFixture {
  /// `homes` (before iDiffY is taken off) and `probes` are the level's tool homes and probe
  /// offsets, by tool index.
  Fixture(engine::Size surface, std::span<const Vec2> homes, std::span<const Vec2> probes)
      : GameFixture(surface), homes_(homes), probes_(probes) {
    prepareScreen();
    isSplashScreen = false;
    engine::clearEraserFootprints();
  }
  ~Fixture() { engine::clearEraserFootprints(); }

  /// Opens the level's scene and, if `settle`, lets its first tools slide in.
  template <class L>
  L* openLevel(bool settle = true) {
    L* l = open<L>();
    layer = l;
    if (settle) h.advance(0.6f);
    return l;
  }

  /// Where the probe sits relative to the finger while `tool` is held.
  virtual Vec2 probeOffset(int tool) const { return probes_[tool]; }
  /// Tool i's place on the panel once it has slid in.
  Vec2 home(int tool) const { return {homes_[tool].x, homes_[tool].y - iDiffY}; }

  /// Runs the phases after the first up to `phase` one after another, as play does, so that
  /// the tools of earlier phases have left the panel (a tool left at its home would lie
  /// under the next ones and take their touches).
  void toPhase(int phase) {
    for (int k = 1; k <= phase; ++k) {
      layer->NextTool(k);
      h.advance(0.6f);
    }
  }

  int held = 0;  // the tool last picked up, whose offsets the finger keeps
  void pick(int tool) {
    held = tool;
    h.touchDown(layer, home(tool));
  }
  /// Moves the finger so that the probe of the held tool is centred on `at`. A tiny
  /// alternating shift keeps two moves onto the same place two real moves.
  void probeTo(Vec2 at) {
    jitter = jitter > 0 ? -0.25f : 0.25f;
    h.touchMove(layer, at - probeOffset(held) + Vec2{jitter, 0});
  }
  /// The same without the shift, for a probe put exactly at the edge of what it touches.
  void probeExactly(Vec2 at) { h.touchMove(layer, at - probeOffset(held)); }
  void lift() { h.touchUp(layer, layer->touchLocation); }
  void release() {
    lift();
    h.advance(0.4f);  // back on the panel, touches on again
  }

  /// Brings tool `tool` alone to its home, lit, with the others out of the way, and picks it.
  void pickAlone(int tool) {
    for (Sprite* t : layer->panelTools) t->setPosition({-500, -500});
    Sprite* t = layer->panelTools[tool];
    t->setPosition(home(tool));
    t->setOpacity(255);
    t->setVisible(true);
    pick(tool);
  }
  /// Held tool `tool` and the probe sit at `hand` and `probe` from the finger at `finger`.
  void expectFollows(int tool, engine::Node* inHand, Vec2 hand, Vec2 probe, Vec2 finger) {
    SCOPED_TRACE("tool " + std::to_string(tool));
    ASSERT_EQ(layer->toolIndex, tool);
    h.touchMove(layer, finger);
    EXPECT_EQ(inHand->getPosition(), finger + hand);
    EXPECT_EQ(layer->probe->getPosition(), finger + probe);
  }

  /// A tool's pictures on the panel and in the hand, and the turn of the one in the hand.
  struct ToolLook {
    const char* panel;
    const char* inHand;
    float rotation;
  };
  /// The tool panel hangs from `top` (before iDiffY is taken off) at the bottom edge; the
  /// level's tools look as `looks` says, have the level's homes, and each picture held in the
  /// hand waits parked at z 10 until its tool is picked.
  void expectToolPanel(float top, std::span<const ToolLook> looks) {
    Sprite* panel = static_cast<Sprite*>(h.findByPicture("MVpanel1.png"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), Vec2(384, top - iDiffY));
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0.5f, 1));
    ASSERT_EQ(layer->panelTools.size(), looks.size());
    for (std::size_t i = 0; i < looks.size(); ++i) {
      SCOPED_TRACE("tool " + std::to_string(i));
      EXPECT_EQ(layer->panelTools[i]->getFileName(), looks[i].panel);
      Sprite* held = layer->inHandTools[i];
      EXPECT_EQ(held->getFileName(), looks[i].inHand);
      EXPECT_FLOAT_EQ(held->getRotation(), looks[i].rotation);
      EXPECT_EQ(held->getLocalZOrder(), 10);
      EXPECT_EQ(held->getPosition(), Vec2(999999, 999999));
      EXPECT_EQ(layer->toolHomes[i], home(static_cast<int>(i)));
    }
  }

  /// Where the finish effects now showing stand.
  std::vector<Vec2> finishEffects() const {
    std::vector<Vec2> at;
    for (auto& c : layer->getChildren())
      if (dynamic_cast<engine::ParticleSystem*>(c.get()) && c->getLocalZOrder() == 100000)
        at.push_back(c->getPosition());
    return at;
  }
  int praise() {
    int n = 0;
    for (const char* line : kPraiseLines) n += played(line);
    return n;
  }
  static int count(const std::vector<Sprite*>& v, const std::function<bool(Sprite*)>& want) {
    return static_cast<int>(std::count_if(v.begin(), v.end(), want));
  }
  static Sprite* first(const std::vector<Sprite*>& v, const std::function<bool(Sprite*)>& want) {
    auto it = std::find_if(v.begin(), v.end(), want);
    return it == v.end() ? nullptr : *it;
  }
  /// Works tool `tool`'s items one move each, the next pending one each time (a drop is
  /// waited for while it has no size), until the task completes or `most` moves are made.
  /// Returns the moves made.
  int work(int tool, const std::vector<Sprite*>& items, const std::function<bool(Sprite*)>& pending,
           int most = 400) {
    int moves = 0;
    for (int guard = 0; layer->toolIndex == tool && moves < most && guard < 4000; ++guard) {
      Sprite* s = first(items, [&](Sprite* x) { return pending(x) && x->getScaleX() > 0.05f; });
      if (!s) {
        h.stepFrames(1);
        continue;
      }
      engine::Rect b = s->getBoundingBox();
      probeTo({b.midX(), b.midY()});
      ++moves;
    }
    return moves;
  }

  /// Something that must happen `seconds` after what the last touch (or the last frame)
  /// started, and not a frame sooner.
  struct Event {
    float seconds;
    std::string what;
    std::function<bool()> happened;
  };
  /// Steps through `events`, checking each is still to come one frame before its time and
  /// has come in the frame of its time. Time runs from the start of the frame now ending: what
  /// a touch starts is first advanced in the frame that handles the touch.
  void expectTimeline(const std::vector<Event>& events) {
    std::vector<int> frames;
    for (const Event& e : events) frames.push_back(framesOf(e.seconds));
    std::vector<int> order = frames;
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    int now = 1;
    for (int n : order) {
      if (n > now) {
        h.stepFrames(n - 1 - now);
        for (std::size_t i = 0; i < events.size(); ++i) {
          if (frames[i] == n) {
            EXPECT_FALSE(events[i].happened()) << events[i].what << " too soon";
          }
        }
        h.stepFrames(1);
        now = n;
      }
      for (std::size_t i = 0; i < events.size(); ++i) {
        if (frames[i] == n) {
          EXPECT_TRUE(events[i].happened())
              << events[i].what << " not after " << events[i].seconds << " s";
        }
      }
    }
  }
  void expectAfter(float seconds, const std::function<bool()>& happened, const std::string& what) {
    expectTimeline({{seconds, what, happened}});
  }

  /// The band of the cover texture that one sweep of the held erasing tool cuts: the finger
  /// comes onto the picture at `at` - (80, 0), then crosses to `at` + (80, 0) in one move;
  /// the band is looked for in the column under the middle of the sweep at `stamp` (the
  /// tool's stamp offset), 100 either side of it. The centre and half height, or a half
  /// height below 0 when nothing was erased there.
  struct Band {
    float centre, half;
  };
  Band sweepBand(Vec2 at, Vec2 stamp) {
    engine::RenderTexture* cover = layer->coverTexture;
    h.touchMove(layer, {at.x - 80, at.y});
    const int col = static_cast<int>(at.x + stamp.x), mid = static_cast<int>(at.y + stamp.y);
    std::vector<int> before;
    for (int y = mid - 100; y <= mid + 100; ++y) before.push_back(cover->alphaAt(col, y));
    EXPECT_EQ(before[100], 255) << "nothing to erase under the sweep";
    h.touchMove(layer, {at.x + 80, at.y});
    int lowest = -1, highest = -1;
    for (int y = mid - 100; y <= mid + 100; ++y)
      if (cover->alphaAt(col, y) < before[y - (mid - 100)]) {
        if (lowest < 0) lowest = y;
        highest = y;
      }
    if (lowest < 0) return {0, -1};
    return {(lowest + highest) / 2.0f, (highest - lowest) / 2.0f};
  }

  /// The highest scale a sprite reaches over `seconds`, and the lowest after that.
  std::pair<float, float> pulse(Sprite* s, float seconds, float nearTop) {
    float high = 0, lowAfterHigh = 10;
    for (int i = 0; i < framesOf(seconds); ++i) {
      h.stepFrames(1);
      high = std::max(high, s->getScaleX());
      if (high > nearTop) lowAfterHigh = std::min(lowAfterHigh, s->getScaleX());
    }
    return {high, lowAfterHigh};
  }

  NailSalonLayer* layer = nullptr;
  float jitter = 0;

 private:
  std::span<const Vec2> homes_, probes_;
};

}  // namespace nail_salon
