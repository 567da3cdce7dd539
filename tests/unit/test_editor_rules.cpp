// The editor's rules without its window: "FonEdit.ini" read and written,
// the recent-file list and its captions, backup names, the time stamp,
// searching without regard to case, and the spell checker's command.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "editor/editini.h"
#include "editor/editrules.h"
#include "editor/spell.h"
#include "platform/process.h"
#include "support/fake_clock.h"
#include "support/fake_processes.h"
#include "unit/platform_fixture.h"

namespace {

using editor::EditorSettings;
using editor::ParseEditorSettings;
using editor::RecentFile;
using print::PageFormat;

struct SettingsCase {
  // Ends up as the last part of the test's name through the lambda below, so it must be unique in
  // the list and use only letters, digits and underscores.
  const char* name;
  // A std::string and not a C string, so that a case can carry a zero byte; BinaryJunk does, and
  // gives its length of 6 for that reason.
  std::string bytes;
  std::vector<RecentFile> recent;  // newest first
  PageFormat format;
};

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, Reads) {
  const EditorSettings s = ParseEditorSettings(GetParam().bytes);
  EXPECT_EQ(s.recent, GetParam().recent);
  EXPECT_EQ(s.format, GetParam().format);
}

// kB has quotes and a comma inside its name and a comma in its directory. Nothing is escaped in
// the file, so only the outermost quotes of a line may count as delimiters.
const RecentFile kA{"a.txt", "/home/me"}, kB{"my \"big\", letter.txt", "/home/me/dir, with comma"};
// Characters per line, lines and margin, in the order of the file's last line. The parser falls
// back to these values whenever it cannot use that line.
const PageFormat kDefault{72, 60, 5};

// The file holds a count, then a name line and a directory line for each entry, oldest first, then
// the format. Whole therefore lists a.txt before b.txt and expects b.txt first. Damage costs only
// what depends on it: complete entries survive a cut or a bad format line, and one bad number
// drops all three. An unquoted name stops the reading, so the good 80,60,5 after it is not used
// either.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFile,
    ::testing::Values(
        SettingsCase{"Whole",
                     "2\r\n\"a.txt\"\r\n\"/home/me\"\r\n\"b.txt\"\r\n\"/tmp\"\r\n80,66,0\r\n",
                     {{"b.txt", "/tmp"}, kA},
                     {80, 66, 0}},
        SettingsCase{"QuotesAndCommasInNames",
                     "1\r\n\"my \"big\", letter.txt\"\r\n\"/home/me/dir, with comma\"\r\n72,60,5\r\n",
                     {kB},
                     kDefault},
        SettingsCase{
            "LineFeedsOnlyAndBlanks", "1\n \"a.txt\"\n\"/home/me\" \n 100 , 50 ,10\n", {kA}, {100, 50, 10}},
        SettingsCase{"NoEntries", "0\r\n90,40,2\r\n", {}, {90, 40, 2}},
        SettingsCase{"Empty", "", {}, kDefault},
        SettingsCase{"TruncatedInAnEntry", "2\r\n\"a.txt\"\r\n\"/home/me\"\r\n\"b.txt\"\r\n", {kA}, kDefault},
        SettingsCase{"TruncatedBeforeTheFormat", "1\r\n\"a.txt\"\r\n\"/home/me\"\r\n", {kA}, kDefault},
        SettingsCase{"CountOutOfRange", "9\r\n\"a.txt\"\r\n\"/home/me\"\r\n72,60,5\r\n", {}, kDefault},
        SettingsCase{"CountNoNumber", "two\r\n", {}, kDefault},
        SettingsCase{"NameWithoutQuotes", "1\r\na.txt\r\n\"/home/me\"\r\n80,60,5\r\n", {}, kDefault},
        SettingsCase{"ZeroCharsPerLine", "1\r\n\"a.txt\"\r\n\"/home/me\"\r\n0,60,5\r\n", {kA}, kDefault},
        SettingsCase{"NegativeMargin", "1\r\n\"a.txt\"\r\n\"/home/me\"\r\n72,60,-1\r\n", {kA}, kDefault},
        SettingsCase{"HugeLines", "1\r\n\"a.txt\"\r\n\"/home/me\"\r\n72,99999999,5\r\n", {kA}, kDefault},
        SettingsCase{"TwoNumbers", "1\r\n\"a.txt\"\r\n\"/home/me\"\r\n72,60\r\n", {kA}, kDefault},
        SettingsCase{"NumbersWithText", "1\r\n\"a.txt\"\r\n\"/home/me\"\r\n72x,60,5\r\n", {kA}, kDefault},
        SettingsCase{"BinaryJunk", std::string("\x01\x02\xff\0\r\n", 6), {}, kDefault}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// The list in memory runs newest first and the file oldest first, so writer and parser must each
// reverse it; if just one did, the order would flip with each save and load.
TEST(EditorSettingsText, WritesOldestFirstAndReadsBackTheSame) {
  const std::vector<RecentFile> recent = {kB, {"b.txt", "/"}, kA};
  const std::string text = editor::EditorSettingsText(recent, {90, 40, 2});
  EXPECT_EQ(text,
            "3\r\n\"a.txt\"\r\n\"/home/me\"\r\n\"b.txt\"\r\n\"/\"\r\n\"my \"big\", letter.txt\"\r\n"
            "\"/home/me/dir, with comma\"\r\n90,40,2\r\n");
  const EditorSettings back = ParseEditorSettings(text);
  EXPECT_EQ(back.recent, recent);
  EXPECT_EQ(back.format, (PageFormat{90, 40, 2}));
  // A name with a line break cannot stand in the file: it is left out.
  EXPECT_EQ(editor::EditorSettingsText({{"two\nlines", "/d"}, kA}, kDefault),
            "1\r\n\"a.txt\"\r\n\"/home/me\"\r\n72,60,5\r\n");
}

TEST(RecentFiles, NewestFirstFourAtMostAndTwiceWhenUsedTwice) {
  std::vector<RecentFile> list;
  // After the second "3" the list is 3, 3, 2, 1. Adding "5" in front makes five, and "1" drops off
  // the end. A repeated file is neither merged nor moved.
  for (const char* name : {"1", "2", "3", "3", "5"}) editor::AddRecentFile(list, {name, "/d"});
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].name, "5");
  EXPECT_EQ(list[1].name, "3");
  EXPECT_EQ(list[2].name, "3");
  EXPECT_EQ(list[3].name, "2");
}

// The last argument is the room in visible characters. It includes the digit and the blank after
// it but not the "&" before the digit: "4 ...ctory/a.txt" is exactly 16. An ampersand in a file
// name is doubled so that it isn't taken for such a mark.
TEST(RecentFiles, CaptionsFitTheirRoomAndKeepTheEndOfThePath) {
  EXPECT_EQ(editor::RecentCaption(1, {"a.txt", "/home/me"}, 72), "&1 /home/me/a.txt");
  EXPECT_EQ(editor::RecentCaption(2, {"a.txt", "/"}, 72), "&2 /a.txt");
  EXPECT_EQ(editor::RecentCaption(3, {"R&D.txt", "/x"}, 72), "&3 /x/R&&D.txt");
  EXPECT_EQ(editor::RecentCaption(4, {"a.txt", "/a/very/long/directory"}, 16), "&4 ...ctory/a.txt");
  // The path alone has 18 characters, but with the digit and blank it needs 20, so it is cut.
  EXPECT_EQ(editor::RecentCaption(1, {"long-name.txt", "/dir"}, 18), "&1 ...long-name.txt");
  // A name too long for the room loses its start too.
  EXPECT_EQ(editor::RecentCaption(1, {"a-very-long-name.txt", "/dir"}, 12), "&1 ...ame.txt");
}

TEST(EditorNames, BackupNamesAndPaths) {
  EXPECT_EQ(editor::BackupName("LETTER.TXT"), "LETTER.bak");
  EXPECT_EQ(editor::BackupName("README"), "README.bak");
  EXPECT_EQ(editor::BackupName("archive.tar.gz"), "archive.tar.bak");
  // The result can equal the name passed in.
  EXPECT_EQ(editor::BackupName("NOTES.bak"), "NOTES.bak");
  // A leading dot begins the name and not an extension, so the suffix is added and nothing is
  // replaced.
  EXPECT_EQ(editor::BackupName(".profile"), ".profile.bak");
  EXPECT_EQ(editor::BackupName("name."), "name.bak");
  EXPECT_EQ(editor::JoinPath("/home/v1.0", "README"), "/home/v1.0/README");
  EXPECT_EQ(editor::JoinPath("/", "a"), "/a");
  // An empty directory adds no slash, which would turn a relative name into one at the root.
  EXPECT_EQ(editor::JoinPath("", "a"), "a");
}

TEST(EditorStamp, HourWithoutZeroMinutesWithAndTheDateShort) {
  EXPECT_EQ(editor::TimeDateStamp(testsupport::At(2024, 7, 4, 15, 5)), "3:05PM  7/4/24 ");
  // Hour 0 is written as 12AM and hour 12 as 12PM; other hours past noon lose 12, as 15 becomes 3
  // above. The year keeps two digits, so 2009 gives 09.
  EXPECT_EQ(editor::TimeDateStamp(testsupport::At(2009, 12, 31, 0, 0)), "12:00AM  12/31/09 ");
  EXPECT_EQ(editor::TimeDateStamp(testsupport::At(2000, 1, 1, 12, 59)), "12:59PM  1/1/00 ");
}

TEST(EditorSearch, CapitalsCompareAlikeAndNothingElse) {
  // The literal is split because a hex escape takes in every hex digit after it, and "bc" would
  // become part of \x84. That byte stands at index 10.
  const std::string text =
      "x ABC abc \x84"
      "bc";
  EXPECT_EQ(editor::FindNoCase(text, "abc", 0), 2u);
  EXPECT_EQ(editor::FindNoCase(text, "abc", 3), 6u);
  // The search starts inside the second "abc", and the last three bytes differ from it in the
  // first.
  EXPECT_EQ(editor::FindNoCase(text, "abc", 7), std::string::npos);
  EXPECT_EQ(editor::FindNoCase(text,
                               "\x84"
                               "BC",
                               0),
            10u);
  // Unlike std::string::find, an empty search text finds nothing.
  EXPECT_EQ(editor::FindNoCase(text, "", 0), std::string::npos);
  EXPECT_EQ(editor::FindNoCase(text, "bc", text.size()), std::string::npos);
  EXPECT_EQ(editor::FindNoCase("ab", "abc", 0), std::string::npos);
}

// Replaces the process layer with a fake, so the checkers found depend on on_path and not on what
// the machine has installed.
class SpellCommand : public platformtest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    platform::SetProcesses(&processes_);
  }
  void TearDown() override {
    // Unhooked before the fixture goes away, since the pointer given in SetUp refers to its
    // member.
    platform::SetProcesses(nullptr);
    ScratchDirTest::TearDown();
  }
  testsupport::FakeProcesses processes_;
};

TEST_F(SpellCommand, ANameThatLooksLikeAnOptionIsGivenAsAPath) {
  processes_.on_path["aspell"] = "/usr/bin/aspell";
  // The leading dash would be read as an option; "./" prevents that. The path below already starts
  // with a slash and is passed unchanged.
  EXPECT_EQ(editor::SpellCheckerCommand("-x.txt"),
            (std::vector<std::string>{"/usr/bin/aspell", "check", "./-x.txt"}));
  EXPECT_EQ(editor::SpellCheckerCommand("/d/-x.txt"),
            (std::vector<std::string>{"/usr/bin/aspell", "check", "/d/-x.txt"}));
  // A UTF-8 file is named as one, to either checker.
  EXPECT_EQ(editor::SpellCheckerCommand("/d/a.txt", platform::TextEncoding::Utf8),
            (std::vector<std::string>{"/usr/bin/aspell", "--encoding=utf-8", "check", "/d/a.txt"}));
  // With aspell gone the choice falls to hunspell, which takes no "check" word and wants the
  // encoding as two arguments.
  processes_.on_path.erase("aspell");
  processes_.on_path["hunspell"] = "/usr/bin/hunspell";
  EXPECT_EQ(editor::SpellCheckerCommand("/d/a.txt", platform::TextEncoding::Utf8),
            (std::vector<std::string>{"/usr/bin/hunspell", "-i", "UTF-8", "/d/a.txt"}));
  EXPECT_EQ(editor::SpellCheckerCommand("/d/a.txt"),
            (std::vector<std::string>{"/usr/bin/hunspell", "/d/a.txt"}));
  processes_.on_path.erase("hunspell");
  processes_.on_path["aspell"] = "/usr/bin/aspell";
  // A directory named SS is no checker.
  ASSERT_EQ(mkdir("SS", 0777), 0);
  EXPECT_EQ(editor::SpellCheckerCommand("/d/a.txt")[0], "/usr/bin/aspell");
  // The directory SS still exists here, so the empty command also shows that it is not picked when
  // no other checker is left.
  processes_.on_path.clear();
  EXPECT_TRUE(editor::SpellCheckerCommand("/d/a.txt").empty());
}

}  // namespace
