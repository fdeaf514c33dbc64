// A representative frame at 1080 x 1920, drawn by the engine's renderer through the scene
// graph (the game's own path) and by two peers in the same run: pixman (the compositor under
// cairo: each picture composited with its bilinear transform, the same mappings as the
// engine's) and SDL2's software renderer; a plain copy of the frame as the floor; and a
// 1000-stamp erase stroke into a 768 x 1024 render texture. The frames are measured against
// an exact one, composed in double precision and rounded once (largest and mean channel
// difference, overall and where the last picture is the background, an upright or a turned
// sprite), and against the fair one an 8-bit frame can match, rounded after each picture.
// With RENDER_FRAME_EXPLAIN set, SDL's frame is also measured against exact frames
// made by other rules (turning in pixels after the stretch, filtering straight colours,
// shifted texel centres) and drawn once more with the engine's parallelograms
// (SDL_RenderGeometry), to show where it differs and why. The last line is
// `frame_ms=F sdl_ms=S memcpy_ms=M erase_ms=E pixman_ms=P` (medians, one thread).
#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/render/image_io.h"
#include "engine/render/raster.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "representative_frame.h"

using namespace engine;

namespace {

constexpr int kFrameW = 1080, kFrameH = 1920;
constexpr float kDesignW = 768, kDesignH = 1024;
// The engine's parts take a few milliseconds, so they get more runs: over a second of them,
// their medians ride out other programs' bursts on a shared machine as the peer's do.
constexpr int kRuns = 31, kEngineRuns = 101, kWarmRuns = 5;

// RENDER_FRAME_ONLY=frame, =background, =upright, =turned or =erase times just that part,
// many times over, for a profiler; RENDER_FRAME_RUNS sets how many times (for an instruction
// counter, a few are enough).
std::string only() {
  const char* v = std::getenv("RENDER_FRAME_ONLY");
  return v ? v : "";
}
int onlyRuns(int runs) {
  const char* v = std::getenv("RENDER_FRAME_RUNS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : runs;
}

double medianMs(int runs, const std::function<void()>& setup, const std::function<void()>& body) {
  return medianCallMs(runs, kWarmRuns, setup, body);
}

// One picture of the frame as the reference composes it: the picture (premultiplied, and
// straight as the asset would hold it), where its pixels go (pixel to texel, the inverse of
// the texel-to-pixel mapping) and the pixels it may cover.
struct Mapped {
  const uint8_t* premultiplied;
  const uint8_t* straight;
  int w, h;
  double ia, ib, ic, id, itx, ity;
  raster::PixelRect box;
  int kind;  // 0 the background, 1 an upright sprite, 2 a turned one
};

Mapped mappedOf(const uint8_t* pm, const Picture& p, const Affine& m, int kind) {
  // m maps texels (rows from the top) to pixels; the reference walks the other way, in double.
  const double a = m.a, b = m.b, c = m.c, d = m.d, det = a * d - b * c;
  Mapped l{pm, p.rgba.data(), p.w, p.h, d / det, -b / det, -c / det, a / det, 0, 0, {}, kind};
  l.itx = -(l.ia * m.tx + l.ic * m.ty);
  l.ity = -(l.ib * m.tx + l.id * m.ty);
  Rect box = m.applyRect({0, 0, float(p.w), float(p.h)});
  l.box = raster::pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY())
              .intersect({0, 0, kFrameW, kFrameH});
  return l;
}

// How the reference samples: premultiplied colours (the engine's rule) or straight ones, and
// texel centres at half texels or shifted from there.
struct RefRule {
  bool straight = false;
  double shift = 0;
  // Each picture's result rounded to 8 bits a channel before the next is laid over it, as in
  // every frame stored in 8 bits (ours and the peers' alike); the sample, its tint and the
  // blend stay exact. Halves round up; an exact half (the mean of two texels, say) may come
  // out a hair either side of it in double precision, so there either neighbour is as right.
  bool eachPicture = false;
};

// The frame worked out exactly: each pixel whose centre lies in a picture's quad takes a
// bilinear sample at that centre (texel centres at half texels, taps clamped to the picture)
// and lays it over what is there; everything in double precision, rounded once at the end
// (or after each picture, by the rule). `top` (when given) gets, per pixel, the kind of the
// last picture over it.
std::vector<uint8_t> reference(const std::vector<Mapped>& layers, RefRule rule,
                               std::vector<uint8_t>* top = nullptr) {
  std::vector<double> acc(static_cast<size_t>(kFrameW) * kFrameH * 4, 0.0);
  for (size_t i = 3; i < acc.size(); i += 4) acc[i] = 1;  // opaque black
  if (top) top->assign(static_cast<size_t>(kFrameW) * kFrameH, 0);
  for (const Mapped& l : layers) {
    const uint8_t* src = rule.straight ? l.straight : l.premultiplied;
    auto texel = [&](int x, int y, int ch) {
      x = std::clamp(x, 0, l.w - 1);
      y = std::clamp(y, 0, l.h - 1);
      return src[(static_cast<size_t>(y) * l.w + x) * 4 + ch] / 255.0;
    };
    for (int y = l.box.y0; y < l.box.y1; ++y)
      for (int x = l.box.x0; x < l.box.x1; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        const double u = l.ia * px + l.ic * py + l.itx, v = l.ib * px + l.id * py + l.ity;
        if (u < 0 || u > l.w || v < 0 || v > l.h) continue;
        const double su = u - 0.5 + rule.shift, sv = v - 0.5 + rule.shift;
        const int iu = static_cast<int>(std::floor(su)), iv = static_cast<int>(std::floor(sv));
        const double fu = su - iu, fv = sv - iv;
        double s[4];
        for (int ch = 0; ch < 4; ++ch)
          s[ch] = (texel(iu, iv, ch) * (1 - fu) + texel(iu + 1, iv, ch) * fu) * (1 - fv) +
                  (texel(iu, iv + 1, ch) * (1 - fu) + texel(iu + 1, iv + 1, ch) * fu) * fv;
        if (rule.straight)
          for (int ch = 0; ch < 3; ++ch) s[ch] *= s[3];
        double* d = &acc[(static_cast<size_t>(y) * kFrameW + x) * 4];
        for (int ch = 0; ch < 4; ++ch) d[ch] = s[ch] + d[ch] * (1 - s[3]);
        if (rule.eachPicture)
          for (int ch = 0; ch < 4; ++ch)
            d[ch] = std::floor(std::clamp(d[ch], 0.0, 1.0) * 255 + 0.5) / 255;
        if (top) (*top)[static_cast<size_t>(y) * kFrameW + x] = static_cast<uint8_t>(l.kind);
      }
  }
  std::vector<uint8_t> out(acc.size());
  for (size_t i = 0; i < acc.size(); ++i)
    out[i] = static_cast<uint8_t>(std::lround(std::clamp(acc[i], 0.0, 1.0) * 255));
  return out;
}

// How far a frame is from another: the largest and mean channel difference (colour channels),
// overall and for the pixels whose last picture is of each kind, and the share of channels
// more than 1 apart.
struct Distance {
  int largest = 0, largestByKind[3] = {0, 0, 0};
  double mean = 0, byKind[3] = {0, 0, 0}, overOne = 0;
  double bias = 0;  // the mean of the signed differences: above 0, the first is lighter
};
Distance distance(const uint8_t* a, const std::vector<uint8_t>& b,
                  const std::vector<uint8_t>& top) {
  Distance d;
  double sum[3] = {0, 0, 0};
  long long count[3] = {0, 0, 0}, over = 0, signedSum = 0;
  for (size_t p = 0; p < top.size(); ++p)
    for (int ch = 0; ch < 3; ++ch) {
      signedSum += int(a[p * 4 + ch]) - int(b[p * 4 + ch]);
      const int diff = std::abs(int(a[p * 4 + ch]) - int(b[p * 4 + ch]));
      d.largest = std::max(d.largest, diff);
      d.largestByKind[top[p]] = std::max(d.largestByKind[top[p]], diff);
      sum[top[p]] += diff;
      ++count[top[p]];
      over += diff > 1;
    }
  double total = 0;
  long long n = 0;
  for (int k = 0; k < 3; ++k) {
    d.byKind[k] = count[k] ? sum[k] / double(count[k]) : 0;
    total += sum[k];
    n += count[k];
  }
  d.mean = n ? total / double(n) : 0;
  d.bias = n ? double(signedSum) / double(n) : 0;
  d.overOne = n ? double(over) / double(n) : 0;
  return d;
}

}  // namespace

int main() {
  GameLoop& loop = GameLoop::get();
  loop.reset();
  engine::random().seed(1);
  loop.setFrameSize(kFrameW, kFrameH);
  loop.setDesignResolutionSize(kDesignW, kDesignH);

  // --- the pictures, where they go, and the engine's scene of them ------------------------
  RepresentativeFrame rep = makeRepresentativeFrame();
  std::vector<Picture>& pics = rep.pics;
  const std::vector<Placement>& places = rep.places;
  std::vector<RefPtr<Texture>>& textures = rep.textures;
  RefPtr<Scene> scene = rep.scene;
  Renderer renderer;
  Frame frame;
  frame.resize(kFrameW, kFrameH);
  const std::string part = only();
  double frameMs = -1;
  if (part.empty() || part == "frame") {
    frameMs = medianMs(part.empty() ? kEngineRuns : onlyRuns(6 * kEngineRuns), nullptr, [&] {
      renderer.renderScene(scene, frame, {kDesignW, kDesignH});
    });
  }
  if (part == "frame") {
    std::printf("frame_ms=%.2f\n", frameMs);
    return 0;
  }
  // Where the time goes: the frame with only some of its parts shown.
  auto partMs = [&](int from, int to, int runs = kRuns) {
    const auto& kids = scene->getChildren();
    for (std::size_t i = 0; i < kids.size(); ++i)
      kids[i]->setVisible(static_cast<int>(i) >= from && static_cast<int>(i) < to);
    double ms = medianMs(runs, nullptr, [&] {
      renderer.renderScene(scene, frame, {kDesignW, kDesignH});
    });
    for (auto& k : kids) k->setVisible(true);
    return ms;
  };
  const struct {
    const char* name;
    int from, to;
  } parts[] = {{"background", 0, 1}, {"upright", 1, 127}, {"turned", 127, 147}};
  for (const auto& p : parts)
    if (part == p.name) {
      std::printf("%s_ms=%.2f\n", p.name, partMs(p.from, p.to, onlyRuns(6 * kEngineRuns)));
      return 0;
    }
  double bgMs = -1, axisMs = -1, turnedMs = -1, emptyMs = 0;
  if (part.empty()) {
    bgMs = partMs(0, 1);
    axisMs = partMs(1, 127);
    turnedMs = partMs(127, 147);
    emptyMs = partMs(0, 0);
  }
  renderer.renderScene(scene, frame, {kDesignW, kDesignH});

  // --- the pictures as the reference and pixman see them ------------------------------------
  const Affine view = Renderer::exactFitView({kDesignW, kDesignH}, kFrameW, kFrameH);
  std::vector<Mapped> layers;
  for (std::size_t i = 0; i < scene->getChildren().size(); ++i) {
    auto* s = static_cast<Sprite*>(scene->getChildren()[i].get());
    const int pic = i == 0 ? 0 : places[i - 1].picture;
    // Texel rows from the top to the sprite's own space (y up), then to pixels.
    const Affine local{1, 0, 0, -1, 0, float(pics[pic].h)};
    Affine m = view * s->getNodeToWorldTransform() * local;
    layers.push_back(mappedOf(textures[pic]->data(), pics[pic], m,
                              i == 0                        ? 0
                              : places[i - 1].rotation != 0 ? 2
                                                            : 1));
  }
  std::vector<uint8_t> top;
  const std::vector<uint8_t> exact = reference(layers, {}, &top);
  const Distance ours = distance(frame.pixels.data(), exact, top);
  // The reference a frame stored in 8 bits a channel can match: exact for each picture,
  // rounded after it.
  RefRule perPicture;
  perPicture.eachPicture = true;
  const std::vector<uint8_t> fair = reference(layers, perPicture);
  const Distance oursFair = distance(frame.pixels.data(), fair, top);

  // --- the first peer: pixman, the same pictures under the same mappings --------------------
  double pixmanMs = -1;
  Distance pixmanOff, pixmanOffFair;
  if (part.empty()) {
    std::vector<uint8_t> pixmanFrame(frame.pixels.size());
    // a8b8g8r8 is R, G, B, A in memory on little-endian machines: the engine's own layout,
    // premultiplied as pixman expects.
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, kFrameW, kFrameH,
                                 reinterpret_cast<uint32_t*>(pixmanFrame.data()), kFrameW * 4);
    std::vector<pixman_image_t*> sources;
    for (auto& t : textures) {
      pixman_image_t* img = pixman_image_create_bits(
          PIXMAN_a8b8g8r8, t->getWidth(), t->getHeight(),
          reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(t->data())), t->getWidth() * 4);
      // Bilinear, the edge texels repeated past the picture, as the engine samples.
      pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      pixman_image_set_repeat(img, PIXMAN_REPEAT_PAD);
      sources.push_back(img);
    }
    auto drawPixman = [&] {
      for (std::size_t i = 0; i < layers.size(); ++i) {
        const Mapped& l = layers[i];
        pixman_image_t* src = sources[i == 0 ? 0 : places[i - 1].picture];
        // pixman maps each target pixel centre back to the picture, as the reference does.
        pixman_transform_t t = {{{pixman_double_to_fixed(l.ia), pixman_double_to_fixed(l.ic),
                                  pixman_double_to_fixed(l.itx)},
                                 {pixman_double_to_fixed(l.ib), pixman_double_to_fixed(l.id),
                                  pixman_double_to_fixed(l.ity)},
                                 {0, 0, pixman_fixed_1}}};
        pixman_image_set_transform(src, &t);
        // The opaque background covers the frame and replaces it: no clear, as the engine.
        pixman_image_composite32(i == 0 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, src, nullptr, target,
                                 l.box.x0, l.box.y0, 0, 0, l.box.x0, l.box.y0, l.box.x1 - l.box.x0,
                                 l.box.y1 - l.box.y0);
      }
    };
    pixmanMs = medianMs(kRuns, nullptr, drawPixman);
    pixmanOff = distance(pixmanFrame.data(), exact, top);
    pixmanOffFair = distance(pixmanFrame.data(), fair, top);
    for (auto* img : sources) pixman_image_unref(img);
    pixman_image_unref(target);
  }

  // --- the second peer: SDL2's software renderer on a surface -------------------------------
  double sdlMs = -1, diff = -1, memcpyMs = -1;
  std::vector<uint8_t> sdlPixels, sameGeometry;
  if (part != "erase") {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(0) != 0) std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!sdl) {
      std::fprintf(stderr, "no SDL software renderer: %s\n", SDL_GetError());
    } else {
      std::vector<SDL_Texture*> sdlTex;
      for (auto& p : pics) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.rgba.data(), p.w, p.h, 32, p.w * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        sdlTex.push_back(t);
        SDL_FreeSurface(s);
      }
      const float kx = kFrameW / kDesignW, ky = kFrameH / kDesignH;
      auto drawSdl = [&] {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderCopy(sdl, sdlTex[0], nullptr, nullptr);
        for (auto& pl : places) {
          const Picture& p = pics[pl.picture];
          float w = p.w * kx, h = p.h * ky;
          SDL_FRect dst{pl.x * kx - w / 2, (kDesignH - pl.y) * ky - h / 2, w, h};
          if (pl.rotation != 0) {
            SDL_RenderCopyExF(sdl, sdlTex[pl.picture], nullptr, &dst, pl.rotation, nullptr,
                              SDL_FLIP_NONE);
          } else {
            SDL_RenderCopyF(sdl, sdlTex[pl.picture], nullptr, &dst);
          }
        }
        SDL_RenderFlush(sdl);
      };
      sdlMs = medianMs(kRuns, nullptr, drawSdl);
      if (std::getenv("RENDER_FRAME_EXPLAIN")) {
        // Untimed: the turned sprites given to SDL as the engine's own parallelograms (two
        // textured triangles each), not as turned destination rectangles.
        drawSdl();
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderCopy(sdl, sdlTex[0], nullptr, nullptr);
        for (std::size_t i = 0; i < places.size(); ++i) {
          const Placement& pl = places[i];
          const Picture& p = pics[pl.picture];
          const float w = p.w * kx, h = p.h * ky;
          if (pl.rotation == 0) {
            SDL_FRect dst{pl.x * kx - w / 2, (kDesignH - pl.y) * ky - h / 2, w, h};
            SDL_RenderCopyF(sdl, sdlTex[pl.picture], nullptr, &dst);
            continue;
          }
          const Mapped& l = layers[i + 1];
          // Texel corners to pixels: the inverse of the layer's pixel-to-texel mapping.
          const double det = l.ia * l.id - l.ib * l.ic;
          auto corner = [&](double u, double v, float tu, float tv) {
            const double du = u - l.itx, dv = v - l.ity;
            SDL_Vertex vx;
            vx.position = {float((l.id * du - l.ic * dv) / det),
                           float((-l.ib * du + l.ia * dv) / det)};
            vx.color = {255, 255, 255, 255};
            vx.tex_coord = {tu, tv};
            return vx;
          };
          const SDL_Vertex v[4] = {corner(0, 0, 0, 0), corner(p.w, 0, 1, 0), corner(p.w, p.h, 1, 1),
                                   corner(0, p.h, 0, 1)};
          const int idx[6] = {0, 1, 2, 0, 2, 3};
          SDL_RenderGeometry(sdl, sdlTex[pl.picture], v, 4, idx, 6);
        }
        SDL_RenderFlush(sdl);
        SDL_Surface* same = SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_RGBA32, 0);
        if (same) {
          SDL_LockSurface(same);
          sameGeometry.resize(frame.pixels.size());
          for (int y = 0; y < kFrameH; ++y)
            std::memcpy(
                &sameGeometry[static_cast<size_t>(y) * kFrameW * 4],
                static_cast<const uint8_t*>(same->pixels) + static_cast<size_t>(y) * same->pitch,
                kFrameW * 4);
          SDL_UnlockSurface(same);
          SDL_FreeSurface(same);
        }
        drawSdl();  // the surface as the timed runs left it
      }
      // How far apart the two pictures are, as a check that both drew the same frame.
      SDL_Surface* peer = SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_RGBA32, 0);
      double sum = 0;
      for (int y = 0; peer && y < kFrameH; ++y) {
        const uint8_t* a =
            static_cast<const uint8_t*>(peer->pixels) + static_cast<size_t>(y) * peer->pitch;
        const uint8_t* b = frame.at(0, y);
        for (int i = 0; i < kFrameW * 4; ++i)
          if (i % 4 != 3) sum += std::abs(int(a[i]) - int(b[i]));
      }
      if (const char* dump = std::getenv("RENDER_FRAME_DUMP"); dump && peer) {
        // Both pictures as PNG, to look at side by side.
        savePng(std::string(dump) + "/engine.png", kFrameW, kFrameH, frame.pixels.data());
        SDL_LockSurface(peer);
        std::vector<uint8_t> rows(static_cast<size_t>(kFrameW) * kFrameH * 4);
        for (int y = 0; y < kFrameH; ++y)
          std::memcpy(
              &rows[static_cast<size_t>(y) * kFrameW * 4],
              static_cast<const uint8_t*>(peer->pixels) + static_cast<size_t>(y) * peer->pitch,
              kFrameW * 4);
        SDL_UnlockSurface(peer);
        savePng(std::string(dump) + "/sdl.png", kFrameW, kFrameH, rows.data());
      }
      if (peer) {
        SDL_LockSurface(peer);
        sdlPixels.resize(frame.pixels.size());
        for (int y = 0; y < kFrameH; ++y)
          std::memcpy(
              &sdlPixels[static_cast<size_t>(y) * kFrameW * 4],
              static_cast<const uint8_t*>(peer->pixels) + static_cast<size_t>(y) * peer->pitch,
              kFrameW * 4);
        SDL_UnlockSurface(peer);
        SDL_FreeSurface(peer);
      }
      diff = sum / (double(kFrameW) * kFrameH * 3);
      for (auto* t : sdlTex) SDL_DestroyTexture(t);
      SDL_DestroyRenderer(sdl);
    }
    if (target) SDL_FreeSurface(target);
    SDL_Quit();

    // --- the floor: copying the frame ----------------------------------------------------------
    std::vector<uint8_t> copy(frame.pixels.size());
    memcpyMs = medianMs(kEngineRuns, nullptr, [&] {
      std::memcpy(copy.data(), frame.pixels.data(), frame.pixels.size());
      asm volatile("" : : "r"(copy.data()) : "memory");
    });
  }

  // --- an erase stroke: 1000 turned stamps of a soft 64 x 64 brush ---------------------------
  Picture b = brush(64);
  auto brushTex = Texture::createFromStraightRGBA(b.w, b.h, b.rgba.data());
  auto rt = RenderTexture::create(768, 1024);
  auto stamp = Sprite::createWithTexture(brushTex);
  stamp->setBlendFunc(BlendFunc::eraser());
  double eraseMs = medianMs(
      part == "erase" ? onlyRuns(3 * kEngineRuns) : kEngineRuns,
      [&] { rt->clear(0.8f, 0.5f, 0.6f, 1.0f); },
      [&] {
        rt->begin();
        for (int i = 0; i < 1000; ++i) {
          float t = i / 1000.0f;
          stamp->setPosition(40 + 688 * t, 512 + 380 * std::sin(t * 12.0f));
          stamp->setRotation(static_cast<float>((i * 37) % 360));
          rt->visit(stamp);
        }
        rt->end();
      });
  int erased = 0;
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 768; ++x) erased += rt->alphaAt(x, y) < 255;
  if (part == "erase") {
    std::printf("erase_ms=%.2f\n", eraseMs);
    return 0;
  }
  // Fingerprints of both pictures, so that a faster kernel can show it draws the same.
  auto fingerprint = [](const uint8_t* p, std::size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
  };
  RefPtr<Texture> erasedPicture = rt->snapshot();

  std::printf(
      "frame: 1080x1920, background 768x1300 stretched, 60 x 120px + 66 x 40px alpha sprites, 20 x "
      "200px turned\n");
  auto show = [](const char* who, const char* against, const Distance& d) {
    std::printf(
        "%s vs the exact frame%s: largest %d (background %d, upright sprites %d, turned sprites "
        "%d), mean %.3f (background %.3f, upright sprites %.3f, turned sprites %.3f), signed mean "
        "%.3f, %.4f%% of channels more than 1 off\n",
        who, against, d.largest, d.largestByKind[0], d.largestByKind[1], d.largestByKind[2], d.mean,
        d.byKind[0], d.byKind[1], d.byKind[2], d.bias, 100 * d.overOne);
  };
  // Two references. The exact frame keeps every picture in double precision to the end; a
  // frame kept in 8 bits a channel, ours and every peer's, is rounded after each picture, and
  // where translucent pictures lie over each other those roundings add up, so that no such
  // frame can match it everywhere (the fair reference itself is a little off it). The fair one
  // rounds after each picture, as any frame in 8 bits must: the part of a renderer's error
  // that is its own.
  const char *kAllDouble = "", *kFair = " rounded after each picture";
  show("the exact frame", kFair, distance(fair.data(), exact, top));
  show("engine", kAllDouble, ours);
  show("engine", kFair, oursFair);
  if (pixmanMs >= 0) {
    show("pixman", kAllDouble, pixmanOff);
    show("pixman", kFair, pixmanOffFair);
  }
  if (!sdlPixels.empty()) {
    show("SDL", kAllDouble, distance(sdlPixels.data(), exact, top));
    show("SDL", kFair, distance(sdlPixels.data(), fair, top));
  }
  std::printf("engine vs SDL mean channel difference: %.2f (of 255)\n", diff);
  if (!sdlPixels.empty() && std::getenv("RENDER_FRAME_EXPLAIN")) {
    // SDL against exact frames made by other rules, one difference at a time: the rule that
    // brings it closest is what it does.
    const float kx = kFrameW / kDesignW, ky = kFrameH / kDesignH;
    std::vector<Mapped> screenTurned = layers;
    for (std::size_t i = 1; i < layers.size(); ++i) {
      const Placement& pl = places[i - 1];
      if (pl.rotation == 0) continue;
      // The destination rectangle of SDL_RenderCopyEx, turned about its centre in pixels.
      const Picture& p = pics[pl.picture];
      const float W = p.w * kx, H = p.h * ky, cx = pl.x * kx, cy = (kDesignH - pl.y) * ky;
      const float r = pl.rotation * 3.14159265f / 180, c = std::cos(r), sn = std::sin(r);
      Affine m{c * W / p.w, sn * W / p.w, -sn * H / p.h, c * H / p.h, 0, 0};
      m.tx = cx - (m.a * p.w + m.c * p.h) / 2;
      m.ty = cy - (m.b * p.w + m.d * p.h) / 2;
      screenTurned[i] = mappedOf(textures[pl.picture]->data(), p, m, 2);
    }
    const struct {
      const char* rule;
      const std::vector<Mapped>* layers;
      RefRule how;
    } rules[] = {
        {"the engine's rule", &layers, {}},
        {"turned in pixels after stretching", &screenTurned, {}},
        {"straight colours filtered", &layers, {true, 0}},
        {"turned in pixels, straight colours", &screenTurned, {true, 0}},
        {"turned in pixels, straight colours, texel centres a half texel up-left",
         &screenTurned,
         {true, 0.5}},
        {"turned in pixels, straight colours, texel centres a half texel down-right",
         &screenTurned,
         {true, -0.5}},
    };
    for (const auto& r : rules) {
      Distance d = distance(sdlPixels.data(), reference(*r.layers, r.how), top);
      std::printf("SDL vs %s: mean %.3f (background %.3f, upright %.3f, turned %.3f)\n", r.rule,
                  d.mean, d.byKind[0], d.byKind[1], d.byKind[2]);
    }
    if (!sameGeometry.empty()) {
      show("SDL given the engine's parallelograms", kAllDouble,
           distance(sameGeometry.data(), exact, top));
      Distance d = distance(sameGeometry.data(), frame.pixels, top);
      std::printf("engine vs SDL given the engine's parallelograms: mean %.3f (turned %.3f)\n",
                  d.mean, d.byKind[2]);
    }
  }
  std::printf("erase stroke touched %d of %d pixels\n", erased, 768 * 1024);
  std::printf(
      "fingerprints: frame %016llx, erased picture %016llx\n",
      static_cast<unsigned long long>(fingerprint(frame.pixels.data(), frame.pixels.size())),
      static_cast<unsigned long long>(
          fingerprint(erasedPicture->data(), erasedPicture->byteSize())));
  std::printf(
      "parts: clear %.2f ms, background %.2f ms, 126 upright sprites %.2f ms, 20 turned sprites "
      "%.2f ms\n",
      emptyMs, bgMs - emptyMs, axisMs - emptyMs, turnedMs - emptyMs);
  std::printf("F/S = %.3f F/P = %.3f\n", sdlMs > 0 ? frameMs / sdlMs : -1.0,
              pixmanMs > 0 ? frameMs / pixmanMs : -1.0);
  std::printf("frame_ms=%.2f sdl_ms=%.2f memcpy_ms=%.2f erase_ms=%.2f pixman_ms=%.2f\n", frameMs,
              sdlMs, memcpyMs, eraseMs, pixmanMs);
  loop.reset();
  return 0;
}
