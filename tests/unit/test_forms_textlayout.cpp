// The lines and shown rows of a multi-line text box: how lines wrap at a
// width, and the index kept up to date through edits against the same
// text laid out afresh.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "forms/textlayout.h"

namespace {

using forms::TextLayout;

// The lines of a text split plainly: at CR LF, LF and CR.
std::vector<std::string> PlainLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// The rows of a text wrapped plainly, line by line: the rest of a line
// while it fits, else up to the last blank among width + 1 characters,
// else width characters.
std::vector<std::string> PlainRows(const std::string& text, int width) {
  std::vector<std::string> rows;
  for (const std::string& line : PlainLines(text)) {
    std::size_t at = 0;
    while (width > 0 && line.size() - at > static_cast<std::size_t>(width)) {
      const std::size_t blank = line.rfind(' ', at + width);
      const std::size_t next = blank != std::string::npos && blank >= at ? blank + 1 : at + width;
      rows.push_back(line.substr(at, next - at));
      at = next;
    }
    rows.push_back(line.substr(at));
  }
  return rows;
}

std::vector<std::string> Lines(const TextLayout& layout, const std::string& text) {
  std::vector<std::string> out;
  for (int l = 0; l < layout.Lines(); ++l)
    out.push_back(text.substr(layout.LineStart(l), layout.LineEnd(text, l) - layout.LineStart(l)));
  return out;
}

std::vector<std::string> Rows(const TextLayout& layout, const std::string& text) {
  std::vector<std::string> out;
  for (int r = 0; r < layout.Rows(); ++r)
    out.push_back(text.substr(layout.RowStart(r), layout.RowEnd(text, r) - layout.RowStart(r)));
  return out;
}

struct WrapCase {
  const char* text;
  int width;
  std::vector<std::string> rows;
};

TEST(TextLayout, LinesWrapAtTheLastBlankThatFits) {
  const std::vector<WrapCase> cases = {
      {"", 5, {""}},
      {"hello", 5, {"hello"}},
      {"hello world", 5, {"hello ", "world"}},  // the blank hangs past the edge
      {"hello world", 6, {"hello ", "world"}},
      {"hello world", 11, {"hello world"}},
      {"one two three", 8, {"one two ", "three"}},
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},  // a word longer than the width
      {"ab cdefghijkl", 5, {"ab ", "cdefg", "hijkl"}},
      {"a  b", 1, {"a ", " ", "b"}},
      {"hello   world", 5, {"hello ", "  ", "world"}},
      {"first line\r\nsecond\nthird\rfourth", 6, {"first ", "line", "second", "third", "fourth"}},
      {"end\r\n", 5, {"end", ""}},
      {"\r\r\n\n", 5, {"", "", "", ""}},
      {"no wrap at all here", 0, {"no wrap at all here"}},
  };
  for (const WrapCase& c : cases) {
    TextLayout layout;
    layout.Build(c.text, c.width);
    EXPECT_EQ(Rows(layout, c.text), c.rows) << c.text << " at " << c.width;
    EXPECT_EQ(PlainRows(c.text, c.width), c.rows) << c.text << " at " << c.width;
  }
}

TEST(TextLayout, RowsKnowTheirLastCaretColumnAndOffsetsTheirRow) {
  const std::string text = "hello world\r\nab";
  TextLayout layout;
  layout.Build(text, 5);
  ASSERT_EQ(layout.Rows(), 3);
  // A wrapped row ends where the next begins: the caret stays before its
  // last character. The last row of a line ends at the line's end.
  EXPECT_FALSE(layout.RowEndsLine(text, 0));
  EXPECT_EQ(layout.RowLastColumn(text, 0), 5);
  EXPECT_TRUE(layout.RowEndsLine(text, 1));
  EXPECT_EQ(layout.RowLastColumn(text, 1), 5);
  EXPECT_EQ(layout.RowLastColumn(text, 2), 2);
  const std::vector<std::pair<int, int>> offsets = {{0, 0},  {5, 0},  {6, 1},  {11, 1},
                                                    {12, 1}, {13, 2}, {15, 2}, {99, 2}};
  for (auto [offset, row] : offsets) EXPECT_EQ(layout.RowOf(offset), row) << offset;
  EXPECT_EQ(layout.LineOf(12), 0);  // between CR and LF
  EXPECT_EQ(layout.LineOf(13), 1);
}

// One edit: the text between from and from + length replaced.
struct Edit {
  int from, length;
  std::string with;
};

TEST(TextLayout, EditsKeepTheIndexAsALayoutAfreshWouldBe) {
  std::mt19937 random(20240704);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Pieces of typing and pasting: words, blanks and every kind of line end.
  const std::vector<std::string> pieces = {
      "a",        " ",      "word", "\r\n", "\n", "\r", "longerwordthanthewidth", "two words\r\nand\rmore\n",
      "\r\n\r\n", "x y z ", "\n\r"};
  for (int width : {0, 1, 3, 8, 20}) {
    std::string text = "The quick brown fox\r\njumps over\nthe lazy\rdog.";
    TextLayout layout;
    layout.Build(text, width);
    for (int step = 0; step < 1500; ++step) {
      const int n = static_cast<int>(text.size());
      Edit edit;
      switch (pick(4)) {
        case 0:  // typing or a paste at the caret
          edit = {pick(n + 1), 0, pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))]};
          break;
        case 1:  // Delete or Backspace
          edit = {pick(n + 1), 0, ""};
          edit.length = std::min(n - edit.from, 1 + pick(2));
          break;
        case 2: {  // a selection deleted
          edit.from = pick(n + 1);
          edit.length = pick(std::min(n - edit.from, 40) + 1);
          break;
        }
        default: {  // a selection replaced by a paste
          edit.from = pick(n + 1);
          edit.length = pick(std::min(n - edit.from, 12) + 1);
          edit.with = pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
          break;
        }
      }
      if (text.size() > 600 && edit.with.size() > static_cast<std::size_t>(edit.length)) edit.with.clear();
      text.replace(static_cast<std::size_t>(edit.from), static_cast<std::size_t>(edit.length), edit.with);
      layout.Edit(text, edit.from, edit.length, static_cast<int>(edit.with.size()));
      TextLayout fresh;
      fresh.Build(text, width);
      ASSERT_TRUE(layout.BuiltFor(text.size(), width));
      ASSERT_EQ(layout.LineStarts(), fresh.LineStarts())
          << "width " << width << ", step " << step << ", edit at " << edit.from;
      ASSERT_EQ(layout.RowStarts(), fresh.RowStarts())
          << "width " << width << ", step " << step << ", edit at " << edit.from;
      ASSERT_EQ(Lines(layout, text), PlainLines(text)) << "width " << width << ", step " << step;
      ASSERT_EQ(Rows(layout, text), PlainRows(text, width)) << "width " << width << ", step " << step;
    }
  }
}

TEST(TextLayout, Utf8TextWrapsByColumnsBetweenCharacters) {
  const std::vector<WrapCase> cases = {
      {"Gr\u00FC\u00DFe aus M\u00FCnchen", 10, {"Gr\u00FC\u00DFe aus ", "M\u00FCnchen"}},
      {"\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8",
       5,
       {"\u65E5\u672C", "\u8A9E\u30C6", "\u30AD\u30B9", "\u30C8"}},
      {"ab \u65E5\u672C", 4, {"ab ", "\u65E5\u672C"}},              // 本 would pass the edge
      {"e\u0301e\u0301e\u0301", 2, {"e\u0301e\u0301", "e\u0301"}},  // an accent takes no column
      {"\U0001F600\U0001F600", 1, {"\U0001F600", "\U0001F600"}},    // wider than the row: alone
      {"\u2014 x", 1, {"\u2014 ", "x"}},
  };
  for (const WrapCase& c : cases) {
    TextLayout layout;
    layout.Build(c.text, c.width, true);
    EXPECT_EQ(Rows(layout, c.text), c.rows) << c.text << " at " << c.width;
  }
  // The caret's columns and offsets over wide characters and accents.
  const std::string text = "a\u65E5e\u0301b";
  EXPECT_EQ(forms::Columns(text, 0, static_cast<int>(text.size()), true), 5);
  EXPECT_EQ(forms::NextStop(text, 1, true), 4);
  EXPECT_EQ(forms::NextStop(text, 4, true), 7);  // e with its accent
  EXPECT_EQ(forms::PrevStop(text, 7, true), 4);
  EXPECT_FALSE(forms::IsStop(text, 5, true));
  EXPECT_FALSE(forms::IsStop(text, 2, true));
  EXPECT_EQ(forms::OffsetAtColumn(text, 0, static_cast<int>(text.size()), 2, true),
            1);  // the right half of 日
  EXPECT_EQ(forms::OffsetAtColumn(text, 0, static_cast<int>(text.size()), 3, true), 4);
}

// Bytes of a sequence cut short are characters of their own until an
// edit after them completes it (and joins them), or takes its end away.
TEST(TextLayout, Utf8EditsThatJoinOrPartTheBytesBeforeThem) {
  std::string text = "ab\xF0\x9F\x98";
  TextLayout layout;
  layout.Build(text, 1, true);
  EXPECT_EQ(layout.Rows(), 5);
  text += "\xA7z";  // now an emoji, then z
  layout.Edit(text, 5, 0, 2);
  TextLayout fresh;
  fresh.Build(text, 1, true);
  EXPECT_EQ(layout.RowStarts(), fresh.RowStarts());
  EXPECT_EQ(fresh.RowStarts(), (std::vector<int>{0, 1, 2, 6}));
  text.erase(5, 2);
  layout.Edit(text, 5, 2, 0);
  EXPECT_EQ(layout.RowStarts(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(TextLayout, Utf8EditsKeepTheIndexAsALayoutAfreshWouldBe) {
  std::mt19937 random(20260122);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::vector<std::string> pieces = {
      "\u65E5\u672C", "\u00E9",           "e\u0301", " ", "\r\n",
      "\U0001F600x",  "Gr\u00FC\u00DFe ", "\u0301",  "a", "\u2014 \u201Cq\u201D"};
  for (int width : {0, 1, 2, 5, 9}) {
    std::string text = "Gr\u00FC\u00DFe aus M\u00FCnchen\r\n\u65E5\u672C\u8A9E \U0001F600 caf\u00E9";
    TextLayout layout;
    layout.Build(text, width, true);
    // Offsets where the box may edit: at the start of a character.
    auto stop = [&text](int offset) {
      return forms::IsStop(text, offset, true) ? offset : forms::PrevStop(text, offset, true);
    };
    for (int step = 0; step < 1000; ++step) {
      const int n = static_cast<int>(text.size());
      Edit edit{stop(pick(n + 1)), 0, ""};
      if (pick(2) == 0) {
        edit.with = pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
      } else {
        int end = edit.from;
        for (int k = pick(4); k > 0; --k) end = forms::NextStop(text, end, true);
        edit.length = end - edit.from;
      }
      if (text.size() > 400 && !edit.with.empty()) edit.with.clear();
      text.replace(static_cast<std::size_t>(edit.from), static_cast<std::size_t>(edit.length), edit.with);
      layout.Edit(text, edit.from, edit.length, static_cast<int>(edit.with.size()));
      TextLayout fresh;
      fresh.Build(text, width, true);
      ASSERT_EQ(layout.RowStarts(), fresh.RowStarts()) << "width " << width << ", step " << step;
      for (int row = 0; row < fresh.Rows(); ++row) {
        ASSERT_TRUE(forms::IsStop(text, fresh.RowStart(row), true)) << "a row starts inside a character";
        if (width > 1 && !fresh.RowEndsLine(text, row)) {
          // A wrapped row fits the width, but for a blank (with any accent
          // on it) hanging at its end.
          int end = fresh.RowEnd(text, row);
          const int last = forms::PrevStop(text, end, true);
          if (last >= fresh.RowStart(row) && text[static_cast<std::size_t>(last)] == ' ') end = last;
          ASSERT_LE(forms::Columns(text, fresh.RowStart(row), end, true), width)
              << "row " << row << ": " << text.substr(fresh.RowStart(row), end - fresh.RowStart(row));
        }
      }
    }
  }
}

}  // namespace
