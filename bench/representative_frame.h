#pragma once
// The representative frame of the benchmarks: a stretched background and 146 item pictures
// (60 of 120 px, 66 of 40 px, 20 of 200 px turned), placed by the seeded random source, as
// one scene of sprites in design units; and the soft brush the erase strokes stamp.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

// Straight RGBA pictures, as the asset files would hold them.
struct Picture {
  int w, h;
  std::vector<uint8_t> rgba;
};

inline Picture background() {
  Picture p{768, 1300, std::vector<uint8_t>(768u * 1300u * 4u)};
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.w + x) * 4];
      q[0] = static_cast<uint8_t>(120 + 100 * std::sin(x * 0.013f));
      q[1] = static_cast<uint8_t>(90 + 80 * std::cos(y * 0.007f));
      q[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
      q[3] = 255;
    }
  return p;
}

// A coloured disc with a soft rim on a transparent square, like the game's item pictures.
inline Picture item(int side, int seed) {
  Picture p{side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side * 4)};
  float c = side * 0.5f, r = side * 0.47f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      float a = std::clamp((r - d) / 3.0f, 0.0f, 1.0f);
      uint8_t* q = &p.rgba[(static_cast<size_t>(y) * side + x) * 4];
      q[0] = static_cast<uint8_t>((seed * 53 + x * 3) & 0xFF);
      q[1] = static_cast<uint8_t>((seed * 97 + y * 2) & 0xFF);
      q[2] = static_cast<uint8_t>(200 - (x + y) % 100);
      q[3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  return p;
}

// A soft round brush: alpha falls from the centre to the rim.
inline Picture brush(int side) {
  Picture p{side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side * 4, 0)};
  float c = side * 0.5f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
      float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      uint8_t* q = &p.rgba[(static_cast<size_t>(y) * side + x) * 4];
      q[0] = q[1] = q[2] = 255;
      q[3] = static_cast<uint8_t>(std::lround(std::sqrt(a) * 255));
    }
  return p;
}

// Where each sprite of the frame goes, in design units (centre), with its turn.
struct Placement {
  int picture;  // index into the pictures
  float x, y, rotation;
};

struct RepresentativeFrame {
  std::vector<Picture> pics;
  std::vector<Placement> places;
  std::vector<engine::RefPtr<engine::Texture>> textures;
  engine::RefPtr<engine::Scene> scene;
};

/// The frame's pictures and scene; the places come from the random source as it is seeded.
inline RepresentativeFrame makeRepresentativeFrame() {
  using namespace engine;
  RepresentativeFrame f;
  std::vector<Picture>& pics = f.pics;
  pics.push_back(background());
  const int firstBig = 1;
  for (int i = 0; i < 4; ++i) pics.push_back(item(120, i));
  const int firstSmall = static_cast<int>(pics.size());
  for (int i = 0; i < 4; ++i) pics.push_back(item(40, 10 + i));
  const int firstTurned = static_cast<int>(pics.size());
  for (int i = 0; i < 4; ++i) pics.push_back(item(200, 20 + i));

  std::vector<Placement>& places = f.places;
  auto rnd = [](float lo, float hi) {
    return lo + (hi - lo) * (engine::randomU32() % 10000) / 10000.0f;
  };
  for (int i = 0; i < 60; ++i) places.push_back({firstBig + i % 4, rnd(60, 708), rnd(60, 964), 0});
  for (int i = 0; i < 66; ++i)
    places.push_back({firstSmall + i % 4, rnd(20, 748), rnd(20, 1004), 0});
  for (int i = 0; i < 20; ++i)
    places.push_back({firstTurned + i % 4, rnd(100, 668), rnd(100, 924), 7.0f + i * 17.3f});

  std::vector<RefPtr<Texture>>& textures = f.textures;
  for (auto& p : pics) textures.push_back(Texture::createFromStraightRGBA(p.w, p.h, p.rgba.data()));
  f.scene = Scene::create();
  Scene* scene = f.scene.get();
  auto bg = Sprite::createWithTexture(textures[0]);
  bg->setAnchorPoint({0, 0});
  bg->setScale(768.0f / pics[0].w, 1024.0f / pics[0].h);
  scene->addChild(bg);
  for (auto& pl : places) {
    auto s = Sprite::createWithTexture(textures[pl.picture]);
    s->setPosition(pl.x, pl.y);
    s->setRotation(pl.rotation);
    scene->addChild(s);
  }
  return f;
}
