// UTF-8 text, the encoding a text file is read in, character widths, the
// conversion to the code page with its transliteration, and the locale
// rule for new files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/utf8.h"
#include "support/scoped_env.h"

namespace {

using platform::TextEncoding;

TEST(Utf8, EncodingOfAFileIsUtf8OnlyWhenWellFormedWithHighBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding expected;
  } cases[] = {
      {"empty", "", TextEncoding::CodePage},
      {"ASCII only", "Hello\r\nworld\t!\r\n", TextEncoding::CodePage},
      {"UTF-8 accents",
       "Gr\xC3\xBC\xC3\x9F"
       "e aus M\xC3\xBCnchen",
       TextEncoding::Utf8},
      {"CJK and emoji", "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", TextEncoding::Utf8},
      {"code-page bytes", "J\x81rgen \x82t\x82", TextEncoding::CodePage},
      {"UTF-8 cut at the end", "caf\xC3", TextEncoding::CodePage},
      {"overlong", "\xC0\xAF", TextEncoding::CodePage},
      {"surrogate", "\xED\xA0\x80", TextEncoding::CodePage},
      {"UTF-8 with one stray byte",
       "Gr\xC3\xBC\xC3\x9F"
       "e \x81",
       TextEncoding::CodePage},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::EncodingOfText(c.bytes), c.expected) << c.what;
}

TEST(Utf8, StepsForwardAndBackSplitAnyBytesAlike) {
  // Well-formed characters of one to four bytes, and bytes that start no
  // character: each of those is a character of its own, both ways.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80\xC3\xE2\x82z\xFF";
  std::vector<std::size_t> forward, backward;
  for (std::size_t i = 0; i < text.size(); i += platform::Utf8Step(text, i)) forward.push_back(i);
  for (std::size_t i = text.size(); i > 0;) {
    i = platform::Utf8Back(text, i);
    backward.insert(backward.begin(), i);
  }
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(forward, (std::vector<std::size_t>{0, 1, 3, 6, 10, 11, 12, 13, 14, 15}));
  char32_t cp = 0;
  EXPECT_EQ(platform::Utf8Step(text, 3, &cp), 3u);
  EXPECT_EQ(cp, U'€');
  EXPECT_EQ(platform::Utf8Step(text, 10, &cp), 1u);
  EXPECT_EQ(cp, 0xFFFDu);
  EXPECT_EQ(platform::Utf8Of(U'😀'), "\xF0\x9F\x98\x80");
}

TEST(Utf8, WidthsAsTheTerminalCountsThem) {
  EXPECT_EQ(platform::CharWidth(U'a'), 1);
  EXPECT_EQ(platform::CharWidth(U'é'), 1);
  EXPECT_EQ(platform::CharWidth(U'—'), 1);
  EXPECT_EQ(platform::CharWidth(0x0301), 0);  // combining acute accent
  EXPECT_EQ(platform::CharWidth(U'日'), 2);
  EXPECT_EQ(platform::CharWidth(U'😀'), 2);
  EXPECT_EQ(platform::CharWidth(0x07), -1);
  EXPECT_EQ(platform::CharWidth(0x85), -1);  // a C1 control
  EXPECT_TRUE(platform::IsCombiningMark(0x0301));
  EXPECT_FALSE(platform::IsCombiningMark(0x200D));
}

TEST(CodePageText, CharactersTheCodePageLacksAreTransliteratedAndReported) {
  std::vector<platform::Substitution> subs;
  int unknown = 0;
  const std::string utf8 =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x80\x94 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC"
      "5"
      " \xE6\x97\xA5\r\n\t\xE2\x80\x94";
  EXPECT_EQ(platform::Utf8ToCodePage(utf8, platform::ControlCharacters::Keep, &subs, &unknown),
            "Gr\x81\xE1"
            "e - \"quoted\" EUR5 ?\r\n\t-");
  // Each character once, in the order met.
  EXPECT_EQ(subs, (std::vector<platform::Substitution>{
                      {U'—', "-"}, {U'“', "\""}, {U'”', "\""}, {U'€', "EUR"}, {U'日', "?"}}));
  EXPECT_EQ(unknown, 1);
  // Record fields take no control characters; a picture of a control byte
  // is that byte only where no control can do harm.
  EXPECT_EQ(platform::Utf8ToCodePage("a\tb\r\n\xE2\x98\xBA", platform::ControlCharacters::Blank),
            "a b  \x01");
  EXPECT_EQ(platform::Utf8ToCodePage("\xE2\x98\xBA", platform::ControlCharacters::Keep), "?");
  EXPECT_EQ(platform::Transliteration(U'€'), "EUR");
  EXPECT_EQ(platform::Transliteration(U'日'), "");
}

TEST(CodePageText, FileTextKeepsItsControlBytes) {
  EXPECT_EQ(platform::CodePageToUtf8("J\x81rgen\r\n\t\x07\x7F\xC9"),
            "J\xC3\xBCrgen\r\n\t\x07\x7F\xE2\x95\x94");
  // Back again, whole.
  EXPECT_EQ(platform::Utf8ToCodePage(platform::CodePageToUtf8("J\x81rgen\r\n\t\xC9"),
                                     platform::ControlCharacters::Keep),
            "J\x81rgen\r\n\t\xC9");
}

TEST(Utf8, NewFilesFollowTheLocale) {
  testsupport::ScopedEnv all("LC_ALL", "");
  testsupport::ScopedEnv ctype("LC_CTYPE", "");
  testsupport::ScopedEnv lang("LANG", "");
  struct Case {
    const char *lc_all, *lc_ctype, *lang;
    bool utf8;
  } cases[] = {
      {"C.UTF-8", "", "", true},
      {"C", "C.UTF-8", "C.UTF-8", false},  // LC_ALL wins
      {"", "C.UTF-8", "C", true},
      {"", "", "C.UTF-8", true},
      {"", "", "C", false},
      {"", "", "", false},
      {"", "", "xx_XX.UTF-8", true},  // not installed: its name says
      {"", "", "xx_XX.utf8@euro", true},
      {"", "", "xx_XX.ISO-8859-1", false},
  };
  for (const Case& c : cases) {
    all.Set(c.lc_all);
    ctype.Set(c.lc_ctype);
    lang.Set(c.lang);
    EXPECT_EQ(platform::LocaleIsUtf8(), c.utf8) << c.lc_all << " / " << c.lc_ctype << " / " << c.lang;
    EXPECT_EQ(platform::NewFileEncoding(), c.utf8 ? TextEncoding::Utf8 : TextEncoding::CodePage);
  }
}

}  // namespace
