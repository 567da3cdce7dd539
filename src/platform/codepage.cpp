/*
 * Converts text between Unicode and the one-byte PC code page, with kGlyphs as the single source
 * for both directions. ReverseTable is derived from it on first use and serves UnicodeToCp437, on
 * which both conversions from UTF-8 rely. Utf8ToCodePage is the lenient one: it reads malformed
 * bytes as Windows-1252, replaces missing characters by similar text and can report what it
 * replaced. Utf8ToCp437 is the strict one and writes '?' instead. Towards UTF-8, the two functions
 * differ in whether control bytes stay controls or become their pictures.
 */
#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "platform/utf8.h"

namespace platform {
namespace {

// The glyph of every byte as the PC's text screen shows it. Byte 0 shows
// as a blank.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00 - 0x1F: the control range has pictures of its own.
    0x0020,
    0x263A,
    0x263B,
    0x2665,
    0x2666,
    0x2663,
    0x2660,
    0x2022,
    0x25D8,
    0x25CB,
    0x25D9,
    0x2642,
    0x2640,
    0x266A,
    0x266B,
    0x263C,
    0x25BA,
    0x25C4,
    0x2195,
    0x203C,
    0x00B6,
    0x00A7,
    0x25AC,
    0x21A8,
    0x2191,
    0x2193,
    0x2192,
    0x2190,
    0x221F,
    0x2194,
    0x25B2,
    0x25BC,
    // 0x20 - 0x7E: ASCII.
    0x0020,
    0x0021,
    0x0022,
    0x0023,
    0x0024,
    0x0025,
    0x0026,
    0x0027,
    0x0028,
    0x0029,
    0x002A,
    0x002B,
    0x002C,
    0x002D,
    0x002E,
    0x002F,
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    0x0040,
    0x0041,
    0x0042,
    0x0043,
    0x0044,
    0x0045,
    0x0046,
    0x0047,
    0x0048,
    0x0049,
    0x004A,
    0x004B,
    0x004C,
    0x004D,
    0x004E,
    0x004F,
    0x0050,
    0x0051,
    0x0052,
    0x0053,
    0x0054,
    0x0055,
    0x0056,
    0x0057,
    0x0058,
    0x0059,
    0x005A,
    0x005B,
    0x005C,
    0x005D,
    0x005E,
    0x005F,
    0x0060,
    0x0061,
    0x0062,
    0x0063,
    0x0064,
    0x0065,
    0x0066,
    0x0067,
    0x0068,
    0x0069,
    0x006A,
    0x006B,
    0x006C,
    0x006D,
    0x006E,
    0x006F,
    0x0070,
    0x0071,
    0x0072,
    0x0073,
    0x0074,
    0x0075,
    0x0076,
    0x0077,
    0x0078,
    0x0079,
    0x007A,
    0x007B,
    0x007C,
    0x007D,
    0x007E,
    // 0x7F: the house.
    0x2302,
    // 0x80 - 0xAF: accented letters, currency, punctuation.
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    // 0xB0 - 0xDF: shades, box drawing, blocks.
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    // 0xE0 - 0xFF: Greek letters and mathematics.
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x00A0,
};

// Spot checks along the table: an entry left out or added in the middle would shift the ones
// behind it and stop the build.
static_assert(kGlyphs[0x41] == U'A' && kGlyphs[0x7E] == U'~' && kGlyphs[0x7F] == 0x2302 &&
                  kGlyphs[0xB3] == 0x2502 && kGlyphs[0xFE] == 0x25A0 && kGlyphs[0xFF] == 0x00A0,
              "code page table out of place");

using ReverseEntry = std::pair<char32_t, std::uint8_t>;

// Glyphs of bytes 1-31 and 127-255 sorted by code point, for the way back.
const std::array<ReverseEntry, 160>& ReverseTable() {
  // Sorted once, on the first call, and only read after that.
  static const std::array<ReverseEntry, 160> table = [] {
    std::array<ReverseEntry, 160> t{};
    std::size_t n = 0;
    // Byte 0 is left out because its glyph is the blank, which belongs to byte 0x20. 31 entries
    // here and 129 below fill the 160 places exactly.
    for (int b = 1; b < 32; ++b) t[n++] = {kGlyphs[b], static_cast<std::uint8_t>(b)};
    for (int b = 127; b < 256; ++b) t[n++] = {kGlyphs[b], static_cast<std::uint8_t>(b)};
    // Pairs sort by their first member, the code point, which is the order the binary search in
    // UnicodeToCp437 needs.
    std::sort(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(n));
    return t;
  }();
  return table;
}

struct Stand {
  char32_t code_point;
  const char* text;  // code-page bytes
};

// Must be in ascending order of code point, since Transliteration finds entries by binary search.
// An entry out of order could be missed without an error.
constexpr Stand kTransliterations[] = {
#include "platform/translit_table.inc"
};

// Windows-1252's bytes 0x80 to 0x9F; the others are Latin-1's.
constexpr char32_t kWindows1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Lists a character once, at its first appearance, however often it occurs. A null list means the
// caller does not want the report.
void Note(std::vector<Substitution>* substitutions, char32_t from, const std::string& to) {
  if (!substitutions) return;
  for (const Substitution& s : *substitutions)
    if (s.from == from) return;
  substitutions->push_back({from, to});
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

// Returns 0 for a character the code page lacks. U+0000 gives 0 as well, so a caller that must
// tell them apart has to handle it beforehand.
std::uint8_t UnicodeToCp437(char32_t code_point) {
  // ASCII, control codes included, maps to itself. The pictures of the control bytes have code
  // points of their own and are found in the table: U+263A gives byte 1.
  if (code_point < 0x80) return static_cast<std::uint8_t>(code_point);
  const auto& table = ReverseTable();
  auto it = std::lower_bound(table.begin(), table.end(), code_point,
                             [](const ReverseEntry& e, char32_t cp) { return e.first < cp; });
  if (it != table.end() && it->first == code_point) return it->second;
  return 0;
}

std::string Transliteration(char32_t code_point) {
  const auto it = std::lower_bound(std::begin(kTransliterations), std::end(kTransliterations), code_point,
                                   [](const Stand& s, char32_t c) { return s.code_point < c; });
  if (it != std::end(kTransliterations) && it->code_point == code_point) return it->text;
  // Empty means there is no replacement; Utf8ToCodePage then writes '?'.
  return "";
}

std::string Utf8ToCodePage(const std::string& utf8, ControlCharacters controls,
                           std::vector<Substitution>* substitutions, int* unknown) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    std::size_t len = DecodeUtf8(utf8, i, &cp);
    if (len == 0) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      // A byte that does not decode as UTF-8 is taken as one Windows-1252 character: 0x93 becomes
      // U+201C, while 0xE9 is already its own code point. Text saved in that encoding thus stays
      // readable.
      cp = b >= 0x80 && b < 0xA0 ? kWindows1252[b - 0x80] : b;
      len = 1;
    }
    i += len;
    // Comes before the ASCII case below, which would let control characters through whatever the
    // caller asked for.
    if (cp < 0x20 || cp == 0x7F) {
      out += controls == ControlCharacters::Keep ? static_cast<char>(cp) : ' ';
      continue;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    // The C1 controls and the Unicode line and paragraph separators become a blank even when
    // controls are kept, as the code page has no byte for them.
    if ((cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) {
      out += ' ';
      continue;
    }
    if (cp == 0xFEFF || cp == 0x200B || cp == 0x200C || cp == 0x200D || cp == 0x00AD) continue;  // invisible
    // A glyph of the code page. The pictures of control bytes are taken
    // only where no control can do harm: a text file keeps its control
    // bytes for what they are.
    if (const std::uint8_t b = UnicodeToCp437(cp);
        b >= 0x80 || (b != 0 && controls == ControlCharacters::Blank)) {
      out += static_cast<char>(b);
      continue;
    }
    // Reached also by the picture of a control byte when controls are kept: U+263A would be byte
    // 1, which is refused above, so it needs a replacement text.
    std::string stand_in = Transliteration(cp);
    if (stand_in.empty()) {
      stand_in = "?";
      // Counts each occurrence, whereas the substitution list names a character only once.
      if (unknown) ++*unknown;
    }
    // A '?' is reported too, so the list also shows the characters that had no replacement.
    Note(substitutions, cp, stand_in);
    out += stand_in;
  }
  return out;
}

// Bytes below 0x80 pass unchanged, so CR, LF and tab keep their meaning; only the upper half goes
// through the glyph table.
std::string CodePageToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (b < 0x80)
      out += static_cast<char>(b);
    else
      AppendUtf8(out, kGlyphs[b]);
  }
  return out;
}

// For text as the screen shows it: control bytes become their pictures too. Byte 1 gives U+263A,
// byte 0 a blank, and a line end would not survive as one.
std::string Cp437ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) AppendUtf8(out, kGlyphs[b]);
  return out;
}

// Works without replacement texts or a report: what has no byte in the code page becomes a single
// '?'.
std::string Utf8ToCp437(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    std::size_t len = 0;
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      // The lead byte gives the length and the top bits of the code point; each continuation byte
      // adds six more. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
      cp = lead & 0x1F;
      len = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F;
      len = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07;
      len = 4;
    } else {
      out += '?';  // a stray continuation byte or an invalid lead byte
      ++i;
      continue;
    }
    std::size_t k = 1;
    // Stops at the end of the text or at a byte that is no continuation, leaving k as the number
    // of bytes that belonged together.
    for (; k < len && i + k < n; ++k) {
      const auto cont = static_cast<unsigned char>(utf8[i + k]);
      if ((cont & 0xC0) != 0x80) break;
      cp = (cp << 6) | (cont & 0x3F);
    }
    if (k < len) {
      // Cut short: one '?' for the broken sequence, then go on with the
      // byte that interrupted it.
      out += '?';
      // k is at least 1, so the loop moves on. E2 82 41 gives '?' for the first two bytes, and 41
      // is then read as 'A'.
      i += k;
      continue;
    }
    i += len;
    // Overlong forms, surrogates and code points past Unicode are not text.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    // C0 80 would decode to 0 in two bytes and is refused as overlong. The position has already
    // moved past the sequence, so it yields one '?' in total.
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      out += '?';
      continue;
    }
    const std::uint8_t b = UnicodeToCp437(cp);
    // Here 0 can only mean that the code page lacks the character, since a real zero byte was
    // copied in the ASCII branch.
    out += b != 0 ? static_cast<char>(b) : '?';
  }
  return out;
}

}  // namespace platform
