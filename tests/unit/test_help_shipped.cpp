// The help files that ship with the program: every topic the program asks
// for is there, each request selects its own topic, and the files keep
// the format and the size limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/ezhelp.h"
#include "help/helpfile.h"
#include "platform/files.h"

namespace {

struct Request {
  const char* topic;
  int file;
};

// Every topic the menus and windows of the program ask for.
const Request kRequests[] = {
    {"Speed Keys", 1},
    {"Navigate Windows", 1},
    {"Overview", 1},
    {"Getting Started", 1},
    {"Disclaimer", 2},
    {"Alarm Clock", 3},
    {"Calculator", 3},
    {"Control Panel", 3},
    {"Editor", 3},
    {"Spell Checker", 3},
    {"MS-DOS Shell", 3},
    {"Screen Saver", 3},
    {"***** Note! *****", 2},
    {"Add Name", 1},
    {"Address Books", 1},
    {"Page Format", 3},
    {"Com Port Setup", 1},
    {"Job Codes", 1},
    {"Phone Logs", 1},
    {"Telvox Options", 1},
    {"Password", 1},
    {"Change Sys Time", 1},
    {"NOTES", 1},
};

std::string Shipped(int file) { return std::string(TELVOX_SOURCE_DATA_DIR) + "/" + help::HelpFileName(file); }

TEST(HelpShippedFiles, EveryRequestSelectsItsOwnTopic) {
  for (const Request& r : kRequests) {
    auto content = help::ReadHelpFile(Shipped(r.file));
    ASSERT_EQ(content.status, help::HelpReadStatus::kOk) << Shipped(r.file);
    auto list = help::BuildTopicList(content.text, true, "");
    int index = help::FindRequestedTopic(list.titles, r.topic);
    ASSERT_GE(index, 0) << r.topic << " missing in file " << r.file;
    EXPECT_EQ(help::Trim(list.titles[index]), r.topic) << "file " << r.file;
  }
}

TEST(HelpShippedFiles, KeepTheFormatAndEveryTitleShowsItsOwnText) {
  for (int file = 1; file <= 3; ++file) {
    SCOPED_TRACE(help::HelpFileName(file));
    const std::string text = platform::ReadWholeFile(Shipped(file));
    EXPECT_LE(static_cast<std::int64_t>(text.size()), help::kHelpFileLimit);
    // Lines end in CR LF and fit the text box of the help window.
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
        EXPECT_LE(static_cast<int>(i - 1 - line_start), help::kHelpTextWidth)
            << text.substr(line_start, i - 1 - line_start);
        line_start = i + 1;
      } else if (text[i] == '\r') {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
      }
    }
    EXPECT_EQ(line_start, text.size()) << "the last line has no line end";
    // Each title stands, followed by ":", first on its own title line.
    auto list = help::BuildTopicList(text, true, "");
    EXPECT_GE(list.titles.size(), 3u);
    for (const std::string& title : list.titles) {
      const std::string key = help::Trim(title) + ":";
      std::size_t at = text.find(key);
      ASSERT_NE(at, std::string::npos) << title;
      std::size_t title_line = at - (title.size() - help::TrimLeft(title).size());
      EXPECT_EQ(text.compare(title_line - 9, 9, ".TOPIC:\r\n"), 0)
          << title << " stands followed by \":\" before its own topic";
      auto shown = help::TopicText(text, title, true);
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->find(help::kTopicMarker), std::string::npos) << title;
    }
  }
}

}  // namespace
