// The browser build's own inflater and XML reader stand in for zlib and the XML library the
// desktop links; here both are checked against those libraries on the same inputs.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/files.h"
#include "engine/compat/inflater.h"
#include "engine/compat/xml_reader.h"

namespace fs = std::filesystem;
using engine::compat::Inflater;

namespace {

// Compresses everything in one call. deflateBound leaves enough room for the worst case, so
// Z_FINISH must reach the end of the stream at once, and the string is then cut to the bytes
// really written. Window bits of 15 ask for the zlib wrapper, a header in front and a checksum
// behind, which the tests below damage.
std::string deflateWith(const std::string& raw, int level, int strategy) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
  std::string out(deflateBound(&z, raw.size()), '\0');
  // zlib's next_in is not const by default; deflate only reads from it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Pictures' rows compress as runs, repeats and noise: a bit of each.
std::string sampleData(std::mt19937& rng, std::size_t size) {
  std::string s;
  while (s.size() < size) {
    // A pass may add nothing, as with a run of length 0 or a repeat while the string is empty, so
    // the loop goes by the size reached and not by a number of passes.
    switch (rng() % 3) {
      case 0:
        s.append(rng() % 300, static_cast<char>(rng()));
        break;
      case 1:
        for (int i = rng() % 200; i > 0; --i) s += static_cast<char>(rng());
        break;
      default:
        if (!s.empty()) {
          // from lies below the size and n stops at the end, so the copied range stays inside the
          // string.
          std::size_t from = rng() % s.size(),
                      n = std::min<std::size_t>(rng() % 400, s.size() - from);
          s += s.substr(from, n);
        }
    }
  }
  // The last pass may overshoot the wanted size.
  s.resize(size);
  return s;
}

// last starts as Ok, which the feeding loop reads as "go on"; any other status stops it.
struct Decoded {
  std::string out;
  Inflater::Status last = Inflater::Status::Ok;
  std::size_t inputLeft = 0;  // what the caller still held when the stream ended
};

// Feeds the stream in pieces of random size and takes the output in pieces of random size,
// as a caller does that reads a picture's chunks into a small buffer.
Decoded inflateInPieces(const std::string& z, std::mt19937& rng, std::size_t maxIn,
                        std::size_t maxOut) {
  // One inflater serves the whole stream, since a piece may end in the middle of a code or a
  // block.
  Inflater inf;
  Decoded d;
  std::size_t at = 0;
  std::vector<uint8_t> buf(maxOut);
  while (at < z.size() && d.last == Inflater::Status::Ok) {
    // A piece has at least one byte, so the outer loop always moves on.
    std::size_t piece = std::min<std::size_t>(1 + rng() % maxIn, z.size() - at);
    const uint8_t* in = reinterpret_cast<const uint8_t*>(z.data()) + at;
    std::size_t inSize = piece;
    // inflate advances the pointers and lowers both sizes to what is left. Input that did not fit
    // the output is offered again with new room. Since the loop stops once the input is used up,
    // the inflater must hold some input back while output is waiting, or the last bytes would
    // never be fetched.
    while (inSize > 0 && d.last == Inflater::Status::Ok) {
      uint8_t* out = buf.data();
      std::size_t room = 1 + rng() % maxOut;
      std::size_t outSize = room;
      d.last = inf.inflate(in, inSize, out, outSize);
      // The bytes written are the room offered less the room left: 300 offered with 40 left
      // appends 260.
      d.out.append(reinterpret_cast<char*>(buf.data()), room - outSize);
    }
    // Adds what is left of this piece to what was never offered, so it must run before at moves.
    // With 100 bytes, at 60, a piece of 30 and 5 of it unread, that is 5 + 10 = 15.
    d.inputLeft = inSize + (z.size() - at - piece);
    at += piece;
  }
  return d;
}

}  // namespace

TEST(WebCompatInflate, MatchesZlibForEveryLevelAndStrategyInAnyPieces) {
  struct Case {
    int level, strategy;
    std::size_t size, maxIn, maxOut;
  };
  const Case cases[] = {
      {0, Z_DEFAULT_STRATEGY, 100000, 7000, 3000},  // stored blocks
      {1, Z_DEFAULT_STRATEGY, 200000, 1, 1},        // a byte at a time
      {6, Z_DEFAULT_STRATEGY, 300000, 5000, 16384},
      {9, Z_DEFAULT_STRATEGY, 150000, 64, 300},
      {6, Z_FIXED, 80000, 100, 50},
      {6, Z_HUFFMAN_ONLY, 80000, 3000, 1000},
      {6, Z_RLE, 80000, 3000, 1000},
      {6, Z_DEFAULT_STRATEGY, 0, 10, 10},  // nothing at all
  };
  // A fixed seed lets a failure be repeated.
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " strategy " + std::to_string(c.strategy));
    std::string raw = sampleData(rng, c.size);
    std::string z = deflateWith(raw, c.level, c.strategy);
    Decoded d = inflateInPieces(z, rng, c.maxIn, c.maxOut);
    EXPECT_EQ(d.last, Inflater::Status::End);
    // Compared as a bool so that a failure prints two sizes and not up to 300000 raw bytes.
    EXPECT_TRUE(d.out == raw) << "output differs (" << d.out.size() << " of " << raw.size()
                              << " bytes)";
    EXPECT_EQ(d.inputLeft, 0u);
  }
}

// Reading must stop right behind the checksum. The output buffer is larger than the data, so a
// single call has to finish the stream, leaving in at the first foreign byte and inSize at 4.
TEST(WebCompatInflate, TrailingBytesStayWithTheCaller) {
  std::mt19937 rng(3);
  std::string z = deflateWith(sampleData(rng, 5000), 6, Z_DEFAULT_STRATEGY) + "tail";
  Inflater inf;
  std::vector<uint8_t> buf(100000);
  const uint8_t* in = reinterpret_cast<const uint8_t*>(z.data());
  std::size_t inSize = z.size(), outSize = buf.size();
  uint8_t* out = buf.data();
  EXPECT_EQ(inf.inflate(in, inSize, out, outSize), Inflater::Status::End);
  EXPECT_EQ(inSize, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(in), 4), "tail");
}

TEST(WebCompatInflate, DamagedStreamsNeverEndWell) {
  std::mt19937 rng(11);
  std::string raw = sampleData(rng, 20000);
  std::string good = deflateWith(raw, 6, Z_DEFAULT_STRATEGY);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string badHeader = good, badSum = good, cut = good.substr(0, good.size() / 2);
  // The low four bits of the first byte name the method, 8 for deflate; this makes them 9.
  badHeader[0] = 0x79;
  // The stream ends with its checksum, so here the data decodes fully and only the final
  // comparison can fail.
  badSum[badSum.size() - 1] ^= 0x55;
  // In the last row 0x07 sets the final-block bit and block type 3, which deflate reserves. The
  // length is given because the bytes contain a zero.
  std::vector<Case> cases = {{"header", badHeader},
                             {"checksum", badSum},
                             {"cut short", cut},
                             {"reserved block type", std::string("\x78\x9c\x07\x00", 4)}};
  for (int i = 0; i < 40; ++i) {
    std::string flipped = good;
    // The index skips the two header bytes, and the mask is never 0, so one byte of the body or
    // checksum really changes.
    flipped[2 + rng() % (flipped.size() - 2)] ^= static_cast<char>(1 + rng() % 255);
    cases.push_back({"flipped byte", flipped});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decoded d = inflateInPieces(c.bytes, rng, 500, 700);
    // A flipped byte may still decode (zlib agrees then); it must not end with other bytes.
    if (d.last == Inflater::Status::End) {
      EXPECT_TRUE(d.out == raw);
      EXPECT_STRNE(c.what, "cut short");
      EXPECT_STRNE(c.what, "checksum");
    }
  }
}

namespace {

// One line per node, depth first: the same walk over either library's tree.
template <class Node>
void walk(const Node& n, int depth, std::string& out) {
  // Node types are written as numbers, so both readers must number them alike; 3 and 4 are
  // pugixml's plain text and CDATA, whose text is in value(). The indent makes a node at the wrong
  // depth show up as a difference.
  for (Node c = n.first_child(); c; c = c.next_sibling()) {
    out += std::string(depth, ' ') + std::to_string(static_cast<int>(c.type())) + " " + c.name() +
           " [" + c.child_value() + "]" + (c.type() == 3 || c.type() == 4 ? c.value() : "") + "\n";
    walk(c, depth + 1, out);
  }
}

// parse_default leaves comments, processing instructions, the declaration and the doctype out of
// the tree. After a failed parse the text stays empty, so a half-built tree is not compared.
std::string withLibrary(const std::string& text, bool& ok) {
  pugi::xml_document doc;
  ok = static_cast<bool>(doc.load_buffer(text.data(), text.size(), pugi::parse_default));
  std::string out;
  if (ok) walk(pugi::xml_node(doc), 0, out);
  return out;
}

// Takes no options, so this reader's fixed behaviour has to match pugixml's parse_default.
std::string withOurs(const std::string& text, bool& ok) {
  engine::compat::xml_document doc;
  ok = static_cast<bool>(doc.load_buffer(text.data(), text.size()));
  std::string out;
  if (ok) walk(engine::compat::xml_node(doc), 0, out);
  return out;
}

}  // namespace

// No expected trees are written down: pugixml's verdict and tree are the measure for each text, so
// a new case needs only its text. Where both refuse a text, both results are empty and agree.
TEST(WebCompatXml, ReadsWhatTheLibraryReads) {
  const std::string cases[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//x//y\" "
      "\"http://example.invalid/x.dtd\">\n<plist version=\"1.0\"><dict>\n  <key>a</key>\n  "
      "<real>1.5</real>\n  <key>b</key><string>x.png</string><key>c</key><true/></dict></plist>",
      "<plist><!-- a note --><dict><key>k</key><string>a &amp; b &lt;c&gt; &#65;&#x42;</string>"
      "</dict></plist>",
      "<plist><dict><key>k</key><string><![CDATA[<raw> & stuff]]></string></dict></plist>",
      "<plist>\r\n<dict>\r\n<key>k\r\nv</key>\r\n</dict></plist>",
      "<!DOCTYPE p [ <!ENTITY x \"y\"> ]><p a='1' b = \"2\">t<q/>u</p>",
      "\xEF\xBB\xBF<p>bom</p>",
      "<p>&unknown; & &#xZZ;</p>",
      "<p><?pi inside?>x</p>",
      // not well-formed
      "<plist><dict></plist>",
      "<plist><dict>",
      "<a></b>",
      "",
      "just text",
      "<p a=1></p>",
      "<p a=\"1></p>",
      "<p><!-- open",
      "<p><![CDATA[ open</p>",
      "<>",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    bool libOk = false, ourOk = false;
    std::string lib = withLibrary(text, libOk), ours = withOurs(text, ourOk);
    EXPECT_EQ(ourOk, libOk);
    EXPECT_EQ(ours, lib);
  }
}

TEST(WebCompatXml, ReadsEveryParticleListOfTheGameAlike) {
  const char* dir = std::getenv("SALON_ASSET_DIR");
  if (!dir || !fs::is_directory(dir)) GTEST_SKIP() << "no generated assets";
  int files = 0;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.path().extension() != ".plist") continue;
    auto text = engine::readWholeFile(e.path().string());
    ASSERT_TRUE(text);
    SCOPED_TRACE(e.path().string());
    bool libOk = false, ourOk = false;
    std::string lib = withLibrary(*text, libOk), ours = withOurs(*text, ourOk);
    // Stricter than agreement: these files must be accepted.
    EXPECT_TRUE(ourOk);
    EXPECT_EQ(ours, lib);
    ++files;
  }
  // A directory without a single .plist must fail, not pass with nothing compared.
  EXPECT_GT(files, 0);
}
