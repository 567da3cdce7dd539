#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/codepage.h"

namespace {

using platform::Cp437ToUnicode;
using platform::Cp437ToUtf8;
using platform::UnicodeToCp437;
using platform::Utf8ToCp437;

struct GlyphCase {
  int byte;
  char32_t code_point;
};

TEST(CodePage, GlyphsOfSampleBytes) {
  const GlyphCase cases[] = {
      {0x00, 0x0020}, {0x01, 0x263A}, {0x02, 0x263B}, {0x07, 0x2022}, {0x0A, 0x25D9}, {0x0D, 0x266A},
      {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041}, {0x7F, 0x2302}, {0x80, 0x00C7},
      {0x82, 0x00E9}, {0x9E, 0x20A7}, {0xA9, 0x2310}, {0xB0, 0x2591}, {0xB3, 0x2502}, {0xBA, 0x2551},
      {0xC4, 0x2500}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xDB, 0x2588}, {0xE0, 0x03B1}, {0xE1, 0x00DF},
      {0xE6, 0x00B5}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.byte)), c.code_point) << "byte " << c.byte;
  }
}

TEST(CodePage, EveryByteHasAPrintableGlyph) {
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    // No glyph may be a control character: drawing a byte must never send
    // a control to the terminal.
    EXPECT_GE(cp, 0x20u) << "byte " << b;
    EXPECT_FALSE(cp >= 0x7F && cp < 0xA0) << "byte " << b;
  }
}

TEST(CodePage, CodePointsBack) {
  EXPECT_EQ(UnicodeToCp437(U'A'), 'A');
  EXPECT_EQ(UnicodeToCp437(U'\r'), 13);  // below 128 maps to itself
  EXPECT_EQ(UnicodeToCp437(0x7F), 0x7F);
  EXPECT_EQ(UnicodeToCp437(0x00E9), 0x82);  // é
  EXPECT_EQ(UnicodeToCp437(0x2554), 0xC9);  // ╔
  EXPECT_EQ(UnicodeToCp437(0x00A0), 0xFF);  // non-breaking space
  EXPECT_EQ(UnicodeToCp437(0x263A), 0x01);  // ☺
  EXPECT_EQ(UnicodeToCp437(0x20AC), 0);     // € is not in the code page
  EXPECT_EQ(UnicodeToCp437(0x4E2D), 0);
  EXPECT_EQ(UnicodeToCp437(0x1F600), 0);
}

TEST(CodePage, AllBytesRoundTripThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp437ToUtf8(all);
  const std::string back = Utf8ToCp437(utf8);
  ASSERT_EQ(back.size(), all.size());
  std::set<int> differing;
  for (int b = 0; b < 256; ++b) {
    if (static_cast<unsigned char>(back[b]) != b) differing.insert(b);
  }
  // Only byte 0 shares its glyph (a blank) with another byte.
  EXPECT_EQ(differing, std::set<int>{0});
  EXPECT_EQ(back[0], ' ');
}

TEST(CodePage, Utf8TextOfBytes) {
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
  EXPECT_EQ(Cp437ToUtf8(std::string("a\0b", 3)), "a b");
  EXPECT_EQ(Cp437ToUtf8("\x01\x0D"), "\u263A\u266A");
}

TEST(CodePage, BadUtf8BecomesQuestionMarks) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"caf\xC3\xA9", "caf\x82"},
      {"\xE2\x82\xAC", "?"},        // € has no byte
      {"\xF0\x9F\x98\x80x", "?x"},  // emoji
      {"\x80z", "?z"},              // stray continuation byte
      {"\xC3", "?"},                // cut off at the end
      {"\xE2\x95"
       "A",
       "?A"},                 // cut off by an ASCII byte
      {"\xC0\x81", "?"},      // overlong
      {"\xED\xA0\x80", "?"},  // surrogate
      {"\xFF", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp437(c.in), c.out) << c.in;
}

}  // namespace
