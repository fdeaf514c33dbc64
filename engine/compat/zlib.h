#pragma once
/// The few zlib calls the engine makes (a bounded first inflate of a picture's data), for
/// builds without the zlib library. Only inflating zlib-wrapped data is offered.
#include <cstddef>

#include "engine/compat/inflater.h"

using Bytef = unsigned char;
using uInt = unsigned int;

constexpr int Z_OK = 0;
constexpr int Z_STREAM_END = 1;
constexpr int Z_STREAM_ERROR = -2;
constexpr int Z_DATA_ERROR = -3;
constexpr int Z_NO_FLUSH = 0;

struct z_stream {
  Bytef* next_in = nullptr;
  uInt avail_in = 0;
  Bytef* next_out = nullptr;
  uInt avail_out = 0;
  engine::compat::Inflater* state = nullptr;
};

inline int inflateInit(z_stream* z) {
  if (!z) return Z_STREAM_ERROR;
  z->state = new engine::compat::Inflater();
  return Z_OK;
}

inline int inflateEnd(z_stream* z) {
  if (!z || !z->state) return Z_STREAM_ERROR;
  delete z->state;
  z->state = nullptr;
  return Z_OK;
}

inline int inflate(z_stream* z, int /*flush*/) {
  if (!z || !z->state || (z->avail_in > 0 && !z->next_in) || !z->next_out) return Z_STREAM_ERROR;
  const uint8_t* in = z->next_in;
  std::size_t inSize = z->avail_in, outSize = z->avail_out;
  using S = engine::compat::Inflater::Status;
  S s = z->state->inflate(in, inSize, z->next_out, outSize);
  z->next_in = const_cast<Bytef*>(in);
  z->avail_in = static_cast<uInt>(inSize);
  z->avail_out = static_cast<uInt>(outSize);
  return s == S::Error ? Z_DATA_ERROR : s == S::End ? Z_STREAM_END : Z_OK;
}
