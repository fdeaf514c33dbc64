// A representative frame at 1080 x 1920, drawn by the engine's renderer through the scene
// graph (the game's own path) and, as the peer, by SDL2's software renderer; a plain copy of
// the frame as the floor; and a 1000-stamp erase stroke into a 768 x 1024 render texture.
// The last line is `frame_ms=F sdl_ms=S memcpy_ms=M erase_ms=E` (medians, one thread).
#include <SDL.h>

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
#include "engine/core/game_loop.h"
#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/render/image_io.h"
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

  // --- the peer: SDL2's software renderer on a surface --------------------------------------
  double sdlMs = -1, diff = -1, memcpyMs = -1;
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
      if (peer) SDL_FreeSurface(peer);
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
  std::printf("engine vs SDL mean channel difference: %.2f (of 255)\n", diff);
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
  std::printf("F/S = %.3f\n", sdlMs > 0 ? frameMs / sdlMs : -1.0);
  std::printf("frame_ms=%.2f sdl_ms=%.2f memcpy_ms=%.2f erase_ms=%.2f\n", frameMs, sdlMs, memcpyMs,
              eraseMs);
  loop.reset();
  return 0;
}
