#pragma once
/// Picture files: PNG and JPEG decoding to premultiplied RGBA8, PNG encoding and saving.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The largest picture side the engine accepts; bigger claims are treated as broken files.
constexpr int kMaxPictureSide = 8192;

/// A decoded picture: straight (not premultiplied) RGBA8 rows from the top.
struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

/// Decodes PNG or JPEG bytes; nothing for other formats, truncated or corrupt data, or
/// pictures larger than kMaxPictureSide on a side.
std::optional<DecodedImage> decodeImage(const std::string& bytes);

/// Premultiplies one channel by alpha with exact rounding.
inline uint8_t premultiplyChannel(uint8_t c, uint8_t a) {
  unsigned x = unsigned(c) * a + 128;
  return static_cast<uint8_t>((x + (x >> 8)) >> 8);
}
/// The straight value that premultiplies back to `p` (p is clamped to `a`).
inline uint8_t unpremultiplyChannel(uint8_t p, uint8_t a) {
  if (a == 0) return 0;
  if (p >= a) return 255;
  return static_cast<uint8_t>((unsigned(p) * 255 + a / 2) / a);
}

/// Encodes premultiplied RGBA8 pixels (rows from the top) as PNG bytes; "" on failure.
std::string encodePng(int width, int height, const uint8_t* premultiplied);
/// Encodes and writes a PNG through a temporary name and a rename; false on failure.
bool savePng(const std::string& path, int width, int height, const uint8_t* premultiplied);

}  // namespace engine
