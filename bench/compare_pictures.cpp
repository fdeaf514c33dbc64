// Compares two folders of screenshots picture by picture: every PNG under the first with the
// one of the same path under the second, channel by channel as the frame held them
// (premultiplied: a PNG's straight colour divides by alpha and would magnify differences
// where alpha is small). Prints the pictures that differ by more than 1 (every one that
// differs with --all), those missing from either side, and on the last line
// `pictures=N same=S missing=M largest=L mean=A worst=FILE` (mean over all channels of all
// pictures; largest and worst over all pictures).
// With --diff DIR, each picture more than 1 off is written there too, as the later one dimmed
// with the channels more than 1 off in red (brighter the further off), to be looked at.
//   compare_pictures [--all] [--diff DIR] BEFORE_DIR AFTER_DIR
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/files.h"
#include "engine/render/image_io.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::optional<DecodedImage> load(const fs::path& p) {
  auto bytes = readWholeFile(p.string(), std::size_t(1) << 28);
  if (!bytes) return std::nullopt;
  auto img = decodeImage(*bytes);
  if (!img) return std::nullopt;
  for (std::size_t i = 0; i < img->rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      img->rgba[i + c] = premultiplyChannel(img->rgba[i + c], img->rgba[i + 3]);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  bool all = false;
  std::string diffDir;
  std::vector<std::string> dirs;
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--all"))
      all = true;
    else if (!std::strcmp(argv[i], "--diff") && i + 1 < argc)
      diffDir = argv[++i];
    else
      dirs.push_back(argv[i]);
  if (dirs.size() != 2) {
    std::fprintf(stderr, "usage: compare_pictures [--all] [--diff DIR] BEFORE_DIR AFTER_DIR\n");
    return 2;
  }
  const fs::path before = dirs[0], after = dirs[1];
  std::vector<fs::path> names;
  std::error_code ec;
  for (const fs::path& root : {before, after})
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".png") names.push_back(fs::relative(it->path(), root));
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());

  long pictures = 0, same = 0, missing = 0;
  int largest = 0;
  double sum = 0, channels = 0;
  std::string worst;
  for (const fs::path& name : names) {
    auto a = load(before / name), b = load(after / name);
    if (!a || !b || a->width != b->width || a->height != b->height) {
      ++missing;
      std::printf("missing or of another size: %s (%s)\n", name.c_str(),
                  !a   ? "before"
                  : !b ? "after"
                       : "both");
      continue;
    }
    ++pictures;
    int most = 0;
    long differing = 0;
    double pictureSum = 0;
    for (std::size_t i = 0; i < a->rgba.size(); ++i) {
      const int d = std::abs(int(a->rgba[i]) - int(b->rgba[i]));
      most = std::max(most, d);
      pictureSum += d;
      differing += d != 0;
    }
    sum += pictureSum;
    channels += double(a->rgba.size());
    if (most == 0) ++same;
    if (most > largest) {
      largest = most;
      worst = name.string();
    }
    if (most > 1 && !diffDir.empty()) {
      std::vector<uint8_t> shown(b->rgba.size());
      for (std::size_t i = 0; i < shown.size(); i += 4) {
        int off = 0;
        for (int c = 0; c < 3; ++c)
          off = std::max(off, std::abs(int(a->rgba[i + c]) - int(b->rgba[i + c])));
        for (int c = 0; c < 3; ++c) shown[i + c] = b->rgba[i + c] / 4;
        if (off > 1) {
          shown[i] = uint8_t(std::min(255, 128 + off * 16));
          shown[i + 1] = shown[i + 2] = 0;
        }
        shown[i + 3] = 255;
      }
      fs::path to = fs::path(diffDir) / name;
      fs::create_directories(to.parent_path(), ec);
      savePng(to.string(), b->width, b->height, shown.data());
    }
    if (most > 1 || (all && most > 0))
      std::printf("%s: %ld channels differ, largest %d, mean %.5f\n", name.c_str(), differing, most,
                  pictureSum / double(a->rgba.size()));
  }
  std::printf("pictures=%ld same=%ld missing=%ld largest=%d mean=%.5f worst=%s\n", pictures, same,
              missing, largest, channels > 0 ? sum / channels : 0.0,
              worst.empty() ? "-" : worst.c_str());
  return missing > 0 || largest > 1 ? 1 : 0;
}
