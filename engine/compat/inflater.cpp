/*
 * Decodes a zlib stream one unit at a time. A caller either feeds input and calls read, or calls
 * inflate, which does both. read loops over step, which acts on state_ and moves from the header
 * through the blocks to the checksum. A step pulls bits from in_ at bit_ and sends its output
 * through emit, which updates the window for back references, the queue that read drains and the
 * running checksum together. A step that runs out of input is undone by putting bit_ and state_
 * back, so a unit must be readable again from its start.
 */
#include "engine/compat/inflater.h"

#include <algorithm>

namespace engine::compat {
namespace {

// Indexed by symbol - 257; the extra bits read from the stream are added to the base. Symbol 266
// has index 9, base 13 and one extra bit, so it stands for a length of 13 or 14.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The farthest reach is symbol 29: 24577 plus 13 extra bits, at most 8191, gives 32768, exactly
// the window's size.
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block lists the code lengths of its code-length code.
constexpr uint8_t kLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

}  // namespace

// Lengths must not exceed kBits, and 0 marks an unused symbol. Lengths 2, 1, 3, 3 for symbols 0 to
// 3 give the codes 10, 0, 110 and 111.
bool Inflater::Code::build(const uint8_t* lengths, int count) {
  entries.assign(std::size_t(1) << kBits, 0);
  int perLength[kBits + 1] = {};
  for (int i = 0; i < count; ++i) ++perLength[lengths[i]];
  // Unused symbols must not count, or they would shift the first code of length 1.
  perLength[0] = 0;
  // An over-full code cannot be decoded; an incomplete one is allowed (its gaps are errors).
  int left = 1;
  for (int len = 1; len <= kBits; ++len) {
    // Counts the codes still free at this length; a free one splits in two at the next. Three
    // codes of length 1 give 2 - 3 = -1, which is refused.
    left = (left << 1) - perLength[len];
    if (left < 0) return false;
  }
  int next[kBits + 2] = {};
  for (int len = 1, code = 0; len <= kBits; ++len) {
    code = (code + perLength[len - 1]) << 1;
    next[len] = code;
  }
  for (int sym = 0; sym < count; ++sym) {
    int len = lengths[sym];
    if (len == 0) continue;
    uint32_t code = static_cast<uint32_t>(next[len]++), reversed = 0;
    // Codes are numbered with their first bit highest, but decode puts the first bit read lowest,
    // so the table needs the mirrored code.
    for (int i = 0; i < len; ++i) reversed |= ((code >> i) & 1u) << (len - 1 - i);
    // The index bits above the code belong to whatever follows it, so all their values get the
    // same entry. Code 110 mirrors to 011 and fills 3, 11, 19 and so on, in steps of 8.
    for (uint32_t at = reversed; at < entries.size(); at += 1u << len)
      entries[at] = static_cast<uint16_t>(sym << 4 | len);
  }
  return true;
}

void Inflater::compact() {
  // Drop what has been read long ago so a long stream does not pile up here.
  std::size_t used = bit_ / 8;
  // Erasing moves the rest of the string, so it waits for more than 65536 read bytes. Only whole
  // bytes go, which keeps bit_ at the same place within its byte.
  if (used > (std::size_t(1) << 16)) {
    in_.erase(0, used);
    bit_ -= used * 8;
  }
}

void Inflater::feed(const uint8_t* data, std::size_t size) {
  if (size > 0) in_.append(reinterpret_cast<const char*>(data), size);
}

void Inflater::unfeed(std::size_t size) { in_.resize(in_.size() - std::min(size, in_.size())); }

std::size_t Inflater::bytesTouched() const { return (bit_ + 7) / 8; }

bool Inflater::bits(int n, uint32_t& v) {
  // Checked before anything is read, so a failed call leaves bit_ alone. An n of 0, as for symbols
  // without extra bits, succeeds and gives 0.
  if (bit_ + static_cast<std::size_t>(n) > in_.size() * 8) return false;
  v = 0;
  for (int i = 0; i < n; ++i, ++bit_)
    v |= static_cast<uint32_t>((static_cast<uint8_t>(in_[bit_ / 8]) >> (bit_ % 8)) & 1u) << i;
  return true;
}

// False means more input is needed; true with symbol -1 means the bits match no code. Up to 15
// bits are looked at, but only the code's own length is consumed.
bool Inflater::decode(const Code& c, int& symbol) {
  std::size_t avail = in_.size() * 8 - bit_;
  uint32_t peek = 0;
  for (int i = 0; i < Code::kBits && static_cast<std::size_t>(i) < avail; ++i) {
    std::size_t b = bit_ + i;
    peek |= static_cast<uint32_t>((static_cast<uint8_t>(in_[b / 8]) >> (b % 8)) & 1u) << i;
  }
  // Past the input's end the peeked bits are zeros; a prefix code still finds the symbol
  // when its whole code lies before the end.
  uint16_t e = c.entries[peek];
  std::size_t len = e & 15u;
  if (e == 0) {
    if (avail < Code::kBits) return false;  // may be a longer code cut short
    symbol = -1;
    return true;
  }
  // The match leaned on the zeros filled in past the end, so the real code is not known yet.
  if (len > avail) return false;
  bit_ += len;
  symbol = e >> 4;
  return true;
}

void Inflater::emit(uint8_t b) {
  // The mask wraps the index only because the window's size is a power of two.
  window_[written_ & (window_.size() - 1)] = b;
  ++written_;
  pending_.push_back(b);
  adlerA_ = (adlerA_ + b) % 65521u;
  adlerB_ = (adlerB_ + adlerA_) % 65521u;
}

Inflater::Step Inflater::dynamicCodes() {
  uint32_t hlit, hdist, hclen;
  if (!bits(5, hlit) || !bits(5, hdist) || !bits(4, hclen)) return Step::NeedInput;
  hlit += 257;
  hdist += 1;
  hclen += 4;
  if (hlit > 286 || hdist > 30) return Step::Bad;
  uint8_t order[19] = {};
  for (uint32_t i = 0; i < hclen; ++i) {
    uint32_t v;
    if (!bits(3, v)) return Step::NeedInput;
    order[kLengthOrder[i]] = static_cast<uint8_t>(v);
  }
  Code lengthCode;
  if (!lengthCode.build(order, 19)) return Step::Bad;
  uint8_t lengths[286 + 30] = {};
  // Literal and distance lengths are read as one run, because a repeat may start in the first set
  // and end in the second.
  for (uint32_t n = 0; n < hlit + hdist;) {
    int sym;
    if (!decode(lengthCode, sym)) return Step::NeedInput;
    if (sym < 0) return Step::Bad;
    if (sym < 16) {
      lengths[n++] = static_cast<uint8_t>(sym);
      continue;
    }
    uint32_t repeat, extra;
    uint8_t value = 0;
    if (sym == 16) {
      if (n == 0) return Step::Bad;
      value = lengths[n - 1];
      if (!bits(2, extra)) return Step::NeedInput;
      repeat = 3 + extra;
    } else if (sym == 17) {
      if (!bits(3, extra)) return Step::NeedInput;
      repeat = 3 + extra;
    } else {
      if (!bits(7, extra)) return Step::NeedInput;
      repeat = 11 + extra;
    }
    // Keeps the writes inside the array, whose 316 places match the largest total, 286 + 30.
    if (n + repeat > hlit + hdist) return Step::Bad;
    while (repeat--) lengths[n++] = value;
  }
  if (lengths[256] == 0) return Step::Bad;  // a block must be able to end
  if (!lit_.build(lengths, static_cast<int>(hlit)) ||
      !dist_.build(lengths + hlit, static_cast<int>(hdist)))
    return Step::Bad;
  return Step::Done;
}

Inflater::Step Inflater::blockHeader() {
  uint32_t final, type;
  if (!bits(1, final) || !bits(2, type)) return Step::NeedInput;
  last_ = final != 0;
  if (type == 0) {
    bit_ = (bit_ + 7) / 8 * 8;
    uint32_t len, nlen;
    if (!bits(16, len) || !bits(16, nlen)) return Step::NeedInput;
    if ((len ^ 0xFFFFu) != nlen) return Step::Bad;
    storedLeft_ = len;
    state_ = State::Stored;
    return Step::Done;
  }
  if (type == 1) {
    uint8_t lengths[288 + 30];
    std::fill(lengths, lengths + 144, 8);
    std::fill(lengths + 144, lengths + 256, 9);
    std::fill(lengths + 256, lengths + 280, 7);
    std::fill(lengths + 280, lengths + 288, 8);
    // Only 30 of the 32 possible 5-bit codes are given out; the other two have no entry, so decode
    // reports them as -1.
    std::fill(lengths + 288, lengths + 318, 5);
    lit_.build(lengths, 288);
    dist_.build(lengths + 288, 30);
  } else if (type == 2) {
    Step s = dynamicCodes();
    if (s != Step::Done) return s;
  } else {
    return Step::Bad;
  }
  state_ = State::Huffman;
  return Step::Done;
}

Inflater::Step Inflater::step() {
  switch (state_) {
    case State::Header: {
      uint32_t cmf, flg;
      if (!bits(8, cmf) || !bits(8, flg)) return Step::NeedInput;
      // The two bytes, taken as one big-endian number, must divide by 31: 0x78 0x9C is 30876 = 31
      // * 996.
      if ((cmf & 15u) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20u))
        return Step::Bad;
      state_ = State::Block;
      return Step::Done;
    }
    case State::Block:
      return blockHeader();
    case State::Stored: {
      std::size_t avail = in_.size() - bit_ / 8;
      // The cap of 4096 bounds what one step adds to pending_. A stored block of length 0 gives n
      // = 0 and simply moves the state on.
      std::size_t n = std::min({storedLeft_, avail, std::size_t(4096)});
      if (n == 0 && storedLeft_ > 0) return Step::NeedInput;
      for (std::size_t i = 0; i < n; ++i) emit(static_cast<uint8_t>(in_[bit_ / 8 + i]));
      bit_ += n * 8;
      storedLeft_ -= n;
      if (storedLeft_ == 0) state_ = last_ ? State::Trailer : State::Block;
      return Step::Done;
    }
    case State::Huffman: {
      int sym;
      if (!decode(lit_, sym)) return Step::NeedInput;
      if (sym < 0 || sym > 285) return Step::Bad;
      if (sym < 256) {
        emit(static_cast<uint8_t>(sym));
        return Step::Done;
      }
      if (sym == 256) {
        state_ = last_ ? State::Trailer : State::Block;
        return Step::Done;
      }
      uint32_t extra, dextra;
      int dsym;
      if (!bits(kLengthExtra[sym - 257], extra)) return Step::NeedInput;
      if (!decode(dist_, dsym)) return Step::NeedInput;
      if (dsym < 0 || dsym > 29) return Step::Bad;
      if (!bits(kDistExtra[dsym], dextra)) return Step::NeedInput;
      std::size_t length = kLengthBase[sym - 257] + extra;
      std::size_t distance = kDistBase[dsym] + dextra;
      if (distance > written_) return Step::Bad;
      // Goes byte by byte because the source may overlap the output: distance 1 with length 5
      // repeats the last byte five times. written_ grows in emit, so the source moves along too.
      for (std::size_t i = 0; i < length; ++i)
        emit(window_[(written_ - distance) & (window_.size() - 1)]);
      return Step::Done;
    }
    case State::Trailer: {
      bit_ = (bit_ + 7) / 8 * 8;
      uint32_t b[4];
      for (auto& v : b)
        if (!bits(8, v)) return Step::NeedInput;
      uint32_t sum = b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3];
      if (sum != (adlerB_ << 16 | adlerA_)) return Step::Bad;
      state_ = State::Done;
      return Step::Done;
    }
    case State::Done:
      return Step::Done;
    case State::Failed:
      return Step::Bad;
  }
  return Step::Bad;
}

Inflater::Status Inflater::read(uint8_t* out, std::size_t capacity, std::size_t& produced) {
  produced = 0;
  starved_ = false;
  while (true) {
    std::size_t n = std::min(capacity - produced, pending_.size() - pendingAt_);
    std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_), n, out + produced);
    produced += n;
    pendingAt_ += n;
    if (pendingAt_ < pending_.size()) return Status::Ok;  // the caller's buffer is full
    if (state_ == State::Done) return Status::End;
    if (state_ == State::Failed) return Status::Error;
    // Stops before another step, so pending_ never holds more than one step's output.
    if (produced == capacity) return Status::Ok;
    pending_.clear();
    pendingAt_ = 0;
    const std::size_t mark = bit_;
    const State was = state_;
    Step s = step();
    if (s == Step::Bad) {
      state_ = State::Failed;
      return Status::Error;
    }
    if (s == Step::NeedInput) {
      bit_ = mark;  // read the whole unit again once more input has come
      state_ = was;
      starved_ = true;
      return Status::Ok;
    }
  }
}

Inflater::Status Inflater::inflate(const uint8_t*& in, std::size_t& inSize, uint8_t*& out,
                                   std::size_t& outSize) {
  compact();
  // Must come after compact, which shifts the start that both this count and bytesTouched are
  // measured from.
  const std::size_t before = bytesHeld();
  feed(in, inSize);
  std::size_t produced = 0;
  Status status = read(out, outSize, produced);
  std::size_t taken = inSize;
  // A starved decoder keeps all the input, since the unit cut short is read again from in_.
  // Otherwise the untouched tail goes back: with 10 bytes held before, 100 offered and 40 touched,
  // 30 are taken and 70 returned.
  if (status != Status::Error && !starved()) {
    std::size_t touched = bytesTouched();
    taken = std::min(touched > before ? touched - before : 0, inSize);
    unfeed(inSize - taken);
  }
  in += taken;
  inSize -= taken;
  out += produced;
  outSize -= produced;
  return status;
}

}  // namespace engine::compat
