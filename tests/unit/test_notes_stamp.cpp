// The notes pad's date stamp and the text it opens with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/notes.h"
#include "support/fake_clock.h"

namespace {

using testsupport::At;

// Each valid stamp is 15 characters of date, two spaces, 8 of time, a space and the marker, 28 in
// all. Midnight reads 12 AM and noon 12 PM.
TEST(NotesStamp, TwentyEightCharactersOnTheTwelveHourClock) {
  struct Case {
    platform::DateTime t;
    const char* stamp;
  } cases[] = {
      {At(2024, 1, 15, 9, 0, 1), "Mon Jan 15 2024  09:00:01 AM"},
      {At(2025, 12, 31, 23, 59, 59), "Wed Dec 31 2025  11:59:59 PM"},
      {At(2024, 2, 29, 0, 5, 0), "Thu Feb 29 2024  12:05:00 AM"},
      {At(2024, 7, 4, 12, 0, 0), "Thu Jul 04 2024  12:00:00 PM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(help::NoteStamp(c.t), c.stamp);
    EXPECT_TRUE(help::IsNoteStamp(c.stamp)) << c.stamp;
  }
  // The first and last of these are also 28 characters long, so length alone does not make a
  // stamp. The rest break one part each: an hour above 12, an unknown weekday, minute 61, a marker
  // in small letters.
  for (const char* not_a_stamp :
       {"Mon Jan 15 2024 09:00:01 AM ", "Mon Jan 15 2024  13:00:01 PM", "Xyz Jan 15 2024  09:00:01 AM",
        "Mon Jan 15 2024  09:61:01 AM", "Mon Jan 15 2024  09:00:01 am", "Call Bob back at 10:30:00 AM"}) {
    EXPECT_FALSE(help::IsNoteStamp(not_a_stamp)) << not_a_stamp;
  }
}

TEST(NotesOpening, OldNotesThenTheNewStampAndNoStaleStamps) {
  const std::string old_stamp = "Mon Jan 15 2024  09:00:01 AM";
  const std::string stamp = "Tue Jan 16 2024  10:00:00 AM";
  const std::string line = stamp + "\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> file;
    std::string text;
  } cases[] = {
      {"no file", {}, line},
      {"one line of two characters", {"ab"}, line},
      {"two empty lines", {"", ""}, line},
      {"notes", {"Call Bob", "Fax Ann"}, "Call Bob\r\nFax Ann\r\n\r\n" + line},
      {"a stamp nothing was written under", {old_stamp, ""}, line},
      {"notes and a stamp nothing was written under", {"Call Bob", old_stamp, ""}, "Call Bob\r\n" + line},
      {"notes under a stamp", {old_stamp, "Call Bob"}, old_stamp + "\r\nCall Bob\r\n\r\n" + line},
      {"own text ending in a time",
       {"Call Bob " + old_stamp, ""},
       "Call Bob " + old_stamp + "\r\n\r\n\r\n" + line},
      {"own text with a time", {"Meeting at 10:30:00", ""}, "Meeting at 10:30:00\r\n\r\n\r\n" + line},
  };
  // Two characters or fewer, be it "ab" or a lone CR LF, open as an empty pad. Kept notes are
  // joined with CR LF and followed by a blank line, but a stamp left without text gives its place
  // to the new one. A line that merely ends in a stamp is the user's own text and stays.
  for (const auto& c : cases) {
    EXPECT_EQ(help::NotesTextAtOpening(c.file, stamp), c.text) << c.name;
  }
}

}  // namespace

namespace {

// The pad opens what it saved: Save writes the text and a line end, and a
// text that leaves no room for a new stamp opens without one.
TEST(NotesOpening, AFullPadOpensWithoutANewStampAndTooLongNotesNotAtAll) {
  const std::string stamp = "Tue Jan 16 2024  10:00:00 AM";
  const std::size_t limit = help::kNotesLimit;
  const auto lines_of = [](std::size_t total) {
    // Lines of 78 characters and a shorter last one, total characters
    // with their CR LF separators.
    std::vector<std::string> lines;
    std::size_t used = 0;
    // Each full line takes 80 characters with its CR LF. For a total of 200 two lines are pushed,
    // used reaches 160, and the last line gets the remaining 40: 80 + 80 + 40.
    while (used + 78 < total) {
      lines.push_back(std::string(78, 'n'));
      used += 80;
    }
    lines.push_back(std::string(total - used, 'n'));
    return lines;
  };
  // A new stamp costs 34 characters: 4 for the two line ends before it, 28 for itself and 2 for
  // the line end after it. Notes of limit - 34 therefore fill the pad exactly, and one more
  // character leaves the stamp out.
  struct Case {
    std::size_t notes;  // characters of the saved text
    bool stamped;
  } cases[] = {{limit - 34, true}, {limit - 33, false}, {limit, false}};
  for (const Case& c : cases) {
    const auto opening = help::NotesTextAtOpening(lines_of(c.notes), stamp);
    ASSERT_TRUE(opening.has_value()) << c.notes;
    EXPECT_LE(opening->size(), limit) << c.notes;
    EXPECT_EQ(opening->find(stamp) != std::string::npos, c.stamped) << c.notes;
    if (!c.stamped) {
      EXPECT_EQ(opening->size(), c.notes);
    }
  }
  // Notes over the limit give no text at all, which a caller can tell apart from a text that opens
  // without a stamp.
  EXPECT_FALSE(help::NotesTextAtOpening(lines_of(limit + 1), stamp).has_value());
}

}  // namespace
