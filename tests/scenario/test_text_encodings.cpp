// Text files keep the encoding they have: the editor, the notes pad, the
// log viewer and the help viewer read a UTF-8 file as UTF-8 and write it
// back so, any other file as the code page; new files follow the locale;
// characters that code-page text lacks are transliterated and the user is
// told, in a book field too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "calllog/logutils.h"
#include "calllog_fixture.h"
#include "help/notes.h"
#include "logdata/logline.h"
#include "platform/codepage.h"
#include "platform/utf8.h"
#include "test_editor_fixture.h"

namespace {

const std::string kUtf8Locale = "C.UTF-8";

// A file in the editor: its bytes, the locale of the program, what is
// typed at the end of its text (UTF-8, as a UTF-8 terminal types it; "\b"
// is Backspace), the bytes saved and what the status line then says.
struct FileCase {
  const char* name;
  std::string bytes;
  std::string locale;
  std::string typed;
  std::string saved;
  std::string status;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kGruesse = "Gr\u00FC\u00DFe aus M\u00FCnchen \u2014 \u201Cquoted\u201D\r\n";

const FileCase kFileCases[] = {
    {"AsciiInACLocale", "Hello\r\nworld", "C", " caf\u00E9 \u2014", "Hello\r\nworld caf\x82 -",
     "CP437  Not in code page 437: \"\u2014\" became \"-\"."},
    {"AsciiInAUtf8Locale", "Hello\r\nworld", kUtf8Locale, " caf\u00E9 \u2014",
     "Hello\r\nworld caf\u00E9 \u2014", "UTF-8"},
    {"Utf8Accents", kGruesse, "C", "caf\u00E9", kGruesse + "caf\u00E9", "UTF-8"},
    {"CjkAndEmoji", "\u65E5\u672C\u8A9E \U0001F600 e\u0301", "C", " \u4E2D\u6587\U0001F603",
     "\u65E5\u672C\u8A9E \U0001F600 e\u0301 \u4E2D\u6587\U0001F603", "UTF-8"},
    {"CodePageBytes", "J\x81rgen \x82t\x82 \xC9\xCD\xBB", kUtf8Locale, " caf\u00E9 \u20AC",
     "J\x81rgen \x82t\x82 \xC9\xCD\xBB caf\x82 EUR",
     "CP437  Not in code page 437: \"\u20AC\" became \"EUR\"."},
    {"InvalidUtf8", "caf\xC3 ok \xE9t\xE9", kUtf8Locale, "\u00FC", "caf\xC3 ok \xE9t\xE9\x81", "CP437"},
    // 32767 bytes: full. x and ü do not fit; after a Backspace z does.
    {"Utf8AtThe32KEdge", Repeat("\u00E9", 16383) + "a", "C", "x\b\u00FCz", Repeat("\u00E9", 16383) + "z",
     "UTF-8"},
};

class EditorFileEncoding : public editortest::EditorScenario,
                           public ::testing::WithParamInterface<FileCase> {};

TEST_P(EditorFileEncoding, IsEditedAndSavedInTheEncodingItHas) {
  const FileCase& c = GetParam();
  h.SetLocale(c.locale);
  h.Dir().Write("a.txt", c.bytes);
  Start();
  OpenFile("a.txt");
  ASSERT_EQ(Text().Text(), c.bytes);
  h.Key(forms::kKeyEnd, forms::kCtrl);
  h.TypeUtf8(c.typed);
  h.Ctrl('S');
  EXPECT_FALSE(Ed().Changed());
  EXPECT_EQ(h.Dir().Read("a.txt"), c.saved);
  EXPECT_EQ(h.Dir().Read("a.bak"), c.bytes);
  EXPECT_EQ(h.Ctl("frmSDINotePad", "txtStatus").Text(), c.status);
  // A file read as UTF-8 stays well-formed UTF-8.
  if (c.status.rfind("UTF-8", 0) == 0) {
    EXPECT_TRUE(platform::IsUtf8(h.Dir().Read("a.txt")));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, EditorFileEncoding, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

using TextEncodings = editortest::EditorScenario;

TEST_F(TextEncodings, TheEditorShowsUtf8AsItIsAndRefusesOneByteTooMany) {
  h.Dir().Write("a.txt", kGruesse + "\u65E5\u672C\u8A9E \U0001F600\r\n");
  h.Dir().Write("big.txt", Repeat("\u00E9", 16384));  // 32768 bytes
  Start();
  OpenFile("a.txt");
  const std::string screen = h.Utf8Screen();
  EXPECT_NE(screen.find("Gr\u00FC\u00DFe aus M\u00FCnchen \u2014 \u201Cquoted\u201D"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\u65E5\u672C\u8A9E \U0001F600"), std::string::npos) << screen;
  OpenFile("big.txt");
  ExpectMessage("Can't open specified file.\r\rFile is greater than 32K");
  EXPECT_EQ(Title(), "Editor: Untitled");
}

TEST_F(TextEncodings, FindAndChangeWorkOnUtf8Text) {
  h.Dir().Write("a.txt", "Gr\u00FC\u00DFe aus M\u00FCnchen, gr\u00FC\u00DFe \u65E5\u672C");
  Start();
  OpenFile("a.txt");
  Menu('S', 'f');
  ASSERT_EQ(Active(), "frmCmnDlg");
  EXPECT_EQ(Dlg("txtSearchFind").Encoding(), platform::TextEncoding::Utf8);
  h.TypeUtf8("gr\u00FC\u00DFe");
  h.Enter();
  EXPECT_EQ(Text().SelText(), "Gr\u00FC\u00DFe");
  h.Key(forms::kKeyF3);
  EXPECT_EQ(Text().SelText(), "gr\u00FC\u00DFe");
  EXPECT_EQ(Ed().FoundPosition(), 20);  // characters, not bytes
  Text().SetSelStart(0);
  Menu('S', 'c');
  h.TypeUtf8("\u00FC");
  h.ClickControl("frmCmnDlg", "txtSearchChange");
  h.TypeUtf8("\u00FC\u00FC");
  h.ClickControl("frmCmnDlg", "cmdSearchChangeAll");
  ExpectMessage(" 3 changes made");
  EXPECT_EQ(Text().Text(),
            "Gr\u00FC\u00FC\u00DFe aus M\u00FC\u00FCnchen, gr\u00FC\u00FC\u00DFe \u65E5\u672C");
}

TEST_F(TextEncodings, ANewTextFollowsTheLocale) {
  h.SetLocale(kUtf8Locale);
  Start();
  EXPECT_EQ(h.Ctl("frmSDINotePad", "txtStatus").Text(), "UTF-8");
  h.TypeUtf8("J\u00FCrgen \u2014 \u65E5");
  Menu('F', 'a');
  TypeFileName("new.txt");
  EXPECT_EQ(h.Dir().Read("new.txt"), "J\u00FCrgen \u2014 \u65E5");
}

// The notes pad: the notes file as it was (none: empty), the locale, what
// is typed under the new stamp, and the notes saved after the stamp.
struct NotesCase {
  const char* name;
  std::string file;
  std::string locale;
  std::string typed;
  std::string saved_tail;
  std::string status;
};

const NotesCase kNotesCases[] = {
    {"NewInACLocale", "", "C", "J\u00FCrgen \u2014 \u20AC", "J\x81rgen - EUR",
     "Not in code page 437: \"\u2014\" became \"-\", \"\u20AC\" became \"EUR\"."},
    {"NewInAUtf8Locale", "", kUtf8Locale, "J\u00FCrgen \u2014 \u65E5", "J\u00FCrgen \u2014 \u65E5", ""},
    {"CodePageNotesStayCodePage", "J\x81rgen\r\n", kUtf8Locale, "M\u00FCller", "M\x81ller", ""},
    {"Utf8NotesStayUtf8", "Gr\u00FC\u00DFe\r\n", "C", "\u65E5\u672C", "\u65E5\u672C", ""},
    {"AsciiNotesTakeTheLocale", "Call back\r\n", kUtf8Locale, "\u00E9", "\u00E9", ""},
};

class NotesEncoding : public ::testing::TestWithParam<NotesCase> {
 protected:
  testsupport::Harness h;
};

TEST_P(NotesEncoding, NotesKeepTheirEncodingAndNewOnesFollowTheLocale) {
  const NotesCase& c = GetParam();
  h.SetLocale(c.locale);
  if (!c.file.empty()) h.Dir().Write("DialNote.txt", c.file);
  h.StartTelvox();
  h.Alt('N');
  if (forms::Runtime::Get().MenuOpen()) h.Enter();
  ASSERT_EQ(h.ActiveForm()->Name(), "Notes");
  h.TypeUtf8(c.typed);
  EXPECT_EQ(h.Ctl("Notes", "txtStatus").Text(), c.status);
  h.ClickControl("Notes", "SaveBut");
  const std::string stamp = help::NoteStamp(h.Clock().Now()) + "\r\n";
  const std::string before = c.file.empty() ? "" : c.file + "\r\n";
  EXPECT_EQ(h.Dir().Read("DialNote.txt"), before + stamp + c.saved_tail + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Notes, NotesEncoding, ::testing::ValuesIn(kNotesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextEncodings, TheLogViewerKeepsTheLogsEncoding) {
  h.Dir().Write("Telvox1.txt", "Calls\r\n\r\nJ\u00FCrgen \u65E5\r\n");
  h.Dir().Write("Telvox2.txt", "Calls\r\n\r\nJ\x81rgen\r\n");
  h.StartTelvox();
  for (int book : {1, 2}) {
    h.Alt('F');
    h.Type("P" + std::to_string(book));
    ASSERT_EQ(Active(), "Editform");
    h.TypeUtf8("\u00DF\u2014");
    h.Alt('X');
    h.Enter();  // Yes, save
    ASSERT_EQ(Active(), "Phone");
  }
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), "\u00DF\u2014Calls\r\n\r\nJ\u00FCrgen \u65E5\r\n");
  EXPECT_EQ(h.Dir().Read("Telvox2.txt"), "\xE1-Calls\r\n\r\nJ\x81rgen\r\n");
}

TEST_F(TextEncodings, AUtf8HelpFileOfTheUsersShowsAsItIs) {
  h.Dir().Write("MyOwn.hlp",
                ".TOPIC:\r\nCaf\u00E9: Gr\u00FC\u00DFe \u2014 \u65E5\u672C\r\n.TOPIC:\r\nMore: x\r\n");
  h.StartTelvox();
  h.Alt('H');
  h.Type("Y");
  ASSERT_EQ(Active(), "HelpFileForm");
  h.Enter();
  ASSERT_EQ(Active(), "EZHelp");
  // The list shows the title in the code page; the text is UTF-8.
  EXPECT_EQ(h.Ctl("EZHelp", "List1").List(0), "Caf\x82");
  EXPECT_EQ(h.Ctl("EZHelp", "Text1").Text().rfind("Caf\u00E9: Gr\u00FC\u00DFe \u2014 \u65E5\u672C\r\n", 0),
            0u);
  EXPECT_NE(h.Utf8Screen().find("Caf\u00E9: Gr\u00FC\u00DFe \u2014 \u65E5\u672C"), std::string::npos);
}

TEST_F(TextEncodings, ACharacterTheBookLacksIsTransliteratedAndTheUserTold) {
  h.StartTelvox();
  h.Alt('F');
  h.Type("A1");
  ASSERT_EQ(Active(), "NameIn");
  EXPECT_TRUE(h.Ctl("NameIn", "Label4").Visible());
  h.TypeUtf8("J\u00FCrgen \u2014 \u0141\u00F3d\u017A");
  EXPECT_EQ(h.Ctl("NameIn", "NameInTxt").Text(),
            "J\x81rgen - L\xA2"
            "dz");
  // The hint row says what became of each once.
  EXPECT_FALSE(h.Ctl("NameIn", "Label4").Visible());
  EXPECT_EQ(
      h.Ctl("NameIn", "txtStatus").Text(),
      "Not in code page 437: \"\u2014\" became \"-\", \"\u0141\" became \"L\", \"\u017A\" became \"z\".");
  EXPECT_NE(h.Utf8Screen().find("\"\u2014\" became \"-\""), std::string::npos);
  h.Enter();
  h.Type("555");
  h.ClickControl("NameIn", "OkBut");
  ASSERT_EQ(Active(), "Phone");
  const std::string book = h.Dir().Read("DialLst1.Dat");
  ASSERT_GE(book.size(), 3u * static_cast<std::size_t>(bookdata::kRecordLength));
  EXPECT_EQ(book.substr(2 * bookdata::kRecordLength, 14),
            "J\x81rgen - L\xA2"
            "dz ");
}

// A logged call of the code-page book's "Jürgen", Extended, with a purpose
// typed in characters the input box (code page) partly lacks: the log in
// UTF-8 in a UTF-8 locale, in the code page in a C locale.
class LoggedCallEncoding : public calllogtest::CallLogScenario, public ::testing::WithParamInterface<bool> {};

TEST_P(LoggedCallEncoding, TheLogFollowsTheLocaleAndKeepsItsColumns) {
  const bool utf8 = GetParam();
  h.SetLocale(utf8 ? kUtf8Locale : "C");
  StartWith(calllogtest::Book1({{"J\x81rgen M\x81ller", "555-0100", "Caf\x82 Ltd", "M\x81nchen", "BY"}}, 2));
  calllogtest::TimeACall(h, "J", 61);
  Stop();
  ASSERT_EQ(ActiveName(), "MyInBoxForm");
  h.TypeUtf8("Caf\u00E9 \u2014 ok");
  EXPECT_EQ(h.Ctl("MyInBoxForm", "txtStatus").Text(), "Not in code page 437: \"\u2014\" became \"-\".");
  h.Enter();
  ASSERT_EQ(ActiveName(), "Phone");
  const std::string bytes = h.Dir().Read("Telvox1.txt");
  EXPECT_EQ(platform::IsUtf8(bytes), utf8);
  const std::vector<std::string> lines = LogLines("Telvox1.txt");
  ASSERT_EQ(lines.size(), 7u);
  const platform::TextEncoding encoding =
      utf8 ? platform::TextEncoding::Utf8 : platform::TextEncoding::CodePage;
  logdata::ReadCall call;
  ASSERT_TRUE(logdata::ParseCallLine(lines[6], true, &call, encoding)) << lines[6];
  const auto text = [utf8](const std::string& cp) { return utf8 ? platform::CodePageToUtf8(cp) : cp; };
  EXPECT_EQ(call.name, text("J\x81rgen M\x81ller"));
  EXPECT_EQ(call.city, text("M\x81nchen"));
  EXPECT_EQ(call.purpose, text("Caf\x82 - ok"));
  // The line is as wide in characters as a code-page line: 127 before the
  // purpose.
  const std::string cp_line =
      utf8 ? platform::Utf8ToCodePage(lines[6], platform::ControlCharacters::Keep) : lines[6];
  EXPECT_EQ(cp_line.size(), 127u + 9u);
  EXPECT_EQ(cp_line.substr(127), "Caf\x82 - ok");
}

INSTANTIATE_TEST_SUITE_P(Locales, LoggedCallEncoding, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Utf8Locale" : "CLocale"; });

// A saved copy is a file of its own: written as the locale has new files.
TEST(LogCopyEncoding, ACopyIsWrittenAsTheLocaleHasNewFiles) {
  struct Case {
    const char* what;
    std::string log;
    std::string locale;
    std::string copy;
    bool told;
  } cases[] = {
      {"code page to UTF-8", "J\x81rgen\r\n", kUtf8Locale, "J\u00FCrgen\r\n", false},
      {"UTF-8 to code page", "J\u00FCrgen \u65E5\r\n", "C", "J\x81rgen ?\r\n", true},
      {"UTF-8 kept", "J\u00FCrgen \u65E5\r\n", kUtf8Locale, "J\u00FCrgen \u65E5\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::Harness h;
    h.SetLocale(c.locale);
    h.Dir().Write("Telvox1.txt", c.log);
    h.StartTelvox();
    h.Alt('F');
    h.Type("US");  // Phone Logs Utils, Save Log1
    ASSERT_EQ(h.ActiveForm()->Name(), "MyInBoxForm");
    h.Ctl("MyInBoxForm", "Text1").SetText("copy.txt");
    h.Enter();
    EXPECT_EQ(h.Dir().Read("copy.txt"), c.copy);
    const std::string message =
        h.ActiveForm()->Name() == "MymsgboxForm" ? h.Ctl("MymsgboxForm", "Label1").Caption() : std::string();
    EXPECT_EQ(message.find("U+65E5 as \"?\"") != std::string::npos, c.told) << message;
  }
}

TEST(LogPrintoutEncoding, AUtf8LogIsPrintedInItAndCutByCharacters) {
  std::vector<std::string> lines = logdata::HeaderLines("Anrufe f\u00FCr Buch 1", true);
  lines.push_back(Repeat("\u00E9", 160));
  const std::string out = calllog::LogPrintout(lines, true, false, platform::TextEncoding::Utf8);
  EXPECT_NE(out.find(std::string(6, ' ') + Repeat("\u00E9", 155) + "\r\n"), std::string::npos);
  EXPECT_EQ(out.find(Repeat("\u00E9", 156)), std::string::npos);
  EXPECT_NE(out.find("Anrufe f\u00FCr Buch 1"), std::string::npos);
  EXPECT_TRUE(platform::IsUtf8(out));
}

}  // namespace
