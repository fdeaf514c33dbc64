// Labels: glyph pixels with outline and shadow, tinting, sizes, wrapping, alignment, and
// fonts that are missing or broken.
#include "engine/render/label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/render/font_layout.h"
#include "render_test_util.h"

using namespace engine;
using namespace rendertest;

namespace {

// A system font at a fixed path. The pixel limits in these tests are measured for this face, so
// another font would need new numbers.
const char* kFont = "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf";

// Fixture that starts each test with an empty font cache and fresh log-once state, and collects
// log lines through a sink, so a test can count the messages that its own labels cause.
class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameLoop::get().reset();
    engine::random().seed(1);
    Font::clearCache();
    // Otherwise a message already logged once by an earlier test would stay silent here and the
    // count would be 0.
    resetLogOnce();
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    sink_ = addLogSink([this](const std::string& line) { log_.push_back(line); });
    // A fatal failure here keeps the test body from running. It comes last so that the sink is
    // already registered when TearDown removes it.
    ASSERT_TRUE(std::filesystem::exists(kFont)) << "fonts-open-sans is not installed";
  }
  void TearDown() override {
    removeLogSink(sink_);
    Font::clearCache();
    GameLoop::get().reset();
  }
  // Counts lines, not mentions: a line that holds the name twice adds 1.
  int logLinesNaming(const std::string& name) const {
    int n = 0;
    for (auto& l : log_) n += l.find(name) != std::string::npos;
    return n;
  }
  std::vector<std::string> log_;
  int sink_ = 0;
};

// Bounds [x0, x1) x [y0, y1) of the frame pixels that satisfy `pick` (y from the top).
struct Ink {
  // Starts inside out, so the first matching pixel sets all four edges through min and max, and a
  // box that met no pixel reports any() as false.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool any() const { return x1 > x0; }
  float midX() const { return (x0 + x1) / 2.0f; }
  float midY() const { return (y0 + y1) / 2.0f; }
};
// Scans the whole frame and grows the box round each match. The far edges are one past the pixel:
// a lone match at (7, 3) gives x 7 to 8 and y 3 to 4, so x1 - x0 is the width.
template <class Pick>
Ink inkOf(const Frame& f, Pick pick) {
  Ink ink;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (pick(pixel(f, x, y))) {
        ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
        ink.x1 = std::max(ink.x1, x + 1), ink.y1 = std::max(ink.y1, y + 1);
      }
  return ink;
}
// Only the fill is red in these tests; over half covered counts, as for the other colours.
bool isRed(const Px& p) { return p.r > 128; }
// Catches even the faintest antialiased edge, which suits checks that nothing is drawn outside an
// area.
bool notBlack(const Px& p) { return p.r + p.g + p.b > 0; }
// Leaves faint edge pixels out, for checks on where a shape properly begins.
bool solid(const Px& p) { return std::max({p.r, p.g, p.b}) > 128; }

// The letter is a plain upright stem, so its box is easy to measure and its middle pixel is fully
// covered.
RefPtr<Label> redI(float x, float y) {
  auto l = Label::createWithTTF("I", kFont, 40);
  l->setTextColor({255, 0, 0, 255});
  l->setPosition(x, y);
  return l;
}

// The plain drawing gives the reference box; the outlined and shadowed drawings are then measured
// against it.
TEST_F(LabelTest, OutlineShowsBeyondTheFillAndShadowFallsAtItsOffset) {
  const Frame plain = draw(redI(50, 50), 100, 100);
  const Ink fill = inkOf(plain, isRed);
  ASSERT_TRUE(fill.any());
  EXPECT_GT(fill.x1 - fill.x0, 3);
  EXPECT_GT(fill.y1 - fill.y0, 20);

  auto outlined = redI(50, 50);
  outlined->enableOutline({0, 0, 255, 255}, 3);
  const Frame o = draw(outlined, 100, 100);
  // The fill is drawn over its outline, unchanged.
  const Ink fillO = inkOf(o, isRed);
  EXPECT_EQ(fillO.x0, fill.x0);
  EXPECT_EQ(fillO.x1, fill.x1);
  EXPECT_EQ(fillO.y0, fill.y0);
  EXPECT_EQ(fillO.y1, fill.y1);
  // The outline rings it, 3 pixels wide (give or take an antialiased pixel).
  const Ink ring = inkOf(o, [](const Px& p) { return p.b > 128 && p.r < 128; });
  EXPECT_NEAR(ring.x0, fill.x0 - 3, 1);
  EXPECT_NEAR(ring.x1, fill.x1 + 3, 1);
  EXPECT_NEAR(ring.y0, fill.y0 - 3, 1);
  EXPECT_NEAR(ring.y1, fill.y1 + 3, 1);
  const int midY = static_cast<int>(fill.midY());
  // The ring covers x0 - 3 to x0 - 1 on the left and, as x1 is exclusive, x1 to x1 + 2 on the
  // right. Both samples hit its middle column, clear of antialiasing.
  EXPECT_TRUE(near(pixel(o, fill.x0 - 2, midY), {0, 0, 255, 255}, 2));
  EXPECT_TRUE(near(pixel(o, fill.x1 + 1, midY), {0, 0, 255, 255}, 2));
  const Ink all = inkOf(o, notBlack);
  // Three pixels of outline plus two of slack for soft edges.
  EXPECT_GE(all.x0, fill.x0 - 5);
  EXPECT_LE(all.x1, fill.x1 + 5);

  // A shadow 5 right and 5 down (offset (5, -5), y up), of the outlined shape when there is
  // an outline.
  struct Case {
    bool outline;
    // The box of the shape that casts the shadow: the bare fill, or the wider ring when there is
    // an outline.
    Ink under;
  } cases[] = {{false, fill}, {true, ring}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outline ? "with outline" : "without outline");
    auto l = redI(50, 50);
    if (c.outline) l->enableOutline({0, 0, 255, 255}, 3);
    l->enableShadow({0, 255, 0, 255}, {5, -5}, 0);
    const Frame s = draw(l, 100, 100);
    const Ink shade = inkOf(s, [](const Px& p) { return p.g > 128; });
    ASSERT_TRUE(shade.any());
    // Only the right and bottom edges are compared, because the text is drawn over the shadow's
    // left and upper part. The frame counts y downwards, so an offset of -5 adds 5 to the bottom
    // edge.
    EXPECT_NEAR(shade.x1, c.under.x1 + 5, 1);
    EXPECT_NEAR(shade.y1, c.under.y1 + 5, 1);
    // Under the text: the fill still shows whole.
    const Ink f2 = inkOf(s, isRed);
    EXPECT_EQ(f2.x0, fill.x0);
    EXPECT_EQ(f2.y1, fill.y1);
    // Nothing above or left of where the text itself reaches.
    const Ink all2 = inkOf(s, solid);
    EXPECT_GE(all2.x0, c.under.x0 - 1);
    EXPECT_GE(all2.y0, c.under.y0 - 1);
  }
}

// The frame is black behind the label, so the expected values are plain blends: white at opacity
// 128 gives 255 * 128 / 255 = 128 in each channel.
TEST_F(LabelTest, OpacityAndColourTintTheTextLikeASprite) {
  struct Case {
    uint8_t opacity;
    Color3B color;
    Px want;
  } cases[] = {
      {255, {255, 255, 255}, {255, 255, 255, 255}},
      {128, {255, 255, 255}, {128, 128, 128, 255}},
      {255, {255, 0, 0}, {255, 0, 0, 255}},
      {0, {255, 255, 255}, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    auto l = Label::createWithTTF("I", kFont, 40);
    l->setPosition(50, 50);
    l->setOpacity(c.opacity);
    l->setColor(c.color);
    const Frame f = draw(l, 100, 100);
    // The middle of the stem is fully covered.
    EXPECT_TRUE(near(pixel(f, 50, 50), c.want, 2)) << int(c.opacity);
  }

  // A see-through text colour shows its outline (or what lies under the label) through it.
  struct Layered {
    // Red at alpha 128 over the blue outline gives red 128 and blue 255 - 128 = 127. With alpha 0
    // the middle is pure blue, which shows that the outline also fills the area beneath the letter
    // rather than only ringing it.
    Color4B text;
    bool outline;
    Px want;
  } layered[] = {
      {{255, 0, 0, 128}, false, {128, 0, 0, 255}},
      {{255, 0, 0, 128}, true, {128, 0, 127, 255}},
      {{255, 0, 0, 0}, true, {0, 0, 255, 255}},
  };
  for (const Layered& c : layered) {
    auto l = Label::createWithTTF("I", kFont, 40);
    l->setPosition(50, 50);
    l->setTextColor(c.text);
    if (c.outline) l->enableOutline({0, 0, 255, 255}, 2);
    EXPECT_TRUE(near(pixel(draw(l, 100, 100), 50, 50), c.want, 2));
  }
}

TEST_F(LabelTest, ContentSizeIsTheTextOrTheFixedBox) {
  auto one = Label::createWithTTF("Hello", kFont, 40);
  const Size s1 = one->getContentSize();
  EXPECT_GT(s1.width, 60);
  EXPECT_GT(s1.height, 40);  // a line is taller than the em
  EXPECT_EQ(one->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_STREQ(one->kind(), "Label");

  auto two = Label::createWithTTF("Hello\nHello", kFont, 40);
  EXPECT_EQ(two->getLineCount(), 2);
  // The width is that of the widest line, and both lines are the same word.
  EXPECT_EQ(two->getContentSize().width, s1.width);
  EXPECT_NEAR(two->getContentSize().height, 2 * s1.height, 1);

  one->setString("Hello Hello");
  // Two words and a space should exceed twice one word; the 5 allows for rounding and spacing.
  EXPECT_GT(one->getContentSize().width, 2 * s1.width - 5);
  EXPECT_EQ(one->getString(), "Hello Hello");
  one->setString("");
  EXPECT_EQ(one->getContentSize(), Size(0, 0));
  // An empty text has no texture at all, so code that reads the texture must allow for null.
  EXPECT_EQ(one->getTexture(), nullptr);

  auto boxed = Label::createWithTTF("Hello", kFont, 40, {123, 45});
  EXPECT_EQ(boxed->getContentSize(), Size(123, 45));
  // Zero dimensions drop the fixed box, and the size goes back to that of the text.
  boxed->setDimensions(0, 0);
  EXPECT_EQ(boxed->getContentSize(), s1);

  auto quoted = Label::createWithTTF("say \"hi\"\nnow", kFont, 20);
  // Quotes and line breaks are escaped, so the description stays on one line.
  EXPECT_EQ(quoted->describe(), "text=\"say \\\"hi\\\"\\nnow\"");
}

TEST_F(LabelTest, WordWrapKeepsLinesInsideTheWidthAndLosesNoLetters) {
  Font* font = Font::load(kFont);
  ASSERT_NE(font, nullptr);
  struct Case {
    const char* text;
    float width;
    int minLines, maxLines;
  } cases[] = {
      {"one two three four five six seven", 0, 1, 1},
      {"one two three four five six seven", 150, 3, 6},
      {"Supercalifragilistic", 100, 3, 8},  // a word wider than the box breaks in it
      {"short\nlines   here", 400, 2, 2},
      {"   ", 50, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The layout is tested without drawing. Width 0 means no limit, so the first text stays on one
    // line.
    const TextLayout lay = layoutText(*font, c.text, 40, c.width);
    EXPECT_GE(static_cast<int>(lay.lines.size()), c.minLines);
    EXPECT_LE(static_cast<int>(lay.lines.size()), c.maxLines);
    std::size_t glyphs = 0, letters = 0;
    for (const TextLine& line : lay.lines) {
      if (c.width > 0) {
        EXPECT_LE(line.width, c.width);
      }
      glyphs += line.glyphs.size();
    }
    // Spaces and line breaks yield no glyphs, so only the other characters are counted. A match
    // shows that breaking a line or a long word drops or repeats nothing; three spaces give one
    // line and 0 glyphs.
    for (const char* p = c.text; *p; ++p) letters += *p != ' ' && *p != '\n';
    EXPECT_EQ(glyphs, letters);
  }

  // Drawn, the wrapped text stays inside its box.
  auto l = Label::createWithTTF("one two three four five six seven", kFont, 40, {150, 0});
  // Pins the box's top left corner. In a frame 400 high, y 390 is row 10 from the top, and the box
  // spans x 20 to 170; the limits below add two pixels on either side.
  l->setAnchorPoint({0, 1});
  l->setPosition(20, 390);
  EXPECT_EQ(l->getContentSize().width, 150);
  EXPECT_GE(l->getLineCount(), 3);
  const Ink ink = inkOf(draw(l, 300, 400), notBlack);
  ASSERT_TRUE(ink.any());
  EXPECT_GE(ink.x0, 18);
  EXPECT_LE(ink.x1, 172);
  EXPECT_GE(ink.y0, 10);
  // The last line's baseline sits a descent (12 pixels) above the box's bottom.
  EXPECT_NEAR(ink.y1, 10 + l->getContentSize().height - 12, 4);
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheBox) {
  const TextHAlignment hs[] = {TextHAlignment::Left, TextHAlignment::Center, TextHAlignment::Right};
  const TextVAlignment vs[] = {TextVAlignment::Top, TextVAlignment::Center, TextVAlignment::Bottom};
  for (auto h : hs) {
    for (auto v : vs) {
      SCOPED_TRACE(testing::Message() << "h " << int(h) << " v " << int(v));
      auto l = Label::createWithTTF("I", kFont, 40, {200, 100}, h, v);
      // With the label left at its default position, the 200 by 100 box fills the frame exactly,
      // so frame coordinates are box coordinates.
      l->setAnchorPoint({0, 0});
      const Ink ink = inkOf(draw(l, 200, 100), notBlack);
      ASSERT_TRUE(ink.any());
      if (h == TextHAlignment::Left) {
        EXPECT_LT(ink.x0, 8);
      } else if (h == TextHAlignment::Center) {
        EXPECT_NEAR(ink.midX(), 100, 2);
      } else {
        EXPECT_GT(ink.x1, 192);
      }
      // One line is about 54 pixels high; "I" stands on its baseline, 12 above the bottom.
      if (v == TextVAlignment::Top) {
        EXPECT_LT(ink.y0, 20);
      } else if (v == TextVAlignment::Center) {
        // A line of 54 centred in 100 ends at 50 + 27 = 77, and its baseline is 12 higher, at row
        // 65.
        EXPECT_NEAR(ink.y1, 50 + 27 - 12, 4);
      } else {
        EXPECT_NEAR(ink.y1, 100 - 12, 4);
      }
    }
  }

  // Without a box, centring lines up lines of different lengths on one axis; changing the
  // alignment after creation redraws.
  auto two = Label::createWithTTF("I\nIIIIII", kFont, 40);
  two->setAnchorPoint({0, 0});
  two->setHorizontalAlignment(TextHAlignment::Center);
  const Frame f = draw(two, 200, 200);
  const int h = static_cast<int>(two->getContentSize().height);
  Ink top, bottom;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      if (!notBlack(pixel(f, x, y))) continue;
      // The label stands on the frame's bottom edge, so its two lines meet h / 2 rows above it.
      // With h about 108 that is row 146.
      Ink& in = y < 200 - h / 2 ? top : bottom;
      // Only the x edges are tracked, which is enough for any() and midX().
      in.x0 = std::min(in.x0, x), in.x1 = std::max(in.x1, x + 1);
    }
  ASSERT_TRUE(top.any() && bottom.any());
  EXPECT_NEAR(top.midX(), bottom.midX(), 1.5);
  EXPECT_GT(bottom.x1 - bottom.x0, 4 * (top.x1 - top.x0));
}

// Each case feeds the same bad file to two labels of different sizes and then changes one of them.
// One log line in total shows that the failure is reported per font file, not per label, size or
// redraw.
TEST_F(LabelTest, MissingOrBrokenFontLogsOnceAndDrawsNothing) {
  const std::string dir = testing::TempDir() + "/label_fonts";
  std::filesystem::create_directories(dir);
  std::string real;
  {
    std::ifstream in(kFont, std::ios::binary);
    real.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Makes sure that the font was really read, so that the cut-off copies below are true parts of a
  // font.
  ASSERT_GT(real.size(), 10000u);
  struct Case {
    const char* file;
    std::string bytes;
    // False means that the file must not exist, which differs from a file that exists with no
    // bytes.
    bool write;
  } cases[] = {
      {"NoSuchFont.ttf", "", false},
      {"Empty.ttf", "", true},
      {"Truncated.ttf", real.substr(0, real.size() / 2), true},
      {"HeaderOnly.ttf", real.substr(0, 200), true},
      {"Garbage.ttf", std::string(5000, '\x5a'), true},
      {"NotAFont.ttf", "this is a text file, not a font\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir + "/" + c.file;
    // Clears what an earlier run may have left, which matters most for the case that needs the
    // file to be missing.
    std::filesystem::remove(path);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // label opens the file.
    if (c.write) std::ofstream(path, std::ios::binary) << c.bytes;
    auto a = Label::createWithTTF("Hello", path, 40);
    auto b = Label::createWithTTF("World", path, 30);
    b->setString("again");
    b->enableOutline({0, 0, 0, 255}, 4);
    EXPECT_EQ(logLinesNaming(c.file), 1);
    EXPECT_FALSE(a->hasFont());
    EXPECT_EQ(a->getContentSize(), Size(0, 0));
    EXPECT_EQ(a->getTexture(), nullptr);
    a->setPosition(50, 50);
    const Ink ink = inkOf(draw(a, 100, 100), notBlack);
    EXPECT_FALSE(ink.any());
    // The text is still stored and described although there is no font to draw it.
    EXPECT_EQ(b->describe(), "text=\"again\"");
  }
  // A good font next to them is unaffected.
  EXPECT_TRUE(Label::createWithTTF("ok", kFont, 20)->hasFont());
}

}  // namespace
