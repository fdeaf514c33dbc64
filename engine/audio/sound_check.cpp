/*
 * Tells whether an MP3 is whole by hopping from frame header to frame header, each header giving
 * the distance to the next, without decoding any sound. soundFileProblem resolves and reads a file
 * and passes names ending in .mp3 to mp3Problem, which returns the first fault it meets or
 * nothing. Callers hand that reason to logSoundProblem along with what they will do about it.
 */
#include "engine/audio/sound_check.h"

#include <cstdint>
#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/files.h"

namespace engine {
namespace {

struct Frame {
  int length = 0;    // bytes, header included
  int sideInfo = 0;  // bytes of layer III side information after the header
  bool mono = false;
};

// Bit rates in kbit/s by [MPEG-1?][layer 1..3][index].
constexpr int kRates[2][3][16] = {
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}}};
// MPEG-1 rates; readFrame halves them for version 2 and quarters them for 2.5, so 44100 becomes
// 22050 or 11025.
constexpr int kSampleRates[3] = {44100, 48000, 32000};

// Fills f from the four header bytes at p, or returns false when they lack the sync bits or use a
// reserved or free-format value. For example FF FB 90 00 is MPEG-1 layer III, 128 kbit/s at 44100
// Hz, stereo: 144 * 128000 / 44100 gives 417 bytes, with 32 of side information.
bool readFrame(const unsigned char* p, std::size_t left, Frame& f) {
  if (left < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
  int layer = 4 - ((p[1] >> 1) & 3);
  int rateIndex = p[2] >> 4, srIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
  if (version == 1 || layer == 4 || rateIndex == 0 || rateIndex == 15 || srIndex == 3) return false;
  bool mpeg1 = version == 3;
  int rate = kRates[mpeg1 ? 1 : 0][layer - 1][rateIndex] * 1000;
  int sampleRate = kSampleRates[srIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  if (layer == 1)
    f.length = (12 * rate / sampleRate + padding) * 4;
  else
    f.length = (layer == 3 && !mpeg1 ? 72 : 144) * rate / sampleRate + padding;
  f.mono = (p[3] >> 6) == 3;
  f.sideInfo = layer != 3 ? 0 : mpeg1 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
  return f.length >= 4;
}

uint32_t be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

std::optional<std::string> mp3Problem(const std::string& bytes) {
  if (bytes.empty()) return "empty";
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  // The tag size holds seven bits per byte and leaves out the 10-byte header and the optional
  // 10-byte footer. Size bytes 0 0 2 1 mean 257, so the frames begin at 267, or at 277 with a
  // footer.
  if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
    std::size_t tag = (std::size_t(data[6] & 0x7F) << 21) | (std::size_t(data[7] & 0x7F) << 14) |
                      (std::size_t(data[8] & 0x7F) << 7) | std::size_t(data[9] & 0x7F);
    at = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
    if (at > size) return "cut short in its tag";
  }
  const std::size_t first = at;
  std::size_t frames = 0;
  // An encoder's Info/Xing frame states the stream's frames and bytes.
  std::optional<uint32_t> statedFrames, statedBytes;
  while (at < size) {
    std::size_t left = size - at;
    if (left == 128 && std::memcmp(data + at, "TAG", 3) == 0) break;  // ID3v1 at the end
    Frame f;
    if (!readFrame(data + at, left, f)) {
      // An Info frame leaves the count at 0, so unreadable bytes right after it also give this
      // answer.
      if (frames == 0) return "not an MP3";
      return "damaged after " + std::to_string(at) + " bytes";
    }
    if (static_cast<std::size_t>(f.length) > left)
      return "cut short (" + std::to_string(size) + " of " + std::to_string(at + f.length) +
             " bytes)";
    if (frames == 0) {
      std::size_t tagAt = at + 4 + f.sideInfo;
      // The 16 bytes are the name, the flags and two four-byte fields; a frame too small for them
      // is taken as sound.
      if (tagAt + 16 <= at + f.length && (std::memcmp(data + tagAt, "Info", 4) == 0 ||
                                          std::memcmp(data + tagAt, "Xing", 4) == 0)) {
        uint32_t flags = be32(data + tagAt + 4);
        std::size_t field = tagAt + 8;
        if (flags & 1) {
          statedFrames = be32(data + field);
          field += 4;
        }
        if ((flags & 2) && field + 4 <= at + f.length) statedBytes = be32(data + field);
        at += f.length;  // the Info frame holds no sound and is not counted
        continue;
      }
    }
    ++frames;
    at += f.length;
  }
  if (frames == 0) return "not an MP3";
  // Counted from the first frame, Info frame included, so a leading ID3v2 tag cannot hide missing
  // bytes.
  if (statedBytes && size - first < *statedBytes)
    return "cut short (" + std::to_string(size - first) + " of " + std::to_string(*statedBytes) +
           " bytes)";
  if (statedFrames && frames < *statedFrames)
    return "cut short (" + std::to_string(frames) + " of " + std::to_string(*statedFrames) +
           " frames)";
  return std::nullopt;
}

std::optional<std::string> soundFileProblem(const std::string& name) {
  auto path = Files::get().fullPath(name);
  if (!path) return "file not found";
  std::string why;
  auto bytes = readWholeFile(*path, kMaxFileBytes, &why);
  if (!bytes) return "cannot read (" + why + ")";
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mp3") == 0) return mp3Problem(*bytes);
  return std::nullopt;
}

// The key is the name alone: a second, different problem with the same sound stays unlogged until
// resetLogOnce.
void logSoundProblem(const std::string& name, const std::string& why,
                     const std::string& consequence) {
  logOnce("sound:" + name, "sound \"" + name + "\": " + why + "; " + consequence);
}

}  // namespace engine
