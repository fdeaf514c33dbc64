/*
 * Saves screenshots of the running scene in one folder per surface and group, then lays them out
 * as one PNG sheet per group. startSurface picks the surface that later calls of shot file under,
 * and shot notes a group and step only once the picture has been saved. writeSheets, called after
 * the last shot, reads the pictures back from disk, shrinks them to a common height and renders
 * them as a scene of sprites and captions, so no picture has to stay in memory between the two
 * stages.
 */
#include "app/gallery.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/core/node.h"
#include "engine/loop/screenshot.h"
#include "engine/platform/files.h"
#include "engine/render/image_io.h"
#include "engine/render/label.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A sheet shows each step as one cell with the surfaces side by side, every thumbnail the
// same height, four cells a row: a level's twenty-odd steps fit a picture of about 2500 px.
constexpr int kThumbHeight = 320;
constexpr int kGap = 8;
constexpr int kMargin = 24;
constexpr int kCaption = 34;
constexpr int kHeader = 72;
constexpr int kColumns = 4;
const char* const kFont = "DroidSans-Bold.ttf";

// Letters, digits, underscore, hyphen and dot are allowed, so a part cannot hold a path separator;
// the two dot names that mean a directory need their own test.
bool plainPart(const std::string& part) {
  if (part.empty() || part == "." || part == "..") return false;
  return std::all_of(part.begin(), part.end(), [](char c) {
    // isalnum is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
  });
}

// "group/step.png", nothing else: the names come with the game, but a file is only ever
// written inside the gallery's own folder.
bool splitName(const std::string& name, std::string& group, std::string& step) {
  auto slash = name.find('/');
  if (slash == std::string::npos || name.find('/', slash + 1) != std::string::npos) return false;
  group = name.substr(0, slash);
  step = name.substr(slash + 1);
  if (!plainPart(group) || !plainPart(step)) return false;
  // A bare ".png" is refused because the step name would end up empty; "level/start.png" yields
  // the group level and the step start.
  if (step.size() <= 4 || step.compare(step.size() - 4, 4, ".png") != 0) return false;
  step.resize(step.size() - 4);
  return true;
}

bool surfaceSize(const std::string& surface, int& w, int& h) {
  return std::sscanf(surface.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

// A surface of 768x1024 gives 320 * 768 / 1024 = 240 pixels; a name that does not parse falls back
// to a square.
int thumbWidth(const std::string& surface) {
  int w = 0, h = 0;
  if (!surfaceSize(surface, w, h)) return kThumbHeight;
  return static_cast<int>(std::lround(static_cast<double>(kThumbHeight) * w / h));
}

// Shrinks a screenshot to the thumbnail's size by averaging the pixels each thumbnail pixel
// covers, so that thin lines and text do not break up as they would under point sampling.
DecodedImage shrink(const DecodedImage& in, int w, int h) {
  DecodedImage out;
  out.width = w;
  out.height = h;
  out.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
  const double fx = static_cast<double>(in.width) / w, fy = static_cast<double>(in.height) / h;
  for (int y = 0; y < h; ++y) {
    // The covered rows run from y0 up to but not including y1. With 1024 rows shrunk to 320, fy is
    // 3.2, so row 1 averages source rows 3 to 5. The max keeps one row even when the source is
    // smaller than the thumbnail, so the divisor n below does not become zero.
    int y0 = static_cast<int>(y * fy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * fy));
    y1 = std::min(y1, in.height);
    for (int x = 0; x < w; ++x) {
      int x0 = static_cast<int>(x * fx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * fx));
      x1 = std::min(x1, in.width);
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = &in.rgba[(static_cast<std::size_t>(sy) * in.width + sx) * 4];
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      // Adding n / 2 first rounds the average to the nearest value instead of down.
      for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

RefPtr<Label> caption(const std::string& text, float size, Vec2 at) {
  RefPtr<Label> l = Label::createWithTTF(text, kFont, size);
  l->setTextColor({255, 255, 255, 255});
  l->setAnchorPoint({0, 0});
  l->setPosition(at);
  return l;
}

}  // namespace

Gallery::Gallery(std::string folder) : folder_(std::move(folder)) {}

void Gallery::startSurface(const std::string& surface) {
  surface_ = surface;
  if (std::find(surfaces_.begin(), surfaces_.end(), surface) == surfaces_.end())
    surfaces_.push_back(surface);
}

bool Gallery::shot(const std::string& name) {
  std::string group, step;
  if (!splitName(name, group, step)) {
    logLine("gallery: refusing the picture name " + name);
    return false;
  }
  fs::path path = fs::path(folder_) / surface_ / group / (step + ".png");
  std::error_code ec;
  // A folder that cannot be made shows up as a failed save on the next line, so ec is not
  // examined.
  fs::create_directories(path.parent_path(), ec);
  if (!saveScreenshot(path.string())) return false;
  ++shots_;
  // fresh is true just for a group's first picture, which keeps order_ free of duplicates and in
  // step with groups_. A step taken again, or on another surface, keeps its first place in the
  // list, while shots_ still counts it.
  auto [it, fresh] = groups_.try_emplace(group);
  if (fresh) order_.push_back(group);
  auto& steps = it->second.steps;
  if (std::find(steps.begin(), steps.end(), step) == steps.end()) steps.push_back(step);
  return true;
}

int Gallery::writeSheets() {
  int written = 0;
  for (const std::string& group : order_)
    if (writeSheet(group, groups_[group])) ++written;
  return written;
}

bool Gallery::writeSheet(const std::string& group, const Group& g) {
  int cellWidth = 0;
  for (const std::string& s : surfaces_) cellWidth += thumbWidth(s) + kGap;
  // The loop adds a gap after the last thumbnail too, which is taken off here: thumbnails 240 and
  // 180 wide make a cell of 428.
  cellWidth -= kGap;
  const int cellHeight = kThumbHeight + kCaption;
  const int columns = std::min<int>(kColumns, static_cast<int>(g.steps.size()));
  // Rounds up, so 5 steps need (5 + 3) / 4 = 2 rows.
  const int rows = (static_cast<int>(g.steps.size()) + kColumns - 1) / kColumns;
  const int width = kMargin + columns * (cellWidth + kMargin);
  const int height = kHeader + rows * (cellHeight + kMargin) + kMargin;

  RefPtr<Node> root = Node::create();
  root->addChild(
      ColorLayer::create({46, 42, 58, 255}, static_cast<float>(width), static_cast<float>(height)));
  std::string surfaces;
  for (const std::string& s : surfaces_) surfaces += (surfaces.empty() ? "" : ", ") + s;
  root->addChild(caption(group + "  (" + surfaces + ")", 34,
                         {static_cast<float>(kMargin), static_cast<float>(height - kHeader + 16)}));
  for (std::size_t i = 0; i < g.steps.size(); ++i) {
    const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    float x = static_cast<float>(kMargin + col * (cellWidth + kMargin));
    // Heights are measured from the bottom edge, so rows are counted down from the header. In a
    // two-row sheet 852 high, row 0 has its top at 780, its thumbnails at 460 and its caption at
    // 430, in the strip beneath them.
    const float top = static_cast<float>(height - kHeader - row * (cellHeight + kMargin));
    root->addChild(caption(g.steps[i], 22, {x, top - cellHeight + 4}));
    for (const std::string& s : surfaces_) {
      const int tw = thumbWidth(s);
      fs::path file = fs::path(folder_) / s / group / (g.steps[i] + ".png");
      std::optional<std::string> bytes = readWholeFile(file.string());
      std::optional<DecodedImage> image;
      if (bytes) image = decodeImage(*bytes);
      RefPtr<Node> thumb;
      if (image) {
        DecodedImage small = shrink(*image, tw, kThumbHeight);
        RefPtr<Texture> tex =
            Texture::createFromStraightRGBA(small.width, small.height, small.rgba.data());
        thumb = Sprite::createWithTexture(tex.get());
        thumb->setAnchorPoint({0, 0});
      } else {
        // A step this surface did not reach: an empty frame in its place.
        thumb = ColorLayer::create({90, 84, 104, 255}, static_cast<float>(tw),
                                   static_cast<float>(kThumbHeight));
      }
      thumb->setPosition(x, top - kThumbHeight);
      root->addChild(thumb);
      x += static_cast<float>(tw + kGap);
    }
  }
  Frame frame;
  frame.resize(width, height);
  Renderer renderer;
  // The scene is given the frame's own size, so the positions worked out above are pixels of the
  // sheet.
  renderer.renderScene(root.get(), frame, {static_cast<float>(width), static_cast<float>(height)});
  std::string path = (fs::path(folder_) / (group + ".png")).string();
  if (!savePng(path, width, height, frame.pixels.data())) {
    logLine("gallery: cannot write " + path);
    return false;
  }
  return true;
}
