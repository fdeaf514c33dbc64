// The pieces of the asset audit: finding names in code, expanding families, checking files.
#include "tools/audit/audit.h"

#include <gtest/gtest.h>

using namespace salon_audit;

// The character literal holding a double quote is the hard case: taken as the start of a string,
// it would swallow the code up to the next quote and lose "tap button.mp3". Escapes come back
// decoded, so a\"b.png is reported with a plain quote.
TEST(AuditScan, FindsLiteralsAndSkipsCommentsAndCharacters) {
  const std::string code =
      "auto* s = createSprite(this, \"SVbed.jpg\", p);  // \"Commented.png\"\n"
      "/* \"Block.png\" */ char q = '\"'; playSound(\"tap button.mp3\");\n"
      "const char* esc = \"a\\\"b.png\";\n"
      "std::string f = \"Level%d.png\";  // assets: 1..12\n";
  auto lits = scanStringLiterals(code);
  std::vector<std::string> texts;
  for (auto& l : lits) texts.push_back(l.text);
  EXPECT_EQ(texts,
            (std::vector<std::string>{"SVbed.jpg", "tap button.mp3", "a\"b.png", "Level%d.png"}));
  // Lines count from 1, and comments still count towards them.
  EXPECT_EQ(lits[0].line, 1);
  EXPECT_EQ(lits[1].line, 2);
  EXPECT_EQ(lits[3].line, 4);
}

// A name needs a stem, a dot and a known ending, and no folder: ".png" lacks the stem, "png" the
// dot, and "dir/a.png" has a path.
TEST(AuditScan, AssetNamesAreBareFilesOfLoadedKinds) {
  struct Case {
    const char* s;
    bool asset;
  } cases[] = {{"a.png", true},      {"b.jpg", true},      {"tap button.mp3", true},
               {"x.plist", true},    {"F-Bold.ttf", true}, {".png", false},
               {"dir/a.png", false}, {"a.txt", false},     {"png", false}};
  for (auto& c : cases) EXPECT_EQ(isAssetName(c.s), c.asset) << c.s;
}

TEST(AuditFamilies, ExpandsEachConversionOverItsRange) {
  // One range per conversion, in order, both ends included. The last one runs fastest: 1 with 9
  // and 10, then 2 with 9 and 10, which gives 19, 110, 29, 210.
  auto r = parseRanges("1..2 9..10");
  ASSERT_TRUE(r);
  EXPECT_EQ(
      expandFamily("MVuse%d%d.png", *r),
      (std::vector<std::string>{"MVuse19.png", "MVuse110.png", "MVuse29.png", "MVuse210.png"}));
  EXPECT_EQ(expandFamily("n%02d.png", *parseRanges("7..8")),
            (std::vector<std::string>{"n07.png", "n08.png"}));
  // Ranges that do not fit the format give nothing, so the audit can say so.
  EXPECT_TRUE(expandFamily("Level%d.png", *r).empty());
  EXPECT_TRUE(expandFamily("Bad%s.png", *parseRanges("1..2")).empty());
  // The doubled percent sign is a literal and not counted, which leaves %d, %i and %3u. A
  // conversion that takes no integer makes the whole result -1.
  EXPECT_EQ(countConversions("a%%b%d%i%3u.png"), 3);
  EXPECT_EQ(countConversions("a%s.png"), -1);
}

// An empty text, a falling range, a wrong separator and a non-number are all refused with no
// value, not with an empty list.
TEST(AuditFamilies, RangesAndAnnotations) {
  EXPECT_FALSE(parseRanges(""));
  EXPECT_FALSE(parseRanges("3..1"));
  EXPECT_FALSE(parseRanges("1-4"));
  EXPECT_FALSE(parseRanges("1..x"));
  auto a = annotationIn("  name = format(\"Level_%d.png\", i);  // assets: 1..10");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->size(), 1u);
  EXPECT_EQ((*a)[0].from, 1);
  EXPECT_EQ((*a)[0].to, 10);
  EXPECT_FALSE(annotationIn("// nothing here"));
}

TEST(AuditNames, ListsHoldNamesWithSpacesFamiliesAndReportBadLines) {
  std::vector<std::string> errors;
  auto w = parseNamesList(
      "# title screen\n"
      "uiPlay.png\n"
      "tap button.mp3   # with a space\n"
      "Level%d.png 1..3\n"
      "Oops%d.png\n"
      "readme\n",
      "names/t.txt", errors);
  std::vector<std::string> names;
  for (auto& x : w) names.push_back(x.name);
  EXPECT_EQ(names, (std::vector<std::string>{"uiPlay.png", "tap button.mp3", "Level1.png",
                                             "Level2.png", "Level3.png"}));
  EXPECT_EQ(w[2].origin, "names/t.txt:4");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("names/t.txt:5"), std::string::npos);
  EXPECT_NE(errors[1].find("names/t.txt:6"), std::string::npos);
  // Keeps the family in its unexpanded form and leaves plain names out.
  auto fams = familiesInNamesList("Level%d.png 1..3\nplain.png\n");
  ASSERT_EQ(fams.size(), 1u);
  EXPECT_EQ(fams[0].format, "Level%d.png");
}

TEST(AuditFiles, RecognisesEachKindAndItsFaults) {
  // The explicit lengths matter: the header holds zero bytes, and a string built from the bare
  // literal would end at the first one.
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                    std::string("\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 13) + "....IEND";
  EXPECT_EQ(checkFile("a.png", png), "");
  std::string rgb = png;
  // Byte 25 is the PNG colour type, after 8 signature bytes, 8 of chunk length and name, 8 of size
  // and 1 of bit depth. Type 2 is RGB without alpha; the good header has 6.
  rgb[25] = 2;
  EXPECT_EQ(checkFile("a.png", rgb), "PNG without an alpha channel");
  EXPECT_EQ(checkFile("a.png", "GIF89a"), "not a PNG file");
  EXPECT_EQ(checkFile("a.jpg", std::string("\xFF\xD8\xFF\xE0..\xFF\xD9", 8)), "");
  // The same start as the good JPEG but without the closing FF D9 marker.
  EXPECT_EQ(checkFile("a.jpg", std::string("\xFF\xD8\xFF\xE0..", 6)), "JPEG cut short");
  std::string mp3 = std::string("\xFF\xFB\x90\x64", 4) + std::string(32, '\0') + "Info" +
                    std::string(100, '\0') + "LAME3.100";
  EXPECT_EQ(checkFile("a.mp3", mp3), "");
  EXPECT_EQ(checkFile("a.mp3", std::string("\xFF\xFB\x90\x64", 4) + std::string(200, '\0')),
            "MP3 without the gapless (LAME) header");
  EXPECT_EQ(checkFile("a.mp3", "RIFF...."), "not an MP3 file (no frame at the start)");
  EXPECT_EQ(checkFile("a.plist", "<?xml version=\"1.0\"?><plist><dict/></plist>"), "");
  EXPECT_EQ(checkFile("a.plist", "<plist><array/></plist>"), "property list without a dictionary");
  EXPECT_NE(checkFile("a.plist", "<plist><dict>"), "");
  EXPECT_EQ(checkFile("a.ttf", "OTTO"), "not a font file");
}
