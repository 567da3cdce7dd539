/*
 * Converts text between UTF-8, the code page and the character sets that cards name. Printable
 * ASCII is returned as it came, other code-page work goes to the platform's converters, and named
 * character sets go through an iconv converter opened and closed within one call.
 */
#include "booktool/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace booktool {

namespace {

// Printable ASCII is the same bytes in UTF-8 and in the code page.
bool PrintableAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

std::string ToUtf8(const std::string& cp437) {
  if (PrintableAscii(cp437)) return cp437;
  return platform::Cp437ToUtf8(cp437);
}

std::string ToCp437(const std::string& utf8, int* unknown) {
  // This way out leaves *unknown untouched, so a caller that reads it must set it first.
  if (PrintableAscii(utf8)) return utf8;
  return platform::Utf8ToCodePage(utf8, platform::ControlCharacters::Blank, nullptr, unknown);
}

bool IsUtf8(const std::string& bytes) { return platform::IsUtf8(bytes); }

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
        // iconv has already advanced past what it converted; only the output pointer is rebuilt,
        // since resizing may move the buffer. With 56 bytes and 2 left, 54 are kept and 58 are
        // free.
        const std::size_t used = out.size() - out_left;
        out.resize(out.size() * 2);
        to = out.data() + used;
        out_left = out.size() - used;
        continue;
      }
      // An invalid or cut-off sequence fails the whole text, and *utf8 keeps its old value.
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
