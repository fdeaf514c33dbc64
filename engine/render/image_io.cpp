#include "engine/render/image_io.h"

#include <climits>
#include <cstring>

// The Debian libstb library carries the writer; the decoder is our own build of the image
// library (picture_decoder.cpp).
#include <stb_image_write.h>
#include <zlib.h>

#include "engine/platform/files.h"
#include "engine/render/picture_decoder.h"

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

// The decoder builds each Huffman table from its sixteen counts without checking that they
// name at most 256 codes, and writes past its tables when they name more: every table of
// the file is checked first (they may also stand between the scans of a progressive file).
bool jpegTablesFit(const std::string& b) {
  auto u8 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<uint8_t>(b[at])); };
  std::size_t i = 2;
  while (i + 1 < b.size()) {
    if (u8(i) != 0xFF) {  // entropy-coded data of a scan
      ++i;
      continue;
    }
    unsigned m = u8(i + 1);
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {  // stuffed byte, TEM, restarts
      i += 2;
      continue;
    }
    if (m == 0xD9) break;  // end of the picture
    if (i + 4 > b.size()) return false;
    std::size_t len = (u8(i + 2) << 8) | u8(i + 3);
    if (len < 2 || len > b.size() - i - 2) return false;
    if (m == 0xC4) {
      const std::size_t end = i + 2 + len;
      for (std::size_t p = i + 4; p < end;) {
        if (p + 17 > end) return false;
        unsigned codes = 0;
        for (std::size_t k = 1; k <= 16; ++k) codes += u8(p + k);
        if (codes > 256) return false;
        p += 17 + codes;
      }
    }
    i += 2 + len;
  }
  return true;
}

uint32_t be32(const std::string& b, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The bytes a PNG's filtered rows take: a filter byte and the packed pixels of each row, for
// each of the seven reduced pictures of an interlaced one.
uint64_t pngRawBytes(uint32_t w, uint32_t h, unsigned bitsPerPixel, bool interlaced) {
  auto rows = [&](uint64_t pw, uint64_t ph) {
    return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * bitsPerPixel + 7) / 8);
  };
  if (!interlaced) return rows(w, h);
  static const int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
  static const int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
  uint64_t total = 0;
  for (int p = 0; p < 7; ++p) {
    uint64_t pw =
        w > uint32_t(kStart[p][0]) ? (w - kStart[p][0] + kStep[p][0] - 1) / kStep[p][0] : 0;
    uint64_t ph =
        h > uint32_t(kStart[p][1]) ? (h - kStart[p][1] + kStep[p][1] - 1) / kStep[p][1] : 0;
    total += rows(pw, ph);
  }
  return total;
}

// The decoder inflates a picture's data without bound (past the end of its input it reads
// zeros), so a few hundred damaged bytes can make it ask for gigabytes. The data is inflated
// once first, into a small buffer, and must end within the size the header gives.
bool pngDataFits(const std::string& b) {
  uint64_t limit = 0;
  bool header = false, ended = false, ok = true;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  unsigned char out[16384];
  uint64_t total = 0;
  for (std::size_t at = 8; ok && !ended && at + 12 <= b.size();) {
    uint32_t len = be32(b, at);
    if (len > b.size() - at - 12) break;  // cut short: the decoder refuses it anyway
    const std::string type = b.substr(at + 4, 4);
    const std::size_t data = at + 8;
    at = data + len + 4;
    if (type == "IHDR" && len >= 13) {
      static const unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
      unsigned depth = uint8_t(b[data + 8]), color = uint8_t(b[data + 9]);
      unsigned channels = color < 7 ? kChannels[color] : 0;
      limit = pngRawBytes(be32(b, data), be32(b, data + 4), channels * depth,
                          uint8_t(b[data + 12]) != 0);
      header = channels != 0;
    } else if (type == "IDAT" && header) {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.data() + data));
      z.avail_in = len;
      while (z.avail_in > 0 && ok && !ended) {
        z.next_out = out;
        z.avail_out = sizeof out;
        int r = inflate(&z, Z_NO_FLUSH);
        total += sizeof out - z.avail_out;
        if (r == Z_STREAM_END)
          ended = true;
        else if (r != Z_OK || total > limit)
          ok = false;
      }
    } else if (type == "IEND") {
      break;
    }
  }
  inflateEnd(&z);
  return ok && ended && total <= limit;
}

}  // namespace

std::optional<DecodedImage> decodeImage(const std::string& bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  if (!isPng(bytes) && !isJpeg(bytes)) return std::nullopt;
  if (isJpeg(bytes) && (!jpegIsComplete(bytes) || !jpegTablesFit(bytes))) return std::nullopt;
  if (isPng(bytes) && !pngDataFits(bytes)) return std::nullopt;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, comp = 0;
  if (!pictureInfo(data, len, w, h, comp)) return std::nullopt;
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return std::nullopt;
  uint8_t* px = decodePicture(data, len, w, h);
  if (!px) return std::nullopt;
  DecodedImage img;
  if (w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide) {
    img.width = w;
    img.height = h;
    img.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
  }
  freePicture(px);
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
