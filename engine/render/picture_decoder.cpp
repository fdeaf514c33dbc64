// The distribution's image library is built with its assertions on, so a damaged JPEG whose
// Huffman tables contradict themselves aborts the whole game inside the decoder (found by the
// picture fuzzer). Its implementation is compiled here instead, from the same header, with
// the checks reporting a broken picture rather than aborting, and with every allocation held
// to what the largest picture needs.
#include "engine/render/picture_decoder.h"

#include <cstdlib>

#include "engine/render/image_io.h"

namespace {

thread_local bool gBroken = false;

// The largest block a picture of kMaxPictureSide on a side needs (its pixels, or its PNG
// rows with a filter byte each), with room to spare; nothing bigger is handed out.
constexpr std::size_t kMaxBlock =
    std::size_t(engine::kMaxPictureSide) * (std::size_t(engine::kMaxPictureSide) * 8 + 1) + 4096;

void* boundedMalloc(std::size_t n) { return n > kMaxBlock ? nullptr : std::malloc(n); }
void* boundedRealloc(void* p, std::size_t n) {
  return n > kMaxBlock ? nullptr : std::realloc(p, n);
}

}  // namespace

#define STBI_ASSERT(x) ((x) ? (void)0 : (void)(gBroken = true))
#define STBI_MALLOC(n) boundedMalloc(n)
#define STBI_REALLOC(p, n) boundedRealloc(p, n)
#define STBI_FREE(p) std::free(p)
#define STBI_MAX_DIMENSIONS 8192
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace engine {

bool pictureInfo(const uint8_t* data, int len, int& w, int& h, int& channels) {
  gBroken = false;
  return stbi_info_from_memory(data, len, &w, &h, &channels) != 0 && !gBroken;
}

uint8_t* decodePicture(const uint8_t* data, int len, int& w, int& h) {
  gBroken = false;
  int channels = 0;
  stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
  if (px && gBroken) {
    stbi_image_free(px);
    px = nullptr;
  }
  return px;
}

void freePicture(uint8_t* pixels) { stbi_image_free(pixels); }

}  // namespace engine
