// The renderer's fast paths against a plain floating-point reference: random pictures drawn
// over random targets under many transforms, tints and blend functions, each channel within
// 2 of it and within a quarter of a unit on average.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/render/sprite.h"
#include "render_test_util.h"

using namespace engine;
using namespace rendertest;

namespace {

// Draws a random picture over a random target once per table row and works out in floating point
// what the pixels should be. The sprite's set-up comes from a Case, and the same random filler
// makes both the picture and the target. A copy of the target from before drawing serves twice: as
// the destination colour of the reference, and as what pixels outside the quad must still hold.
// For a pixel inside, the centre is taken back through the sprite's inverse transform, sampled
// bilinearly, tinted, blended and compared.
constexpr int kW = 61, kH = 47;

// Random premultiplied pixels; about a third fully transparent, a third opaque.
void fillRandom(uint8_t* px, int count, bool opaque) {
  for (int i = 0; i < count; ++i) {
    // One random number decides both the kind of pixel (its remainder by 3) and, for the mixed
    // kind, the alpha (bits 8 to 15).
    uint32_t r = engine::randomU32();
    int kind = opaque ? 2 : static_cast<int>(r % 3);
    uint8_t a = kind == 0 ? 0 : kind == 2 ? 255 : static_cast<uint8_t>(r >> 8);
    // The remainder by a + 1 keeps a colour channel from exceeding its alpha, as premultiplied
    // pixels require: with a = 100 the channel lies in 0 to 100.
    for (int c = 0; c < 3; ++c)
      px[i * 4 + c] = a ? static_cast<uint8_t>(engine::randomU32() % (a + 1)) : 0;
    px[i * 4 + 3] = a;
  }
}

// The table fills this by position, so a field added or moved here shifts the meaning of the rows
// below.
struct Case {
  const char* name;
  float scaleX, scaleY, rotation;
  bool flipX, flipY;
  Color3B color;
  uint8_t opacity;
  BlendFunc blend;
  Rect rect;  // empty: the whole picture
  bool opaque;
  // Where the sprite's middle goes. The 29 by 23 picture at (30.5, 23.5) has its left edge at 30.5
  // - 14.5 = 16 and its bottom at 23.5 - 11.5 = 12, whole pixels; at 30.3 the left edge falls at
  // 15.8, between pixels.
  Vec2 position;
};

// Weight of one side of the blend on a 0 to 1 scale, from the source alpha sa and the destination
// alpha da.
float factor(BlendFactor f, float sa, float da) {
  switch (f) {
    case BlendFactor::Zero:
      return 0;
    case BlendFactor::One:
      return 1;
    case BlendFactor::SrcAlpha:
      return sa;
    case BlendFactor::OneMinusSrcAlpha:
      return 1 - sa;
    case BlendFactor::DstAlpha:
      return da;
    case BlendFactor::OneMinusDstAlpha:
      return 1 - da;
  }
  return 0;
}

TEST(RendererReference, FastPathsMatchAPlainReference) {
  const BlendFunc normal = BlendFunc::normal();
  const Color3B white = Color3B::white();
  const Case cases[] = {
      {"unscaled, on the pixel grid",
       1,
       1,
       0,
       false,
       false,
       white,
       255,
       normal,
       {},
       false,
       {30.5f, 23.5f}},
      {"unscaled, off the grid",
       1,
       1,
       0,
       false,
       false,
       white,
       255,
       normal,
       {},
       false,
       {30.3f, 23.8f}},
      {"stretched", 1.7f, 1.35f, 0, false, false, white, 255, normal, {}, false, {30.2f, 23.6f}},
      {"shrunk", 0.6f, 0.45f, 0, false, false, white, 255, normal, {}, false, {29.9f, 22.2f}},
      {"mirrored by flips", 1.3f, 1.1f, 0, true, true, white, 255, normal, {}, false, {31, 24}},
      {"mirrored by scale", -1.2f, 1.5f, 0, false, false, white, 255, normal, {}, false, {31, 24}},
      {"opaque picture", 2.3f, 2.1f, 0, false, false, white, 255, normal, {}, true, {30.4f, 23.1f}},
      {"opaque picture, tinted",
       1.4f,
       1.2f,
       0,
       false,
       false,
       {200, 100, 50},
       255,
       normal,
       {},
       true,
       {30, 23}},
      {"turned", 1.2f, 1.2f, 33, false, false, white, 255, normal, {}, false, {30.1f, 23.4f}},
      {"turned and flipped", 1.1f, 0.9f, 200, false, true, white, 255, normal, {}, false, {30, 24}},
      {"turned opaque", 1.5f, 1.7f, -61, false, false, white, 255, normal, {}, true, {30, 24}},
      {"tint and opacity",
       1,
       1.3f,
       10,
       false,
       false,
       {255, 128, 40},
       140,
       normal,
       {},
       false,
       {30, 23}},
      {"additive",
       1.4f,
       1.4f,
       70,
       false,
       false,
       white,
       200,
       BlendFunc::additive(),
       {},
       false,
       {30, 23}},
      {"eraser, upright",
       1.5f,
       1.5f,
       0,
       false,
       false,
       white,
       255,
       BlendFunc::eraser(),
       {},
       false,
       {30, 23}},
      {"eraser, turned",
       1.3f,
       1.6f,
       45,
       false,
       false,
       white,
       255,
       BlendFunc::eraser(),
       {},
       false,
       {30.7f, 22.9f}},
      {"eraser, turned, half opacity",
       1.3f,
       1.6f,
       120,
       false,
       false,
       white,
       128,
       BlendFunc::eraser(),
       {},
       false,
       {30, 24}},
      {"rectangle past the edges, turned",
       1,
       1,
       15,
       false,
       false,
       white,
       255,
       normal,
       {-5, -4, 40, 31},
       false,
       {30, 23}},
      {"rectangle past the edges, upright",
       1.1f,
       0.8f,
       0,
       false,
       false,
       white,
       255,
       normal,
       {-3, 6, 36, 20},
       false,
       {30, 23}},
      {"inner rectangle", 2, 2, 0, false, false, white, 255, normal, {5, 4, 9, 7}, false, {30, 23}},
      {"destination alpha",
       1.1f,
       1,
       0,
       false,
       false,
       white,
       255,
       {BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha},
       {},
       false,
       {30, 23}},
      {"replace, turned",
       1,
       1,
       80,
       false,
       false,
       white,
       255,
       {BlendFactor::One, BlendFactor::Zero},
       {},
       false,
       {30, 23}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameLoop::get().reset();
    // Seeding inside the loop keeps a row's pictures independent of the rows before it, so rows
    // can be added or reordered without changing what the others draw.
    engine::random().seed(7);
    const int tw = 29, th = 23;
    auto tex = Texture::create(tw, th);
    fillRandom(tex->mutableData(), tw * th, c.opaque);
    Frame before;
    before.resize(kW, kH);
    // The target is mixed even when the picture is opaque, so destination alpha varies across the
    // frame.
    fillRandom(before.pixels.data(), kW * kH, false);

    // A default Rect has zero width, which selects the whole picture.
    auto s = c.rect.size.width > 0 ? Sprite::createWithTexture(tex, c.rect)
                                   : Sprite::createWithTexture(tex);
    s->setScale(c.scaleX, c.scaleY);
    s->setRotation(c.rotation);
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    s->setColor(c.color);
    s->setOpacity(c.opacity);
    s->setBlendFunc(c.blend);
    s->setPosition(c.position);

    Frame f = before;
    Renderer r;
    // Design area and frame have the same size, so one design unit is one pixel and only the
    // direction of y differs.
    r.begin(&f, Renderer::exactFitView({float(kW), float(kH)}, kW, kH));
    r.renderSubtree(s, Affine::identity());
    r.end();

    const Rect rect = s->getTextureRect();
    const Size size = s->getContentSize();
    const Affine toNode = s->getWorldToNodeTransform();
    const uint8_t* tp = tex->data();
    // Clamps to the picture, not to the texture rectangle: a rectangle past the edges repeats the
    // edge texels, while an inner one may blend with neighbours just outside it.
    auto texel = [&](int x, int y, int ch) {
      x = std::clamp(x, 0, tw - 1);
      y = std::clamp(y, 0, th - 1);
      return tp[(y * tw + x) * 4 + ch] / 255.0f;
    };
    int checked = 0, bad = 0;
    double errorSum = 0, signedSum = 0;
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px) {
        // Takes the pixel's centre into the sprite's own space. Frame rows count from the top and
        // design y from the bottom, so row 0 is at y = 47 - 0.5 = 46.5.
        Vec2 local = toNode.apply({px + 0.5f, kH - (py + 0.5f)});
        float fx = local.x / size.width, fy = local.y / size.height;
        // Pixels within 2% of the quad's size from an edge, on either side, are not judged, since
        // rounding may put them in or out.
        const float m = 0.02f;
        bool inside = fx > m && fx < 1 - m && fy > m && fy < 1 - m;
        bool outside = fx < -m || fx > 1 + m || fy < -m || fy > 1 + m;
        Px got = pixel(f, px, py), old = pixel(before, px, py);
        if (outside) {
          // Tolerance 0: drawing must leave these pixels exactly as they were.
          ASSERT_TRUE(near(got, old, 0)) << "outside the quad at " << px << "," << py;
          continue;
        }
        if (!inside) continue;
        float tu = rect.minX() + (c.flipX ? 1 - fx : fx) * rect.size.width;
        // Picture rows run downwards and node y upwards, so the unflipped picture is the one that
        // uses 1 - fy.
        float tv = rect.minY() + (c.flipY ? fy : 1 - fy) * rect.size.height;
        // Texel centres lie at halves: tu = 3.5 gives su = 3 and weight 0, which is texel 3
        // unmixed.
        float su = tu - 0.5f, sv = tv - 0.5f;
        // Floor, not truncation, because su can be negative: -4.7 must give texel -5 with weight
        // 0.3, where a plain cast would give -4 with weight -0.7.
        int iu = static_cast<int>(std::floor(su)), iv = static_cast<int>(std::floor(sv));
        float wu = su - iu, wv = sv - iv;
        float src[4];
        for (int ch = 0; ch < 4; ++ch)
          src[ch] = (texel(iu, iv, ch) * (1 - wu) + texel(iu + 1, iv, ch) * wu) * (1 - wv) +
                    (texel(iu, iv + 1, ch) * (1 - wu) + texel(iu + 1, iv + 1, ch) * wu) * wv;
        const float tint[3] = {c.color.r / 255.0f, c.color.g / 255.0f, c.color.b / 255.0f};
        const float op = c.opacity / 255.0f;
        for (int ch = 0; ch < 3; ++ch) src[ch] *= tint[ch] * op;
        // Alpha takes the opacity but not the tint. This has to come before the blend factors,
        // which use the faded alpha.
        src[3] *= op;
        float dst[4] = {old.r / 255.0f, old.g / 255.0f, old.b / 255.0f, old.a / 255.0f};
        // Premultiplied sources: a source factor of source alpha counts as one.
        BlendFactor sf = c.blend.src == BlendFactor::SrcAlpha ? BlendFactor::One : c.blend.src;
        float fs = factor(sf, src[3], dst[3]), fd = factor(c.blend.dst, src[3], dst[3]);
        int want[4];
        // Additive blending can pass 1, so the sum is capped before it is rounded to a byte.
        for (int ch = 0; ch < 4; ++ch)
          want[ch] =
              static_cast<int>(std::lround(std::min(1.0f, src[ch] * fs + dst[ch] * fd) * 255));
        ++checked;
        const int gotCh[4] = {got.r, got.g, got.b, got.a};
        for (int ch = 0; ch < 4; ++ch) {
          errorSum += std::abs(gotCh[ch] - want[ch]);
          // Keeps the sign, so a small but steady shift to darker or lighter adds up here instead
          // of being lost in the tolerance of 2.
          signedSum += gotCh[ch] - want[ch];
        }
        if (!near(got, {want[0], want[1], want[2], want[3]}, 2)) {
          // Prints the first five bad pixels of a case but goes on counting the rest.
          if (++bad <= 5)
            ADD_FAILURE() << "at " << px << "," << py << ": "
                          << near(got, {want[0], want[1], want[2], want[3]}, 3).message();
        }
      }
    EXPECT_EQ(bad, 0);
    // Guards against a case that passes by checking almost nothing. The shrunk picture covers
    // about 17.4 by 10.35 pixels, or 166 after the margins.
    EXPECT_GT(checked, 50);
    // Within a quarter of a unit on average, and as often above as below: samples rounded
    // down instead of to the nearest would be half a unit darker.
    EXPECT_LE(errorSum / (4.0 * checked), 0.35);
    EXPECT_LE(std::abs(signedSum / (4.0 * checked)), 0.25);
  }
}

}  // namespace
