#pragma once
// What the erase-stroke benchmarks share: their options, the brush they stroke with and
// the asset tree they read.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/platform/files.h"
#include "engine/render/image_io.h"
#include "engine/render/texture.h"

/// The options of a stroke benchmark: --assets DIR (the generated asset tree; without it
/// every picture is the placeholder and the eraser is a soft round brush of --brush pixels),
/// --brush N, --length L (design units a move travels), --moves M (timed moves a run),
/// --runs R, and --cold where the benchmark has it.
struct StrokeOptions {
  const char* program = "";
  std::string assets;
  int brush = 64, length = 200, moves = 200, runs = 7;
  bool cold = false;

  [[noreturn]] void usage(const char* what, const char* arg) const {
    std::fprintf(stderr,
                 "%s: %s '%s' (%s--assets DIR, --brush N, --length L, --moves M, --runs R)\n",
                 program, what, arg, allowCold ? "--cold, " : "");
    std::exit(2);
  }
  int readCount(const char* name, const char* text, int max) const {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v <= 0 || v > max) usage("wants a positive whole number", name);
    return static_cast<int>(v);
  }
  /// Reads the command line; an unknown option or a bad value stops with status 2.
  void parse(int argc, char** argv, bool withCold) {
    program = argv[0] ? std::strrchr(argv[0], '/') ? std::strrchr(argv[0], '/') + 1 : argv[0] : "";
    allowCold = withCold;
    for (int i = 1; i < argc; ++i) {
      auto value = [&](const char* name) {
        if (i + 1 >= argc) usage("needs a value", name);
        return argv[++i];
      };
      if (withCold && !std::strcmp(argv[i], "--cold"))
        cold = true;
      else if (!std::strcmp(argv[i], "--assets"))
        assets = value("--assets");
      else if (!std::strcmp(argv[i], "--brush"))
        brush = readCount("--brush", value("--brush"), 1024);
      else if (!std::strcmp(argv[i], "--length"))
        length = readCount("--length", value("--length"), 2000);
      else if (!std::strcmp(argv[i], "--moves"))
        moves = readCount("--moves", value("--moves"), 100000);
      else if (!std::strcmp(argv[i], "--runs"))
        runs = readCount("--runs", value("--runs"), 1000);
      else
        usage("unknown option", argv[i]);
    }
  }

  /// Points the game's files at the asset tree, or at a folder holding only a written
  /// brush; stops when there is no eraser picture. Returns the eraser's texture.
  engine::Texture* prepareFiles() const {
    engine::Files& files = engine::Files::get();
    files.clearSearchPaths();
    if (!assets.empty()) {
      files.setAssetRoot(assets);
      for (const char* f : kSearchFolders) files.addSearchPath(f);
    } else {
      files.setAssetRoot(writeBrush());
    }
    engine::Texture* eraser = engine::TextureCache::get().addImage("BurnSprite.png");
    if (eraser->isPlaceholder()) {
      std::fprintf(stderr, "%s: no BurnSprite.png under %s\n", program,
                   files.getAssetRoot().c_str());
      std::exit(1);
    }
    return eraser;
  }

 private:
  bool allowCold = false;

  // A soft round brush: opaque centre, alpha falling to 0 over the outer third.
  std::string writeBrush() const {
    int side = brush;
    std::string dir = (std::filesystem::temp_directory_path() / "erase_stroke_bench").string();
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> px(static_cast<std::size_t>(side) * side * 4, 0);
    float c = side / 2.0f, r = side / 2.0f;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        float d = std::hypot(x + 0.5f - c, y + 0.5f - r) / r;
        float a = d <= 0.66f ? 1.0f : std::max(0.0f, (1.0f - d) / 0.34f);
        uint8_t A = static_cast<uint8_t>(std::lround(a * 255));
        uint8_t* p = &px[(static_cast<std::size_t>(y) * side + x) * 4];
        p[0] = p[1] = p[2] = A;  // white, premultiplied
        p[3] = A;
      }
    if (!engine::savePng(dir + "/BurnSprite.png", side, side, px.data())) {
      std::fprintf(stderr, "%s: cannot write the brush into %s\n", program, dir.c_str());
      std::exit(1);
    }
    return dir;
  }
};
