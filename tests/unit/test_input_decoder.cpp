// The input decoder against the bytes real terminals send: xterm, tmux and
// screen, the Linux console and rxvt; partial and broken sequences; timing.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "forms/input_decoder.h"
#include "forms/keys.h"

namespace {

using forms::InputDecoder;
using forms::InputEvent;
using forms::InputType;
using namespace forms;  // key codes and shift bits
using std::chrono::milliseconds;

constexpr platform::Nanos kStart = std::chrono::seconds(100);

// An event as the table writes it.
struct Ev {
  InputType type = InputType::Key;
  int key = 0;
  int ch = 0;
  int shift = 0;
  int x = 0, y = 0, button = 0;
  bool operator==(const Ev&) const = default;
};

Ev K(int key, int shift = 0, int ch = 0) { return {InputType::Key, key, ch, shift}; }
// A typed character: its key code, its byte and its shift as the terminal
// types it without a modifier.
Ev C(char c) {
  if (c >= 'a' && c <= 'z') return K(c - 32, 0, c);
  if (c >= 'A' && c <= 'Z') return K(c, kShift, c);
  if (c >= '0' && c <= '9') return K(c, 0, c);
  if (c == ' ') return K(kKeySpace, 0, ' ');
  return K(kKeyOther, 0, static_cast<unsigned char>(c));
}
Ev Alt(Ev e) {
  e.shift |= kAlt;
  e.ch = 0;
  return e;
}
Ev M(InputType type, int x, int y, int button, int shift = 0) { return {type, 0, 0, shift, x, y, button}; }

Ev Of(const InputEvent& e) {
  Ev out{e.type};
  if (e.type == InputType::Key) {
    out.key = e.key_code;
    out.ch = static_cast<int>(e.ch);
    out.shift = e.shift;
  } else {
    out.x = e.x;
    out.y = e.y;
    out.button = e.button;
    out.shift = e.shift;
  }
  return out;
}

std::string Show(const std::vector<Ev>& events) {
  std::ostringstream out;
  for (const Ev& e : events) {
    if (e.type == InputType::Key) {
      out << "[key " << e.key << " ch " << e.ch << " shift " << e.shift << "]";
    } else {
      out << "[mouse " << static_cast<int>(e.type) << " x " << e.x << " y " << e.y << " button " << e.button
          << " shift " << e.shift << "]";
    }
  }
  return out.str();
}

std::vector<Ev> Drain(InputDecoder& d, platform::Nanos now) {
  std::vector<Ev> out;
  InputEvent e;
  while (d.Poll(e, now)) out.push_back(Of(e));
  return out;
}

struct Case {
  const char* name;  // the test's name: the terminal and the key
  std::string bytes;
  std::vector<Ev> events;
};

const Ev kUp = K(kKeyUp), kDown = K(kKeyDown), kLeft = K(kKeyLeft), kRight = K(kKeyRight);
const Ev kEnter = K(kKeyReturn, 0, 13), kEsc = K(kKeyEscape, 0, 27);

// Complete sequences: decoded as soon as they are read.
const Case kComplete[] = {
    // xterm, cursor keys in normal and application mode.
    {"XtermUp", "\x1b[A", {kUp}},
    {"XtermDown", "\x1b[B", {kDown}},
    {"XtermRight", "\x1b[C", {kRight}},
    {"XtermLeft", "\x1b[D", {kLeft}},
    {"XtermAppUp", "\x1bOA", {kUp}},
    {"XtermAppDown", "\x1bOB", {kDown}},
    {"XtermAppRight", "\x1bOC", {kRight}},
    {"XtermAppLeft", "\x1bOD", {kLeft}},
    {"XtermHome", "\x1b[H", {K(kKeyHome)}},
    {"XtermEnd", "\x1b[F", {K(kKeyEnd)}},
    {"XtermAppHome", "\x1bOH", {K(kKeyHome)}},
    {"XtermAppEnd", "\x1bOF", {K(kKeyEnd)}},
    {"XtermInsert", "\x1b[2~", {K(kKeyInsert)}},
    {"XtermDelete", "\x1b[3~", {K(kKeyDelete)}},
    {"XtermPageUp", "\x1b[5~", {K(kKeyPageUp)}},
    {"XtermPageDown", "\x1b[6~", {K(kKeyPageDown)}},
    {"XtermF1", "\x1bOP", {K(kKeyF1)}},
    {"XtermF2", "\x1bOQ", {K(kKeyF2)}},
    {"XtermF3", "\x1bOR", {K(kKeyF3)}},
    {"XtermF4", "\x1bOS", {K(kKeyF4)}},
    {"XtermF5", "\x1b[15~", {K(kKeyF5)}},
    {"XtermF6", "\x1b[17~", {K(kKeyF6)}},
    {"XtermF7", "\x1b[18~", {K(kKeyF7)}},
    {"XtermF8", "\x1b[19~", {K(kKeyF8)}},
    {"XtermF9", "\x1b[20~", {K(kKeyF9)}},
    {"XtermF10", "\x1b[21~", {K(kKeyF10)}},
    {"XtermF11", "\x1b[23~", {K(kKeyF11)}},
    {"XtermF12", "\x1b[24~", {K(kKeyF12)}},
    {"XtermShiftUp", "\x1b[1;2A", {K(kKeyUp, kShift)}},
    {"XtermShiftDown", "\x1b[1;2B", {K(kKeyDown, kShift)}},
    {"XtermCtrlRight", "\x1b[1;5C", {K(kKeyRight, kCtrl)}},
    {"XtermAltLeft", "\x1b[1;3D", {K(kKeyLeft, kAlt)}},
    {"XtermCtrlShiftDown", "\x1b[1;6B", {K(kKeyDown, kCtrl | kShift)}},
    {"XtermCtrlAltUp", "\x1b[1;7A", {K(kKeyUp, kCtrl | kAlt)}},
    {"XtermShiftHome", "\x1b[1;2H", {K(kKeyHome, kShift)}},
    {"XtermShiftEnd", "\x1b[1;2F", {K(kKeyEnd, kShift)}},
    {"XtermCtrlHome", "\x1b[1;5H", {K(kKeyHome, kCtrl)}},
    {"XtermCtrlEnd", "\x1b[1;5F", {K(kKeyEnd, kCtrl)}},
    {"XtermShiftInsert", "\x1b[2;2~", {K(kKeyInsert, kShift)}},
    {"XtermShiftDelete", "\x1b[3;2~", {K(kKeyDelete, kShift)}},
    {"XtermCtrlDelete", "\x1b[3;5~", {K(kKeyDelete, kCtrl)}},
    {"XtermShiftPageUp", "\x1b[5;2~", {K(kKeyPageUp, kShift)}},
    {"XtermCtrlPageDown", "\x1b[6;5~", {K(kKeyPageDown, kCtrl)}},
    {"XtermShiftF1", "\x1b[1;2P", {K(kKeyF1, kShift)}},
    {"XtermCtrlF4", "\x1b[1;5S", {K(kKeyF4, kCtrl)}},
    {"XtermShiftF5", "\x1b[15;2~", {K(kKeyF5, kShift)}},
    {"XtermCtrlF6", "\x1b[17;5~", {K(kKeyF6, kCtrl)}},
    {"XtermAltF10", "\x1b[21;3~", {K(kKeyF10, kAlt)}},
    {"XtermCtrlShiftF12", "\x1b[24;6~", {K(kKeyF12, kCtrl | kShift)}},
    {"XtermCtrlTab", "\x1b[27;5;9~", {K(kKeyTab, kCtrl)}},
    {"XtermCtrlShiftTab", "\x1b[27;6;9~", {K(kKeyTab, kCtrl | kShift)}},
    {"XtermCtrlEnter", "\x1b[27;5;13~", {K(kKeyReturn, kCtrl)}},
    {"XtermModifiedCtrlA", "\x1b[27;5;97~", {K('A', kCtrl, 1)}},
    {"XtermKeypadEnter", "\x1bOM", {kEnter}},
    {"XtermKeypadDigit", "\x1bOw", {C('7')}},
    {"XtermKeypadPlus", "\x1bOk", {C('+')}},
    {"XtermKeypadCentreIgnored", "\x1b[E", {}},
    {"BackTab", "\x1b[Z", {K(kKeyTab, kShift)}},
    {"CsiUCtrlTab", "\x1b[9;5u", {K(kKeyTab, kCtrl)}},
    {"CsiUShiftEnter", "\x1b[13;2u", {K(kKeyReturn, kShift)}},
    {"CsiUAltB", "\x1b[98;3u", {Alt(C('b'))}},
    // tmux and screen (TERM=screen, tmux-256color).
    {"TmuxHome", "\x1b[1~", {K(kKeyHome)}},
    {"TmuxEnd", "\x1b[4~", {K(kKeyEnd)}},
    {"TmuxCtrlLeft", "\x1b[1;5D", {K(kKeyLeft, kCtrl)}},
    {"TmuxShiftF2", "\x1b[1;2Q", {K(kKeyF2, kShift)}},
    {"TmuxAltPageUp", "\x1b[5;3~", {K(kKeyPageUp, kAlt)}},
    // The Linux console.
    {"LinuxF1", "\x1b[[A", {K(kKeyF1)}},
    {"LinuxF2", "\x1b[[B", {K(kKeyF2)}},
    {"LinuxF3", "\x1b[[C", {K(kKeyF3)}},
    {"LinuxF4", "\x1b[[D", {K(kKeyF4)}},
    {"LinuxF5", "\x1b[[E", {K(kKeyF5)}},
    {"LinuxShiftF3", "\x1b[25~", {K(kKeyF3, kShift)}},
    {"LinuxShiftF8", "\x1b[32~", {K(kKeyF8, kShift)}},
    {"LinuxKeypadCentreIgnored", "\x1b[G", {}},
    // rxvt.
    {"RxvtHome", "\x1b[7~", {K(kKeyHome)}},
    {"RxvtEnd", "\x1b[8~", {K(kKeyEnd)}},
    {"RxvtF1", "\x1b[11~", {K(kKeyF1)}},
    {"RxvtF4", "\x1b[14~", {K(kKeyF4)}},
    {"RxvtShiftUp", "\x1b[a", {K(kKeyUp, kShift)}},
    {"RxvtShiftDown", "\x1b[b", {K(kKeyDown, kShift)}},
    {"RxvtShiftRight", "\x1b[c", {K(kKeyRight, kShift)}},
    {"RxvtShiftLeft", "\x1b[d", {K(kKeyLeft, kShift)}},
    {"RxvtCtrlUp", "\x1bOa", {K(kKeyUp, kCtrl)}},
    {"RxvtCtrlLeft", "\x1bOd", {K(kKeyLeft, kCtrl)}},
    {"RxvtShiftHome", "\x1b[7$", {K(kKeyHome, kShift)}},
    {"RxvtShiftEnd", "\x1b[8$", {K(kKeyEnd, kShift)}},
    {"RxvtShiftDelete", "\x1b[3$", {K(kKeyDelete, kShift)}},
    {"RxvtCtrlEnd", "\x1b[8^", {K(kKeyEnd, kCtrl)}},
    {"RxvtCtrlPageDown", "\x1b[6^", {K(kKeyPageDown, kCtrl)}},
    {"RxvtShiftF11", "\x1b[23$", {K(kKeyF11, kShift)}},
    {"RxvtCtrlF1", "\x1b[11^", {K(kKeyF1, kCtrl)}},
    {"RxvtCtrlShiftF2", "\x1b[12@", {K(kKeyF2, kCtrl | kShift)}},
    {"RxvtAltUp", "\x1b\x1b[A", {K(kKeyUp, kAlt)}},
    {"RxvtAltF5", "\x1b\x1b[15~", {K(kKeyF5, kAlt)}},
    // Keys that type a control byte, and typed text.
    {"Tab", "\t", {K(kKeyTab, 0, 9)}},
    {"BackspaceDel", "\x7f", {K(kKeyBack, 0, 8)}},
    {"BackspaceCtrlH", "\x08", {K(kKeyBack, 0, 8)}},
    {"EnterCr", "\r", {kEnter}},
    {"EnterLf", "\n", {kEnter}},
    {"CtrlA", "\x01", {K('A', kCtrl, 1)}},
    {"CtrlC", "\x03", {K('C', kCtrl, 3)}},
    {"CtrlZ", "\x1a", {K('Z', kCtrl, 26)}},
    {"CtrlSpace", std::string(1, '\0'), {K(kKeySpace, kCtrl, 0)}},
    {"CtrlBackslash", "\x1c", {K(kKeyOther, kCtrl, 28)}},
    {"LetterSmall", "a", {C('a')}},
    {"LetterCapital", "A", {C('A')}},
    {"Digit", "7", {C('7')}},
    {"Space", " ", {C(' ')}},
    {"Punctuation", "#", {C('#')}},
    {"AltLetter", "\x1bx", {Alt(C('x'))}},
    {"AltCapital", "\x1bX", {Alt(C('X'))}},
    {"AltDigit",
     "\x1b"
     "5",
     {Alt(C('5'))}},
    {"AltEnter", "\x1b\r", {Alt(kEnter)}},
    {"AltBackspace", "\x1b\x7f", {Alt(K(kKeyBack, 0, 8))}},
    {"EscTwiceThenLetter", "\x1b\x1bx", {kEsc, Alt(C('x'))}},
    // Typed characters come as their code points, whether the code page
    // has them or not; bytes that are no UTF-8 type U+FFFD, one each.
    {"Utf8EAcute", "\xc3\xa9", {K(kKeyOther, 0, 0xE9)}},
    {"Utf8ADiaeresis", "\xc3\xa4", {K(kKeyOther, 0, 0xE4)}},
    {"Utf8Pi", "\xcf\x80", {K(kKeyOther, 0, 0x3C0)}},
    {"Utf8BoxCorner", "\xe2\x95\x97", {K(kKeyOther, 0, 0x2557)}},
    {"Utf8Euro", "\xe2\x82\xac", {K(kKeyOther, 0, 0x20AC)}},
    {"Utf8Smiley", "\xe2\x98\xba", {K(kKeyOther, 0, 0x263A)}},
    {"Utf8Cjk", "\xe6\x97\xa5", {K(kKeyOther, 0, 0x65E5)}},
    {"Utf8FourBytes", "\xf0\x9f\x98\x80", {K(kKeyOther, 0, 0x1F600)}},
    {"Utf8C1ControlTypesNothing", "\xc2\x85", {K(kKeyOther, 0, 0)}},
    {"Utf8InvalidByte",
     "\xff"
     "a",
     {K(kKeyOther, 0, 0xFFFD), C('a')}},
    {"Utf8Overlong",
     "\xe0\x80\x80",
     {K(kKeyOther, 0, 0xFFFD), K(kKeyOther, 0, 0xFFFD), K(kKeyOther, 0, 0xFFFD)}},
    {"Utf8BrokenByAscii",
     "\xc3"
     "a",
     {K(kKeyOther, 0, 0xFFFD), C('a')}},
    {"AltUtf8", "\x1b\xc3\xa9", {Alt(K(kKeyOther, 0, 0xE9))}},
    // SGR mouse (ESC [ < button ; column ; row M or m, 1-based).
    {"SgrLeftPress", "\x1b[<0;11;6M", {M(InputType::MouseDown, 10, 5, 1)}},
    {"SgrLeftRelease", "\x1b[<0;11;6m", {M(InputType::MouseUp, 10, 5, 1)}},
    {"SgrRightPress", "\x1b[<2;1;1M", {M(InputType::MouseDown, 0, 0, 2)}},
    {"SgrMiddlePress", "\x1b[<1;80;25M", {M(InputType::MouseDown, 79, 24, 4)}},
    {"SgrDragLeft", "\x1b[<32;20;10M", {M(InputType::MouseMove, 19, 9, 1)}},
    {"SgrMoveNoButton", "\x1b[<35;20;10M", {M(InputType::MouseMove, 19, 9, 0)}},
    {"SgrCtrlClick", "\x1b[<16;5;5M", {M(InputType::MouseDown, 4, 4, 1, kCtrl)}},
    {"SgrShiftAltClick", "\x1b[<12;5;5M", {M(InputType::MouseDown, 4, 4, 1, kShift | kAlt)}},
    {"SgrFarCell", "\x1b[<0;300;120M", {M(InputType::MouseDown, 299, 119, 1)}},
    {"SgrWheelIgnored", "\x1b[<64;5;5M", {}},
    {"SgrClick",
     "\x1b[<0;3;4M\x1b[<0;3;4m",
     {M(InputType::MouseDown, 2, 3, 1), M(InputType::MouseUp, 2, 3, 1)}},
    // X10 mouse (ESC [ M and button, column, row as bytes of 32 + value).
    {"X10LeftPress", "\x1b[M +&", {M(InputType::MouseDown, 10, 5, 1)}},
    {"X10RightPressRelease",
     "\x1b[M\"!!\x1b[M#!!",
     {M(InputType::MouseDown, 0, 0, 2), M(InputType::MouseUp, 0, 0, 2)}},
    {"X10MiddlePress", "\x1b[M!\x70\x39", {M(InputType::MouseDown, 79, 24, 4)}},
    {"X10DragLeft", "\x1b[M@*)", {M(InputType::MouseMove, 9, 8, 1)}},
    {"X10CtrlPress", "\x1b[M0!!", {M(InputType::MouseDown, 0, 0, 1, kCtrl)}},
    {"X10HighColumn", "\x1b[M \xc8!", {M(InputType::MouseDown, 167, 0, 1)}},
    {"X10OffTheEdgeIgnored", std::string("\x1b[M \0!", 6), {}},
    // Sequences that mean nothing here are dropped whole.
    {"UnknownTildeDropped", "\x1b[99~a", {C('a')}},
    {"DeviceReplyDropped", "\x1b[?1;2c", {}},
    {"FocusReportDropped", "\x1b[I", {}},
    {"PasteMarksDropped", "\x1b[200~ab\x1b[201~", {C('a'), C('b')}},
    // Broken off by a control byte: the keys it holds, then that byte.
    {"SgrBrokenByEnter", "\x1b[<\r", {Alt(C('[')), C('<'), kEnter}},
    {"CsiBrokenByCtrlC", "\x1b[1;\x03", {Alt(C('[')), C('1'), C(';'), K('C', kCtrl, 3)}},
    {"Ss3BrokenByTab", "\x1bO\t", {Alt(C('O')), K(kKeyTab, 0, 9)}},
};

std::string NameOf(const testing::TestParamInfo<Case>& info) { return info.param.name; }

class Complete : public testing::TestWithParam<Case> {};

TEST_P(Complete, DecodedAtOnce) {
  const Case& c = GetParam();
  InputDecoder d;
  d.Feed(c.bytes, kStart);
  const std::vector<Ev> got = Drain(d, kStart);
  EXPECT_EQ(Show(got), Show(c.events));
  EXPECT_FALSE(d.Deadline().has_value()) << "bytes are still held";
}

// A terminal's write may be split anywhere (a slow line, a full buffer):
// the same events, byte by byte within the time-out.
TEST_P(Complete, DecodedWhenSplitIntoBytes) {
  const Case& c = GetParam();
  InputDecoder d;
  std::vector<Ev> got;
  platform::Nanos now = kStart;
  for (const char b : c.bytes) {
    d.Feed(std::string_view(&b, 1), now);
    for (const Ev& e : Drain(d, now)) got.push_back(e);
    now += milliseconds(10);
  }
  EXPECT_EQ(Show(got), Show(c.events));
}

INSTANTIATE_TEST_SUITE_P(Terminals, Complete, testing::ValuesIn(kComplete), NameOf);

// Whole table at once: every sequence ends where it should.
TEST(InputDecoder, TableAsOneStream) {
  std::string bytes;
  std::vector<Ev> want;
  for (const Case& c : kComplete) {
    bytes += c.bytes;
    want.insert(want.end(), c.events.begin(), c.events.end());
  }
  InputDecoder d;
  d.Feed(bytes, kStart);
  EXPECT_EQ(Show(Drain(d, kStart)), Show(want));
}

// Incomplete sequences: nothing until the time-out, then the keys they hold.
const Case kPartial[] = {
    {"EscAlone", "\x1b", {kEsc}},
    {"EscTwice", "\x1b\x1b", {kEsc, kEsc}},
    {"CsiIntroducer", "\x1b[", {Alt(C('['))}},
    {"Ss3Introducer", "\x1bO", {Alt(C('O'))}},
    {"SgrMouseStart", "\x1b[<", {Alt(C('[')), C('<')}},
    {"SgrMouseHalf", "\x1b[<0;11", {Alt(C('[')), C('<'), C('0'), C(';'), C('1'), C('1')}},
    {"X10MouseStart", "\x1b[M", {Alt(C('[')), C('M')}},
    {"X10MouseTwoBytes", "\x1b[M +", {Alt(C('[')), C('M'), C(' '), C('+')}},
    {"ModifiedKeyHalf", "\x1b[1;5", {Alt(C('[')), C('1'), C(';'), C('5')}},
    {"LinuxFunctionHalf", "\x1b[[", {Alt(C('[')), C('[')}},
    {"AltWithCsiHalf", "\x1b\x1b[", {kEsc, Alt(C('['))}},
    {"Utf8Half", "\xc3", {K(kKeyOther, 0, 0xFFFD)}},
    {"Utf8ThreeOfFour", "\xf0\x9f\x98", {K(kKeyOther, 0, 0xFFFD)}},
    {"AltUtf8Half", "\x1b\xe2\x82", {Alt(K(kKeyOther, 0, 0xFFFD))}},
    {"TextThenEsc", "ab\x1b", {C('a'), C('b'), kEsc}},
};

class Partial : public testing::TestWithParam<Case> {};

TEST_P(Partial, DeliveredAfterTheTimeOut) {
  const Case& c = GetParam();
  InputDecoder d;
  d.Feed(c.bytes, kStart);
  std::vector<Ev> got = Drain(d, kStart + InputDecoder::kSequenceTimeout - milliseconds(1));
  const std::vector<Ev> before(got.begin(), got.end());
  ASSERT_TRUE(d.Deadline().has_value());
  EXPECT_LE(*d.Deadline(), kStart + InputDecoder::kSequenceTimeout);
  for (const Ev& e : Drain(d, *d.Deadline())) got.push_back(e);
  EXPECT_EQ(Show(got), Show(c.events));
  EXPECT_FALSE(d.Deadline().has_value());
  // Only what came before the incomplete sequence is out before the time-out.
  for (const Ev& e : before) EXPECT_NE(e.key, kKeyEscape) << Show(before);
  EXPECT_LT(before.size(), c.events.size()) << Show(before);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Partial, testing::ValuesIn(kPartial), NameOf);

TEST(InputDecoder, SequenceCompletedWithinTheTimeOut) {
  InputDecoder d;
  d.Feed("\x1b[", kStart);
  EXPECT_TRUE(Drain(d, kStart).empty());
  d.Feed("1;5C", kStart + milliseconds(30));
  EXPECT_EQ(Show(Drain(d, kStart + milliseconds(30))), Show({K(kKeyRight, kCtrl)}));
}

// The wait counts from the last byte that arrived, so a sequence that is
// still coming in is not cut.
TEST(InputDecoder, TimeOutCountsFromTheLastByte) {
  InputDecoder d;
  d.Feed("\x1b[<0;1", kStart);
  d.Feed("1;6", kStart + milliseconds(40));
  EXPECT_TRUE(Drain(d, kStart + milliseconds(60)).empty());
  EXPECT_EQ(*d.Deadline(), kStart + milliseconds(40) + InputDecoder::kSequenceTimeout);
  d.Feed("M", kStart + milliseconds(70));
  EXPECT_EQ(Show(Drain(d, kStart + milliseconds(70))), Show({M(InputType::MouseDown, 10, 5, 1)}));
}

// Bytes read late (the program was busy) are not waited for again once
// their time-out has passed.
TEST(InputDecoder, EscReadLateIsEscAtOnceAfterItsTimeOut) {
  InputDecoder d;
  d.Feed("\x1b", kStart);
  EXPECT_EQ(Show(Drain(d, kStart + std::chrono::seconds(2))), Show({kEsc}));
}

// Keys typed after an Esc within its time-out make it Alt; after it, they
// are keys of their own.
TEST(InputDecoder, EscThenLetterAfterTheTimeOut) {
  InputDecoder d;
  d.Feed("\x1b", kStart);
  EXPECT_TRUE(Drain(d, kStart + milliseconds(10)).empty());
  EXPECT_EQ(Show(Drain(d, kStart + milliseconds(50))), Show({kEsc}));
  d.Feed("x", kStart + milliseconds(60));
  EXPECT_EQ(Show(Drain(d, kStart + milliseconds(60))), Show({C('x')}));
}

// A sequence far longer than any key's is not waited for: its bytes are
// typed as they stand.
TEST(InputDecoder, OverlongSequenceIsNotHeld) {
  InputDecoder d;
  d.Feed("\x1b[" + std::string(40, '1'), kStart);
  const std::vector<Ev> got = Drain(d, kStart);
  EXPECT_FALSE(d.Deadline().has_value());
  ASSERT_EQ(got.size(), 41u);
  EXPECT_EQ(Show({got[0], got[40]}), Show({Alt(C('[')), C('1')}));
}

TEST(InputDecoder, X10ReleaseTakesTheButtonLastPressed) {
  InputDecoder d;
  d.Feed("\x1b[M!!!\x1b[M#!!\x1b[M !!\x1b[M#!!", kStart);
  EXPECT_EQ(Show(Drain(d, kStart)), Show({M(InputType::MouseDown, 0, 0, 4), M(InputType::MouseUp, 0, 0, 4),
                                          M(InputType::MouseDown, 0, 0, 1), M(InputType::MouseUp, 0, 0, 1)}));
}

// The terminal's own entry wins over what the decoder knows.
TEST(InputDecoder, TerminfoSequenceWins) {
  InputDecoder d;
  d.AddSequence("\x1b[1~", kKeyInsert, 0);  // a terminal whose Find key is left of Insert
  d.AddSequence("\x1b[G", kKeyF5, kShift);
  d.AddSequence("x", kKeyF1, 0);  // not an escape sequence: not taken
  d.Feed("\x1b[1~\x1b[Gx", kStart);
  EXPECT_EQ(Show(Drain(d, kStart)), Show({K(kKeyInsert), K(kKeyF5, kShift), C('x')}));
}

TEST(InputDecoder, ResetForgetsHeldBytes) {
  InputDecoder d;
  d.Feed("a\x1b[", kStart);
  d.Reset();
  EXPECT_FALSE(d.Deadline().has_value());
  EXPECT_TRUE(Drain(d, kStart + std::chrono::seconds(1)).empty());
}

}  // namespace
