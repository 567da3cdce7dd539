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

}  // namespace
