/*
 * Pins down how text from users, modems and callers becomes something a phone line can use. Typed
 * numbers become SIP targets or an error sentence, failed calls become messages, special numbers
 * become tones with pauses, modem bytes become ring and caller events, and a caller's number
 * becomes an index into the address books. The tests are mostly tables whose rows are named on
 * failure. The modem reader keeps partial lines and caller data between calls, so each table row
 * gets a new reader, and one reader is reused on purpose around Reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialer/modem.h"
#include "line/callerid.h"
#include "line/callermatch.h"
#include "line/dialtarget.h"
#include "line/sipcall.h"

namespace line {
namespace {

// Plain numbers lose blanks, tabs, brackets, dots, hyphens and slashes, and the prefix goes ahead
// without its comma: "9," and "555 1234" give 95551234. Text with a scheme or an "@" counts as an
// address, is only trimmed, and is refused if a blank or "<" is left inside. In each row either
// the target or the error is empty.
TEST(SipDialTargets, NumbersAsPhonesDialThem) {
  struct Case {
    const char* prefix;
    const char* number;
    const char* target;  // empty: refused
    const char* error;
  };
  // An error names the first character that cannot be dialed, so "QZ" reports Q. A carriage return
  // is refused although a tab is dropped, and it is shown as "?" to keep the message on one line.
  const Case cases[] = {
      {"", "5551234", "5551234", ""},
      {"", "  555-1234  ", "5551234", ""},
      {"", "(030) 123 45.67", "0301234567", ""},
      {"0", "(030) 123-45.67", "00301234567", ""},
      {"9,", "555 1234", "95551234", ""},
      {"", "+49 30 123456", "+4930123456", ""},
      {"", "030/123456", "030123456", ""},
      {"", "1-800-FOX", "1800369", ""},
      {"", "1-800-fox", "1800369", ""},
      {"", "*21#", "*21#", ""},
      {"", "12\t34", "1234", ""},
      {"", "1-800-QZ", "", "The number 1-800-QZ cannot be dialed on a SIP line: \"Q\" is not a digit, a letter of the key pad, \"*\", \"#\" or \"+\"."},
      {"", "555;transport=tcp", "", "The number 555;transport=tcp cannot be dialed on a SIP line: \";\" is not a digit, a letter of the key pad, \"*\", \"#\" or \"+\"."},
      {"", "555\r1234", "", "The number 555?1234 cannot be dialed on a SIP line: a control byte is not a digit, a letter of the key pad, \"*\", \"#\" or \"+\"."},
      {"", "   ", "", "There is no number to dial."},
      {"", "- ( ) .", "", "There is no number to dial."},
      // Addresses go as they were written, without the prefix.
      {"0", "sip:alice@example.org", "sip:alice@example.org", ""},
      {"0", " alice@example.org ", "alice@example.org", ""},
      {"0", "SIP:+4930123456@pbx.example.org;user=phone", "SIP:+4930123456@pbx.example.org;user=phone", ""},
      {"0", "tel:+49-30-123456", "tel:+49-30-123456", ""},
      {"", "alice smith@example.org", "", "The address alice smith@example.org cannot be dialed: it holds a blank."},
      {"", "<sip:a@b>", "", "The address <sip:a@b> cannot be dialed: it holds \"<\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + "|" + c.number);
    const DialTarget t = SipDialTarget(c.prefix, c.number);
    EXPECT_EQ(t.target, c.target);
    EXPECT_EQ(t.error, c.error);
  }
}

// Two pieces of code turn letters into digits, the dial sequence and the SIP target, and they must
// agree, or the same entry would dial different numbers on the two kinds of line.
TEST(SipDialTargets, TheSameDigitsAsTheDialSequencesLetters) {
  // What the number display holds after the dial sequence turned its
  // letters into digits dials as the text before it.
  for (const char* typed : {"1-800-FOX", "call-DIAL-NOW", "(555) TAXI 12", "9 wxy.prs"}) {
    bool changed = false;
    const std::string shown = dialer::LettersToDigits(typed, &changed);
    // Without a letter in the sample, both sides below would compare the same text and the check
    // would prove nothing.
    ASSERT_TRUE(changed) << typed;
    EXPECT_EQ(SipDialTarget("", shown).target, SipDialTarget("", typed).target) << typed;
  }
  for (char c = 'A'; c <= 'Z'; ++c) {
    bool changed = false;
    const std::string one(1, c);
    const std::string turned = dialer::LettersToDigits(one, &changed);
    // A letter without a key gives the value 0, not the character '0', which would be a digit to
    // dial.
    EXPECT_EQ(KeypadDigit(c), changed ? turned[0] : 0) << c;
  }
}

// Known status codes get words of their own, with code and reason in brackets; others, like 500,
// show code and reason as they came. Status 0 means there is no code, so the reason stands alone.
// Its final period and line end are cut, so that the sentence ends in a single period.
TEST(SipCallRules, AFailedCallIsSaidInWords) {
  struct Case {
    int status;
    const char* reason;
    const char* message;
  } cases[] = {
      {404, "Not Found", "The call to 555 failed: the number does not exist (404 Not Found)."},
      {603, "Decline", "The call to 555 failed: the call was declined (603 Decline)."},
      {500, "Server Internal Error", "The call to 555 failed: 500 Server Internal Error."},
      {480, "", "The call to 555 failed: the far end is not available now (480)."},
      {0, "Connection refused", "The call to 555 failed: Connection refused."},
      {0, "invalid URI.\n", "The call to 555 failed: invalid URI."},
      {0, "", "The call to 555 failed: the engine gave no reason."},
  };
  for (const Case& c : cases) EXPECT_EQ(CallFailureText("555", c.status, c.reason), c.message) << c.status;
}

// Each step is a pause followed by the digits to send after it. One tilde pauses for 6 plus the
// given setting: with 2 that is 8, and "12~~34" with 3 gives 2 * (6 + 3) = 18 ahead of "34". A
// comma adds 2. A pause with no digits after it makes no step, so "12~" ends with "12".
TEST(SipCallRules, ASpecialNumberBecomesTonesAsAModemDialsIt) {
  using Steps = std::vector<ToneStep>;
  struct Case {
    const char* special;
    int tilde;
    Steps steps;
  } cases[] = {
      {"1234", 0, {{0, "1234"}}},
      {"1234~5678~9", 2, {{0, "1234"}, {8, "5678"}, {8, "9"}}},
      {"~1234", 0, {{6, "1234"}}},                  // an empty first piece waits
      {"12,34", 0, {{0, "12"}, {2, "34"}}},        // a modem's comma
      {"  *72 (555) 12-34#", 0, {{0, "*725551234#"}}},
      {"1-800-FLOWERS", 0, {{0, "18003569377"}}},  // letters as on the key pad
      {"12~~34", 3, {{0, "12"}, {18, "34"}}},
      {"12~", 12, {{0, "12"}}},                    // a tilde pause out of range counts as 0
      {"", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SpecialNumberTones(c.special, c.tilde), c.steps) << c.special;
}

// Each data line produces an event at once, carrying everything known about the call so far, and
// not one event at the end of the block. Four data lines therefore give four events, each with one
// more field filled in.
TEST(ModemCallerId, RingsAndTheCallersData) {
  using K = ModemCallEvent::Kind;
  const auto ring = ModemCallEvent{K::kRing, {}};
  const auto caller = [](CallerId c) { return ModemCallEvent{K::kCallerId, c}; };
  CallerId full;
  full.date = "0321";
  full.time = "1405";
  full.number = "5551234";
  full.name = "JOHN DOE";
  // These copies build up field by field, in the order in which the lines of the block arrive.
  CallerId date_only;
  date_only.date = "0321";
  CallerId up_to_time = date_only;
  up_to_time.time = "1405";
  CallerId up_to_number = up_to_time;
  up_to_number.number = "5551234";
  // The state after both "NMBR = P" and "NAME = O": P sets the first flag and O the second, and
  // the texts stay empty.
  CallerId withheld;
  withheld.number_withheld = true;
  withheld.name_unavailable = true;

  struct Case {
    const char* what;
    // Each piece is passed in one call of Feed. The cuts fall inside words and between CR and LF,
    // and must not change the events.
    std::vector<std::string> pieces;
    std::vector<ModemCallEvent> events;
  };
  const Case cases[] = {
      {"a whole block",
       {"\r\nRING\r\n\r\nDATE = 0321\r\nTIME = 1405\r\nNMBR = 5551234\r\nNAME = JOHN DOE\r\n\r\nRING\r\n"},
       {ring, caller(date_only), caller(up_to_time), caller(up_to_number), caller(full), ring}},
      {"in pieces cut inside the lines",
       {"RI", "NG\r", "\nDATE = 03", "21\r\nTIME=1405\nNMBR= 5551234\r", "\nNAME =JOHN DOE", "\r"},
       {ring, caller(date_only), caller(up_to_time), caller(up_to_number), caller(full)}},
      {"numeric result codes and lower case",
       {"2\r\ndate = 0321\r\nring\r\n"},
       {ring, caller(date_only), ring}},
      {"withheld and not available",
       {"RING\r\nNMBR = P\r\nNAME = O\r\n"},
       {ring, caller([] {
          CallerId c;
          c.number_withheld = true;
          return c;
        }()),
        caller(withheld)}},
      {"noise, echoes and results are passed over",
       {"ATA\r\nOK\r\n3\r\nMESG = 060342\r\nCONNECT\r\n\x7f\r\n"},
       {}},
      {"a new DATE begins a new call",
       {"DATE = 0321\r\nNMBR = 5551234\r\nDATE = 0322\r\n"},
       {caller(date_only), caller([] {
          // The number line still belongs to the first call, so its event carries the old date.
          CallerId c;
          c.date = "0321";
          c.number = "5551234";
          return c;
        }()),
        caller([] {
          // The number 5551234 is gone here: a second DATE clears what the first call had
          // gathered, so that one caller's number is never shown with another's date.
          CallerId c;
          c.date = "0322";
          return c;
        }())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallerIdReader reader;
    std::vector<ModemCallEvent> events;
    // Events are collected over all pieces, so a row fixes their order but not which piece
    // completes them.
    for (const std::string& piece : c.pieces)
      for (const auto& e : reader.Feed(piece)) events.push_back(e);
    EXPECT_EQ(events, c.events);
  }

  CallerIdReader reader;
  reader.Feed("NMBR = 5551234\r\nNAME = JOHN");
  // Without this, " DOE" would complete the name line and give an event of its own, and the TIME
  // event would still carry 5551234.
  reader.Reset();  // the call ended: its data and the half line are gone
  const auto events = reader.Feed(" DOE\r\nTIME = 0900\r\n");
  ASSERT_EQ(events.size(), 1u);
  CallerId time_only;
  time_only.time = "0900";
  EXPECT_EQ(events[0].caller, time_only);
  // A line without an end is bounded.
  EXPECT_TRUE(reader.Feed(std::string(100000, 'x')).empty());
  // The leading CR LF ends the overlong line, which gives no event itself, and the reader then
  // recognises RING again.
  EXPECT_EQ(reader.Feed("\r\nRING\r\n").size(), 1u);
}

// The caller's address is first reduced to its number: the display name, the scheme, the host and
// the parameters do not count. Numbers then match when they differ only in a country code, leading
// zeros or the outside-line prefix.
TEST(CallerMatching, DigitsOnlyWithoutPrefixOrCountryCode) {
  // The expected values below are positions in this list, so a new entry belongs at the end.
  const std::vector<std::string> book = {
      "(030) 12 34 56",    // 0: Berlin, written the national way
      "555-1234",          // 1
      "1-800-FOX",         // 2
      "+44 20 7946 0958",  // 3: London, written the international way
      "12",                // 4: an extension
      "",                  // 5: an entry without a number
      "0030 123456",       // 6: Berlin again, later in the books
      "9 555-9876",        // 7: stored with the outside-line prefix
  };
  struct Case {
    const char* caller;
    const char* prefix;
    int index;
  };
  // "02079460958" finds entry 3 because, without its leading 0, it is the end of 442079460958.
  // "18003690" has an extra digit at its end, and differences there are not forgiven. With prefix
  // 9, "95551234" is compared as 5551234.
  const Case cases[] = {
      {"030123456", "", 0},
      {"+4930123456", "", 0},
      {"sip:+4930123456@host", "", 0},
      {"sip:004930123456@pbx.example.org;user=phone", "", 0},
      {"\"Anna Beispiel\" <sip:+49-30-123456@host>", "", 0},
      {"Anna <sips:030123456@host:5061;transport=tls>", "", 0},
      {"tel:+49-30-123456", "", 0},
      {"5551234", "", 1},
      {"sip:5551234@127.0.0.1:5062", "", 1},
      {"01800369", "", 2},
      {"18003690", "", -1},
      {"+442079460958", "", 3},
      {"02079460958", "", 3},
      {"004402079460958", "", -1},  // the trunk 0 after a country code is not dialed
      {"12", "", 4},
      {"112", "", -1},  // short numbers match only whole
      {"0012", "", 4},
      {"95551234", "9", 1},          // a caller shown with the prefix ahead
      {"5559876", "9", 7},           // an entry stored with it
      {"sip:alice@example.org", "", -1},
      {"\"Room 12\" <sip:alice@example.org>", "", -1},  // digits of the name do not count
      {"Anna Beispiel", "", -1},
      {"", "", -1},
      {"P", "", -1},
      {"5550000", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caller) + " prefix " + c.prefix);
    EXPECT_EQ(MatchCaller(c.caller, book, c.prefix), c.index);
  }
  // The same digits win over a match with a country code, wherever they
  // stand in the books.
  EXPECT_EQ(MatchCaller("0030123456", {"+4930123456", "0030 123456"}, ""), 1);
  EXPECT_EQ(MatchCaller("5551234", {}, ""), -1);
}

}  // namespace
}  // namespace line
