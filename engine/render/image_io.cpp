#include "engine/render/image_io.h"

#include <climits>
#include <cstring>

// The Debian libstb library carries the implementations; only the declarations are needed.
#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/platform/files.h"

namespace engine {
namespace {

bool isPng(const std::string& b) {
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool isJpeg(const std::string& b) {
  return b.size() >= 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8 && uint8_t(b[2]) == 0xFF;
}

// The JPEG decoder fills a cut-off scan with grey instead of failing, so a truncated file
// would pass as a picture. Entropy-coded data never holds a bare 0xFF marker byte pair, so
// the end-of-image marker must follow the last start-of-scan marker.
bool jpegIsComplete(const std::string& b) {
  std::size_t sos = std::string::npos;
  for (std::size_t i = b.size() - 1; i > 0; --i) {
    if (uint8_t(b[i - 1]) == 0xFF && uint8_t(b[i]) == 0xDA) {
      sos = i;
      break;
    }
  }
  if (sos == std::string::npos) return false;
  for (std::size_t i = sos + 1; i + 1 < b.size(); ++i)
    if (uint8_t(b[i]) == 0xFF && uint8_t(b[i + 1]) == 0xD9) return true;
  return false;
}

void appendToString(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

std::optional<DecodedImage> decodeImage(const std::string& bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  if (!isPng(bytes) && !isJpeg(bytes)) return std::nullopt;
  if (isJpeg(bytes) && !jpegIsComplete(bytes)) return std::nullopt;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return std::nullopt;
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return std::nullopt;
  stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
  if (!px) return std::nullopt;
  DecodedImage img;
  if (w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide) {
    img.width = w;
    img.height = h;
    img.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
  }
  stbi_image_free(px);
  if (img.rgba.empty()) return std::nullopt;
  return img;
}

std::string encodePng(int width, int height, const uint8_t* premultiplied) {
  if (width <= 0 || height <= 0 || !premultiplied) return {};
  std::vector<uint8_t> straight(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < straight.size(); i += 4) {
    uint8_t a = premultiplied[i + 3];
    straight[i + 0] = unpremultiplyChannel(premultiplied[i + 0], a);
    straight[i + 1] = unpremultiplyChannel(premultiplied[i + 1], a);
    straight[i + 2] = unpremultiplyChannel(premultiplied[i + 2], a);
    straight[i + 3] = a;
  }
  std::string out;
  if (!stbi_write_png_to_func(appendToString, &out, width, height, 4, straight.data(), width * 4))
    return {};
  return out;
}

bool savePng(const std::string& path, int width, int height, const uint8_t* premultiplied) {
  std::string bytes = encodePng(width, height, premultiplied);
  if (bytes.empty()) return false;
  return writeFileAtomically(path, bytes);
}

}  // namespace engine
