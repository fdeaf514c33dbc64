#pragma once
/// A streaming decoder of zlib-wrapped deflate data, in our own code, for builds that have no
/// zlib library (the browser build). Input may arrive in pieces of any size and output is
/// taken in pieces of any size, so a caller can count a stream's length without holding it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::compat {

class Inflater {
 public:
  enum class Status {
    Ok,     ///< more output may come (or more input is needed)
    End,    ///< the stream ended and its checksum matched
    Error,  ///< the data is not a valid zlib stream
  };
  /// Takes compressed bytes (kept until the stream ends).
  void feed(const uint8_t* data, std::size_t size);
  /// Writes up to `capacity` bytes of output into `out`; `produced` says how many.
  Status read(uint8_t* out, std::size_t capacity, std::size_t& produced);
  /// zlib's way of taking a step: reads from `in` and writes to `out`, moving both along.
  /// Input the decoder has not reached stays with the caller when the output fills up (the
  /// stream's checksum is read last, so a caller that stops once its input is used up has
  /// seen the stream's end); input that is not enough to go on with is all taken.
  Status inflate(const uint8_t*& in, std::size_t& inSize, uint8_t*& out, std::size_t& outSize);
  /// Whether the last read stopped for want of input (not for want of room).
  bool starved() const { return starved_; }
  /// Gives back the last `size` bytes fed, not yet read (the caller offers them again).
  void unfeed(std::size_t size);
  /// How many bytes fed so far the decoder has read into, counting a partly read one.
  std::size_t bytesTouched() const;
  /// Lets go of input read long ago (bytesTouched and bytesHeld then count from later on).
  void compact();
  /// Bytes fed so far and still held.
  std::size_t bytesHeld() const { return in_.size(); }

 private:
  /// A canonical Huffman code as a table indexed by the next kBits input bits.
  struct Code {
    static constexpr int kBits = 15;
    std::vector<uint16_t> entries;  // symbol << 4 | length; 0 = no code
    bool build(const uint8_t* lengths, int count);
  };
  enum class State { Header, Block, Stored, Huffman, Trailer, Done, Failed };

  bool bits(int n, uint32_t& v);  // false when the input ends first
  bool decode(const Code& c, int& symbol);
  // Each step reads one whole unit (a header, a symbol, a piece of a stored block) or, when
  // the input ends inside it, nothing: the bit position goes back to where it began.
  enum class Step { Done, NeedInput, Bad };
  Step step();
  Step blockHeader();
  Step dynamicCodes();
  void emit(uint8_t b);

  std::string in_;
  std::size_t bit_ = 0;  // position in in_, in bits
  State state_ = State::Header;
  bool last_ = false;
  std::size_t storedLeft_ = 0;
  Code lit_, dist_;
  std::array<uint8_t, 32768> window_{};
  std::size_t written_ = 0;       // bytes of output made so far
  std::vector<uint8_t> pending_;  // made but not yet handed out
  std::size_t pendingAt_ = 0;
  uint32_t adlerA_ = 1, adlerB_ = 0;
  bool starved_ = false;
};

}  // namespace engine::compat
