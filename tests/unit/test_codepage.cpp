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

// The whole code page as the PC's text screen draws it, sixteen bytes in
// two lines. Byte 0 draws as a blank.
// clang-format off
constexpr char32_t kCodePage437[256] = {
    /* 0x00 */ 0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
               0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    /* 0x10 */ 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
               0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    /* 0x20 */ 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
               0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    /* 0x30 */ 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
               0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    /* 0x40 */ 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
               0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    /* 0x50 */ 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
               0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    /* 0x60 */ 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
               0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    /* 0x70 */ 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
               0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    /* 0x80 */ 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
               0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    /* 0x90 */ 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
               0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    /* 0xA0 */ 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
               0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    /* 0xB0 */ 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
               0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    /* 0xC0 */ 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
               0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    /* 0xD0 */ 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
               0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    /* 0xE0 */ 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
               0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    /* 0xF0 */ 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
               0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// UTF-8 of one code point, written out here so that the program's own
// encoder is checked against it.
std::string Utf8Of(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

TEST(CodePage, EveryByteHasItsGlyphAndEveryGlyphItsByte) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t glyph = kCodePage437[b];
    EXPECT_EQ(static_cast<std::uint32_t>(Cp437ToUnicode(byte)), static_cast<std::uint32_t>(glyph))
        << "byte 0x" << std::hex << b;
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(byte))), Utf8Of(glyph))
        << "byte 0x" << std::hex << b;
    // Back again: every byte but 0, whose blank is the space's.
    const int back = b == 0 ? 0x20 : b;
    EXPECT_EQ(UnicodeToCp437(glyph), back) << "glyph U+" << std::hex << static_cast<std::uint32_t>(glyph);
    EXPECT_EQ(Utf8ToCp437(Utf8Of(glyph)), std::string(1, static_cast<char>(back)))
        << "glyph U+" << std::hex << static_cast<std::uint32_t>(glyph);
  }
}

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
