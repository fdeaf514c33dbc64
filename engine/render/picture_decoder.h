#pragma once
/// The PNG and JPEG decoder the engine compiles for itself from the image library's header,
/// so that its checks and its memory are the engine's to set (see picture_decoder.cpp).
#include <cstddef>
#include <cstdint>

namespace engine {

/// The size and channel count a picture's header claims; false when it is no picture.
bool pictureInfo(const uint8_t* data, int len, int& w, int& h, int& channels);
/// The picture decoded to straight RGBA8 rows from the top, or nullptr when it is broken:
/// damaged data that trips one of the decoder's own checks, or one that would need more
/// memory than a picture of kMaxPictureSide on a side. Free it with freePicture.
uint8_t* decodePicture(const uint8_t* data, int len, int& w, int& h);
void freePicture(uint8_t* pixels);

}  // namespace engine
