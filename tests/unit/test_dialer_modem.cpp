#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialer/modem.h"

namespace dialer {
namespace {

using Lines = std::vector<std::string>;

TEST(DialerModemLines, PlainCycleIsFourLines) {
  ModemSetup setup;
  setup.hi_volume = 3;
  setup.lo_volume = 1;
  Lines all = OpeningLines(setup, "555", false);
  for (const auto& l : ClosingLines(setup)) all.push_back(l);
  EXPECT_EQ(all, (Lines{"ATQ0X4V0E1M1L3\r", "ATDT555\r", "ATV1H0\r", "ATL1\r"}));
}

TEST(DialerModemLines, HiZeroUsesLoVolumeInFirstLine) {
  EXPECT_EQ(InitLine(0, 2), "ATQ0X4V0E1M1L2\r");
  EXPECT_EQ(InitLine(12, 2), "ATQ0X4V0E1M1L12\r");
  EXPECT_EQ(LoVolumeLine(2), "ATL2\r");
}

TEST(DialerModemLines, AllStringsInOrder) {
  ModemSetup setup;
  setup.dial_command = "ATDP";
  setup.prefix = "9";
  setup.pre_modem = "ATS7=45";
  setup.post_modem = "ATZ";
  setup.hi_volume = 2;
  setup.lo_volume = 0;
  EXPECT_EQ(OpeningLines(setup, "5551234", true),
            (Lines{"ATQ0X4V0E1M1L2\r", "ATS7=45\r", "ATDP9,5551234;\r"}));
  EXPECT_EQ(ClosingLines(setup), (Lines{"ATV1H0\r", "ATZ\r", "ATL0\r"}));
}

TEST(DialerModemLines, BlankStringsSendNoLine) {
  ModemSetup setup;
  setup.pre_modem = "   ";
  setup.post_modem = "\r\n";
  EXPECT_EQ(OpeningLines(setup, "1", false).size(), 2u);
  EXPECT_EQ(ClosingLines(setup), (Lines{"ATV1H0\r", "ATL0\r"}));
}

TEST(DialerModemLines, ControlBytesNeverReachTheModem) {
  // A CR inside a book field or set-up string would end the line and start
  // a command of its own.
  ModemSetup setup;
  setup.pre_modem = "ATS0=1\rATH1";
  setup.prefix = "9\x1b";
  setup.dial_command = "ATDT";
  const Lines lines = OpeningLines(setup, "555\r+++ATH\n1", false);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "ATS0=1ATH1\r");
  EXPECT_EQ(lines[2], "ATDT9,555+++ATH1\r");
  for (const auto& line : lines) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      EXPECT_GE(static_cast<unsigned char>(line[i]), 32u) << line;
  }
  EXPECT_EQ(SpecialNumberLines("ATDT", "12\r34~5\n6"), (Lines{"ATDT1234;\r", "ATDT56\r"}));
  // Code-page bytes above 127 are ordinary characters and stay.
  EXPECT_EQ(StripControlBytes("a\x01\x1f\x7f\x80 b"), "a\x7f\x80 b");
}

TEST(DialerModemLines, SpecialNumberSegments) {
  EXPECT_EQ(SpecialNumberLines("ATDT", "1234~5678~9   "), (Lines{"ATDT1234;\r", "ATDT5678;\r", "ATDT9\r"}));
  EXPECT_EQ(SpecialNumberLines("ATDP", "42"), (Lines{"ATDP42\r"}));
}

TEST(DialerModemLines, TrailingBlanksOfNumberAndPrefixDropped) {
  EXPECT_EQ(DialLine("ATDT", "9   ", "555   ", false), "ATDT9,555\r");
  EXPECT_EQ(DialLine("ATDT", "    ", "555", true), "ATDT555;\r");
}

TEST(DialerModemSpecial, TildePauseAndSpecialField) {
  struct Case {
    const char* remarks;
    int pause;
  } cases[] = {
      {"call after 5  Tilde=2", 2}, {"Tilde=9", 9}, {"Tilde=x", 0}, {"Tilde=", 0}, {"tilde=4", 0}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TildePauseFrom(c.remarks), c.pause) << c.remarks;
  EXPECT_TRUE(IsSpecialNumber("  1234"));
  EXPECT_FALSE(IsSpecialNumber(":note only"));
  EXPECT_FALSE(IsSpecialNumber("   :note"));
  EXPECT_FALSE(IsSpecialNumber("     "));
}

TEST(DialerLettersToDigits, KeyPadTable) {
  bool changed = false;
  EXPECT_EQ(LettersToDigits("ABCDEFGHIJKLMNOPRSTUVWXY", &changed), "222333444555666777888999");
  EXPECT_TRUE(changed);
  EXPECT_EQ(LettersToDigits("1-800-fox  ", &changed), "1-800-369");
  EXPECT_TRUE(changed);
  // Q and Z have no key-pad digit; nothing was turned.
  EXPECT_EQ(LettersToDigits("qz", &changed), "QZ");
  EXPECT_FALSE(changed);
  EXPECT_EQ(LettersToDigits("555-1234 ", &changed), "555-1234");
  EXPECT_FALSE(changed);
  EXPECT_EQ(LettersToDigits("q1a", &changed), "Q12");
  EXPECT_TRUE(changed);
}

TEST(DialerModemTexts, ResultCodes) {
  const std::pair<int, const char*> table[] = {{0, ""},
                                               {1, "Connect"},
                                               {2, ""},
                                               {3, ""},
                                               {4, "Error"},
                                               {5, "Connect 1200"},
                                               {6, "No Dial Tone"},
                                               {7, "Busy"},
                                               {8, "No Answer"},
                                               {9, ""},
                                               {10, "Connect 2400"},
                                               {11, ""},
                                               {-1, ""}};
  for (const auto& [code, text] : table) EXPECT_EQ(ModemResultText(code), text) << code;
}

TEST(DialerModemTexts, StatusText) {
  EXPECT_EQ(ModemStatusText(true, "COM1:"), "No Modem");
  EXPECT_EQ(ModemStatusText(false, "COM2:     "), "Modem Off Line (COM2:)");
  EXPECT_EQ(ModemStatusText(false, ""), "Modem Off Line ()");
}

TEST(DialerResultCodeReader, CodeInSameReadAsEcho) {
  ResultCodeReader reader;
  EXPECT_EQ(reader.Feed("ATDT555\r7\r"), (std::vector<int>{7}));
  EXPECT_EQ(reader.Feed("ATDT555;\r\n0\r\n"), (std::vector<int>{0}));
}

TEST(DialerResultCodeReader, SeveralCodesAndSplitReads) {
  ResultCodeReader reader;
  EXPECT_EQ(reader.Feed("0\r6\r"), (std::vector<int>{0, 6}));
  // A code split over two reads is read once it is complete.
  EXPECT_TRUE(reader.Feed("1").empty());
  EXPECT_EQ(reader.Pending(), "1");
  EXPECT_EQ(reader.Feed("0\r"), (std::vector<int>{10}));
  // An echo split over reads never counts as a code.
  EXPECT_TRUE(reader.Feed("ATD").empty());
  EXPECT_TRUE(reader.Feed("T5557\r").empty());
  EXPECT_EQ(reader.Feed("\n 8 \r"), (std::vector<int>{8}));
}

TEST(DialerResultCodeReader, NoiseIsIgnored) {
  ResultCodeReader reader;
  EXPECT_TRUE(reader.Feed("\r\r\nOK\r\nBUSY\r12345678901234567890\rx7\r").empty());
  // Garbage without a line end never grows without bound and does not
  // swallow the next code.
  reader.Feed(std::string(5000, 'x'));
  EXPECT_LE(reader.Pending().size(), 256u);
  EXPECT_EQ(reader.Feed("\r7\r"), (std::vector<int>{7}));
}

// A noisy line: the number at the start of a line is its code, whatever
// follows it before the CR.
TEST(DialerResultCodeReader, TheNumberAtTheStartOfALineIsItsCode) {
  struct Case {
    std::string line;
    std::optional<int> code;
  } cases[] = {
      {"7", 7},
      {"7\xFE", 7},
      {std::string("7\x00", 2), 7},
      {"10junk", 10},
      {"7x", 7},
      {"8 ", 8},
      {" \t6", 6},
      {"0", 0},
      {"10\x1B[A", 10},
      {"123", 123},
      {"1234", std::nullopt},  // no result code has four digits
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"ATDT555", std::nullopt},  // the echo of a command
      {"at7", std::nullopt},
      {"BUSY", std::nullopt},
      {"\xFE"
       "7",
       std::nullopt},  // noise first: not a number at the start
      {"x7", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResultCodeOfLine(c.line), c.code) << testing::PrintToString(c.line);
    // The reader takes each line alike, ended by CR or by LF.
    ResultCodeReader reader;
    const std::vector<int> expected = c.code ? std::vector<int>{*c.code} : std::vector<int>{};
    EXPECT_EQ(reader.Feed(c.line + "\r"), expected) << testing::PrintToString(c.line);
    EXPECT_EQ(reader.Feed("\n" + c.line + "\n"), expected) << testing::PrintToString(c.line);
  }
  // A busy with a stray byte in the same read as the echo still counts.
  ResultCodeReader reader;
  EXPECT_EQ(reader.Feed("ATDT555\r7\xFE\r\n"), (std::vector<int>{7}));
}

}  // namespace
}  // namespace dialer
