#include "platform/utf8.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

namespace platform {

namespace {

// A UTF-8 locale to ask wcwidth in, whatever the program's own locale is;
// none when the system has no such locale.
locale_t Utf8Locale() {
  static const locale_t locale = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"}) {
      if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) return l;
    }
    return static_cast<locale_t>(nullptr);
  }();
  return locale;
}

// The widths of the East Asian wide ranges, for a system without a UTF-8
// locale to ask.
int FallbackWidth(char32_t cp) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
  };
  if (IsCombiningMark(cp) || cp == 0x200B || cp == 0x200C || cp == 0x200D || cp == 0xFEFF ||
      (cp >= 0xFE00 && cp <= 0xFE0F))
    return 0;
  for (const Range& r : kWide)
    if (cp >= r.first && cp <= r.last) return 2;
  return 1;
}

int AskWidth(char32_t cp) {
  const locale_t utf8 = Utf8Locale();
  if (!utf8) return FallbackWidth(cp);
  const locale_t before = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(cp));
  uselocale(before);
  return width;
}

bool Utf8Name(const char* name) {
  if (!name) return false;
  const char* dot = std::strchr(name, '.');
  if (!dot) return false;
  std::string codeset(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "utf8") == 0;
}

}  // namespace

std::size_t DecodeUtf8(const std::string& s, std::size_t i, char32_t* cp) {
  if (i >= s.size()) return 0;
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

std::size_t Utf8Step(const std::string& s, std::size_t i, char32_t* cp) {
  char32_t c = 0;
  std::size_t len = DecodeUtf8(s, i, &c);
  if (len == 0) {
    c = 0xFFFD;
    len = 1;
  }
  if (cp) *cp = c;
  return len;
}

std::size_t Utf8Back(const std::string& s, std::size_t i) {
  if (i == 0) return 0;
  // A well-formed sequence is at most four bytes: look for its lead byte,
  // and take it only when it reaches exactly to i.
  for (std::size_t back = 2; back <= 4 && back <= i; ++back) {
    const std::size_t start = i - back;
    const auto b = static_cast<unsigned char>(s[start]);
    if ((b & 0xC0) == 0x80) continue;
    char32_t cp = 0;
    if (DecodeUtf8(s, start, &cp) == back) return start;
    break;
  }
  return i - 1;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf8Of(char32_t cp) {
  std::string out;
  AppendUtf8(out, cp);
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

bool HasHighBytes(const std::string& bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

TextEncoding EncodingOfText(const std::string& bytes) {
  return HasHighBytes(bytes) && IsUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::CodePage;
}

TextEncoding EncodingOfFile(const std::string& bytes, TextEncoding if_ascii) {
  return HasHighBytes(bytes) ? EncodingOfText(bytes) : if_ascii;
}

TextEncoding EncodingOfFile(const std::string& bytes) {
  return HasHighBytes(bytes) ? EncodingOfText(bytes) : NewFileEncoding();
}

const char* EncodingName(TextEncoding encoding) { return encoding == TextEncoding::Utf8 ? "UTF-8" : "CP437"; }

int CharWidth(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return -1;
  if (cp < 0x7F) return 1;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  if (cp < 0x10000) {
    // The plane most text lives in: each character asked once, when first
    // met (asking for all of them took a millisecond at start-up), and
    // kept as its width + 2, 0 for not asked yet.
    static std::atomic<std::int8_t> known[0x10000];
    std::int8_t k = known[cp].load(std::memory_order_relaxed);
    if (k == 0) {
      k = static_cast<std::int8_t>(AskWidth(cp) + 2);
      known[cp].store(k, std::memory_order_relaxed);
    }
    return k - 2;
  }
  return AskWidth(cp);
}

bool IsCombiningMark(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

bool LocaleIsUtf8() {
  // The empty name takes LC_ALL, LC_CTYPE and LANG of the environment, in
  // that order, as setlocale does.
  if (const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    const char* codeset = nl_langinfo_l(CODESET, user);
    const bool utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
    freelocale(user);
    return utf8;
  }
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return Utf8Name(value);
  }
  return false;
}

TextEncoding NewFileEncoding() { return LocaleIsUtf8() ? TextEncoding::Utf8 : TextEncoding::CodePage; }

}  // namespace platform
