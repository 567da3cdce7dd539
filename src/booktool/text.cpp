#include "booktool/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>

#include "platform/codepage.h"

namespace booktool {

namespace {

struct Stand {
  char32_t code_point;
  const char* text;  // code-page bytes
};

constexpr Stand kTransliterations[] = {
#include "booktool/translit_table.inc"
};

// Windows-1252's bytes 0x80 to 0x9F; the others are Latin-1's.
constexpr char32_t kWindows1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Decodes one UTF-8 sequence at i; 0 bytes taken when it is not one.
std::size_t DecodeUtf8(const std::string& s, std::size_t i, char32_t* cp) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    len = 2;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4;
    c = lead & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cont = static_cast<unsigned char>(s[i + k]);
    if ((cont & 0xC0) != 0x80) return 0;
    c = (c << 6) | (cont & 0x3F);
  }
  const bool overlong = (len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  *cp = c;
  return len;
}

void AppendCodePoint(char32_t cp, std::string& out, int* unknown) {
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) {
    out += ' ';
    return;
  }
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  if (cp == 0xFEFF || cp == 0x200B || cp == 0x200C || cp == 0x200D || cp == 0x00AD) return;  // invisible
  if (const std::uint8_t b = platform::UnicodeToCp437(cp); b != 0) {
    out += static_cast<char>(b);
    return;
  }
  const auto it = std::lower_bound(std::begin(kTransliterations), std::end(kTransliterations), cp,
                                   [](const Stand& s, char32_t c) { return s.code_point < c; });
  if (it != std::end(kTransliterations) && it->code_point == cp) {
    out += it->text;
    return;
  }
  out += '?';
  if (unknown) ++*unknown;
}

}  // namespace

std::string ToUtf8(const std::string& cp437) { return platform::Cp437ToUtf8(cp437); }

std::string ToCp437(const std::string& utf8, int* unknown) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    std::size_t len = DecodeUtf8(utf8, i, &cp);
    if (len == 0) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      cp = b >= 0x80 && b < 0xA0 ? kWindows1252[b - 0x80] : b;
      len = 1;
    }
    AppendCodePoint(cp, out, unknown);
    i += len;
  }
  return out;
}

bool IsUtf8(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(bytes, i, &cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

bool CharsetToUtf8(const std::string& bytes, const std::string& charset, std::string* utf8) {
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string out;
  out.resize(bytes.size() * 4 + 16);
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* to = out.data();
  std::size_t out_left = out.size();
  bool ok = true;
  while (in_left > 0) {
    if (iconv(cd, &in, &in_left, &to, &out_left) == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) {
        const std::size_t used = out.size() - out_left;
        out.resize(out.size() * 2);
        to = out.data() + used;
        out_left = out.size() - used;
        continue;
      }
      ok = false;
      break;
    }
  }
  if (ok) iconv(cd, nullptr, nullptr, &to, &out_left);
  iconv_close(cd);
  if (!ok) return false;
  out.resize(out.size() - out_left);
  *utf8 = std::move(out);
  return true;
}

}  // namespace booktool
