// Help files: the topic list, finding a requested topic, the topic text
// and the size limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "help/helpfile.h"

namespace {

// Lines joined with CR LF.
std::string Crlf(std::initializer_list<const char*> lines) {
  // The line end goes after the last line too, so text that must stop without one has to be added
  // outside this call, as kFixture does with its final piece.
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// A small help file with the cases that matter: text before the first
// marker that holds a later title followed by ":", a title that contains a
// later requested title, subtopics, a title line without ":", and a last
// topic that runs to the end of the file.
const std::string kFixture = Crlf({
                                 "Telvox help. See Overview: below.",
                                 ".TOPIC:",
                                 "Text Editor: edits text",
                                 "more editor text",
                                 ".TOPIC:",
                                 "Overview: the whole program",
                                 ".TOPIC:",
                                 " Menus: the menu bar",
                                 "menu text",
                                 ".TOPIC:",
                                 " Keys: keys of the main window",
                                 ".TOPIC:",
                                 "Editor: the editor itself",
                                 ".TOPIC:",
                                 "A title line without colon",
                                 "body text: with a colon later",
                                 ".TOPIC:",
                                 "Speed Keys: the last topic",
                             }) +
                             "no line end at the very end";

// Titles keep their leading blank, and that blank is what marks a subtopic: " Menus" and " Keys"
// drop out when the second argument is false. The "Overview:" ahead of the first marker yields no
// entry, because a title is taken only from the line after a marker.
TEST(HelpTopicList, ListsTitlesInFileOrderWithAndWithoutSubtopics) {
  auto with = help::BuildTopicList(kFixture, true, "");
  EXPECT_EQ(with.titles, (std::vector<std::string>{"Text Editor", "Overview", " Menus", " Keys", "Editor",
                                                   "A title line without colon", "Speed Keys"}));
  // The empty remembered name equals no title of the fixture, and -1 stands for that.
  EXPECT_EQ(with.remembered_index, -1);
  auto without = help::BuildTopicList(kFixture, false, "");
  EXPECT_EQ(without.titles, (std::vector<std::string>{"Text Editor", "Overview", "Editor",
                                                      "A title line without colon", "Speed Keys"}));
}

// A marker with no line after it adds no title, while a title line that starts with ":" adds an
// empty one. A title without ":" ends at its line end, so "Trailing" is listed without the CR LF.
// LF alone ends a line as well.
TEST(HelpTopicList, MalformedFilesEndWithoutFailure) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> titles;
  } cases[] = {
      {"empty file", "", {}},
      {"no marker", Crlf({"just text", "Overview: here"}), {}},
      {"marker at the very end", Crlf({"text", ".TOPIC:"}), {}},
      {"last title without any colon",
       Crlf({".TOPIC:", "One: a", ".TOPIC:", "Trailing"}),
       {"One", "Trailing"}},
      {"empty title", Crlf({".TOPIC:", ": nothing before the colon"}), {""}},
      {"bare LF line ends", ".TOPIC:\nFirst: a\n.TOPIC:\n Sub: b\n", {"First", " Sub"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(help::BuildTopicList(c.text, true, "").titles, c.titles) << c.name;
  }
}

// With 30 titles, T0 to T29, the list of selections holds first a row 18 further down, capped at
// the last row, and then the wanted row. T5 gives 5 + 18 = 23, then 5; T25 gives 43, capped to 29,
// then 25. An unknown name is placed like row 0, which gives 18, then 0.
TEST(HelpTopicList, RememberedTopicPlacesTheList) {
  std::string text;
  // The pointer from c_str() belongs to a temporary string that lives until the end of this
  // statement, and Crlf has copied the characters by then.
  for (int i = 0; i < 30; ++i) text += Crlf({".TOPIC:", ("T" + std::to_string(i) + ": x").c_str()});
  auto list = help::BuildTopicList(text, true, "T5");
  EXPECT_EQ(list.remembered_index, 5);
  EXPECT_EQ(help::InitialSelections(list, true), (std::vector<int>{23, 5}));
  list = help::BuildTopicList(text, true, "T25");
  EXPECT_EQ(help::InitialSelections(list, true), (std::vector<int>{29, 25}));
  list = help::BuildTopicList(text, true, "not there");
  EXPECT_EQ(help::InitialSelections(list, true), (std::vector<int>{18, 0}));
  EXPECT_EQ(help::InitialSelections(list, false), (std::vector<int>{0}));
  // An empty list has no row to select, so not even row 0 is returned.
  EXPECT_TRUE(help::InitialSelections(help::TopicList{}, true).empty());
  // A later equal title wins.
  list = help::BuildTopicList(Crlf({".TOPIC:", "A: 1", ".TOPIC:", "B: 2", ".TOPIC:", "A: 3"}), true, "A");
  EXPECT_EQ(list.remembered_index, 2);
}

// The search takes the first title that holds the request as a substring, not the best match.
// Blanks around the request are ignored, so "  Speed Keys" still finds entry 6, and "Menus" finds
// " Menus" with its leading blank.
TEST(HelpRequest, FirstEntryContainingTheTopicIsChosen) {
  auto titles = help::BuildTopicList(kFixture, true, "").titles;
  EXPECT_EQ(help::FindRequestedTopic(titles, "Editor"), 0);  // inside "Text Editor"
  EXPECT_EQ(help::FindRequestedTopic(titles, "  Speed Keys"), 6);
  EXPECT_EQ(help::FindRequestedTopic(titles, "Menus"), 2);
  EXPECT_EQ(help::FindRequestedTopic(titles, "overview"), -1);  // case counts
  EXPECT_EQ(help::FindRequestedTopic(titles, "Alarm Clock"), -1);
  // Every title contains the empty text, so the first one is chosen; the next check shows that
  // empty titles are passed over on the way.
  EXPECT_EQ(help::FindRequestedTopic(titles, ""), 0);
  EXPECT_EQ(help::FindRequestedTopic({"", "", "First"}, ""), 2);
  EXPECT_EQ(help::FindRequestedTopic({}, ""), -1);
}

// The topic starts at the first place in the whole text where the trimmed title is followed by
// ":", wherever that place lies, and stops at the next marker. A closing line indented by 15
// blanks is added in each case.
TEST(HelpTopicText, ShowsFromTheTitleToTheNextMarker) {
  const std::string end = std::string(15, ' ') + "--- End of Topic ---";
  EXPECT_EQ(help::TopicText(kFixture, " Menus ", true), "Menus: the menu bar\r\nmenu text\r\n" + end);
  // The first "Editor:" in the file is inside the title "Text Editor".
  EXPECT_EQ(help::TopicText(kFixture, "Editor", true), "Editor: edits text\r\nmore editor text\r\n" + end);
  // Text before the first marker that holds "Overview:" is where the topic starts.
  EXPECT_EQ(help::TopicText(kFixture, "Overview", true), "Overview: below.\r\n" + end);
  // The last topic runs to the end of the file.
  EXPECT_EQ(help::TopicText(kFixture, "Speed Keys", true),
            "Speed Keys: the last topic\r\nno line end at the very end" + end);
  // A title line without ":" is listed whole, and its topic shows from it.
  EXPECT_EQ(help::TopicText(kFixture, "A title line without colon", true),
            "A title line without colon\r\nbody text: with a colon later\r\n" + end);
  // The beginning of a title is not enough: here neither ":" nor a line end follows the requested
  // words, so no text is returned at all.
  EXPECT_FALSE(help::TopicText(kFixture, "A title line", true));
  EXPECT_FALSE(help::TopicText(kFixture, "Calculator", true));
}

// When subtopics are not listed, their text can be reached only through the main topic. The text
// therefore runs on over markers whose title line starts with a blank, and stops at the first one
// that does not, here "Next".
TEST(HelpTopicText, WithoutSubtopicsAMainTopicTakesItsSubtopicsAlong) {
  const std::string text = Crlf({
      ".TOPIC:",
      "Main: main text",
      ".TOPIC:",
      " Sub One: first",
      ".TOPIC:",
      " Sub Two: second",
      ".TOPIC:",
      "Next: next main",
  });
  const std::string end = std::string(15, ' ') + "--- End of Topic ---";
  // The marker lines passed on the way stay in the text; they are not filtered out.
  EXPECT_EQ(help::TopicText(text, "Main", false),
            Crlf({"Main: main text", ".TOPIC:", " Sub One: first", ".TOPIC:", " Sub Two: second"}) + end);
  EXPECT_EQ(help::TopicText(text, "Main", true), "Main: main text\r\n" + end);
  EXPECT_EQ(help::TopicText(text, "Next", false), "Next: next main\r\n" + end);
}

// Gives each test an empty current directory of its own, since help files are looked up there by
// bare name. The current directory belongs to the whole process, so TearDown must restore it for
// the tests that follow.
class HelpFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "telvox-help-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string must be writable, and it holds the real
    // directory name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Given a null buffer, getcwd allocates the result itself, so it is copied into old_ and then
    // freed.
    char* cwd = getcwd(nullptr, 0);
    old_ = cwd;
    std::free(cwd);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  // The process leaves the directory before removing it; otherwise its current directory would no
  // longer exist and the next SetUp could not read it.
  void TearDown() override {
    ASSERT_EQ(chdir(old_.c_str()), 0);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // The temporary stream is closed at the end of the statement, so the bytes are on disk when
  // Write returns and can be read at once.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  std::string dir_, old_;
};

// The two files differ by one byte, which pins the limit as inclusive. A file over it yields no
// text at all, not the first 32766 bytes.
TEST_F(HelpFileOnDisk, SizeLimitIs32766Bytes) {
  Write("limit.hlp", std::string(32766, 'x'));
  Write("over.hlp", std::string(32767, 'x'));
  auto ok = help::ReadHelpFile("limit.hlp");
  EXPECT_EQ(ok.status, help::HelpReadStatus::kOk);
  EXPECT_EQ(ok.text.size(), 32766u);
  auto over = help::ReadHelpFile("over.hlp");
  EXPECT_EQ(over.status, help::HelpReadStatus::kTooLong);
  EXPECT_TRUE(over.text.empty());
  EXPECT_EQ(help::ReadHelpFile("missing.hlp").status, help::HelpReadStatus::kMissing);
  // A directory exists but cannot be read as a file, and it is reported like a missing one.
  EXPECT_EQ(help::ReadHelpFile(".").status, help::HelpReadStatus::kMissing);
}

TEST_F(HelpFileOnDisk, ProgramHelpFilesAreFoundHereFirstThenInTheDataDirectory) {
  // Not here: the shipped file of the data directory.
  std::string shipped = help::LocateHelpFile("FoneHelp.hlp");
  // The bare name is also what comes back when the file is found nowhere, so a different result
  // shows that the data directory supplied it.
  EXPECT_NE(shipped, "FoneHelp.hlp");
  EXPECT_EQ(help::ReadHelpFile(shipped).status, help::HelpReadStatus::kOk);
  // Here, in any case: this one.
  Write("FONEHELP.HLP", Crlf({".TOPIC:", "Local: mine"}));
  // The result has the spelling found on disk, not the requested one, because names on Linux are
  // case-sensitive and only that spelling opens the file.
  EXPECT_EQ(help::LocateHelpFile("FoneHelp.hlp"), "FONEHELP.HLP");
  // Nowhere: the name itself, which then cannot be read.
  EXPECT_EQ(help::LocateHelpFile("Nothing.hlp"), "Nothing.hlp");
  // The message shows the name in capitals, however it was asked for.
  EXPECT_EQ(help::CantFindMessage("MyOwn.hlp"), "Can't find help file <MYOWN.HLP>");
}

}  // namespace
