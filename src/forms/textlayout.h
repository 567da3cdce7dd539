#pragma once
// Inside the run time only: where the lines and the shown rows of a
// multi-line text box begin, kept up to date as the text is edited, so
// that a key costs work near the caret and on the rows shown, never a pass
// over the whole text.
//
// A line ends at CR LF, LF or CR; a new line begins after every LF and
// after every CR that no LF follows. Without word wrap each line is one
// row. With word wrap a line longer than the width is broken into rows:
// a row takes the line up to and including the last blank among its first
// width + 1 characters (a blank just past the edge hangs there unseen),
// and a row without such a blank is broken at the width. Rows are only
// shown that way; the text itself stays as it is.
//
// In a code-page text every byte is a character of one column. In a UTF-8
// text a character is what the caret steps over: a code point with the
// marks that combine with it (none after a control character), taking
// the columns of that code point on the terminal (two for wide ones; a
// control character, or a mark with nothing to sit on, takes one); a
// width counts columns, and a row never ends inside a character.
#include <cstddef>
#include <string>
#include <vector>

namespace forms {

// Characters of a text as the caret steps over them (see above): where
// the one after (or before) offset i starts, the columns the one at i
// takes, and the columns from one offset to another.
int NextStop(const std::string& text, int i, bool utf8);
int PrevStop(const std::string& text, int i, bool utf8);
int StopWidth(const std::string& text, int i, bool utf8);
int Columns(const std::string& text, int from, int to, bool utf8);
// The offset in [from, to] whose character starts at the given column, or
// the one that covers it; to when the text is shorter.
int OffsetAtColumn(const std::string& text, int from, int to, int column, bool utf8);
// Whether offset i is at the start of a character (or the end).
bool IsStop(const std::string& text, int i, bool utf8);

class TextLayout {
 public:
  // Lays out a whole text; wrap_width 0 for one row a line.
  void Build(const std::string& text, int wrap_width, bool utf8 = false);
  // After text[pos, pos + removed) was replaced by `inserted` bytes; `text`
  // is the text after the change.
  void Edit(const std::string& text, int pos, int removed, int inserted);
  // Whether the layout belongs to a text of this length laid out so.
  bool BuiltFor(std::size_t length, int wrap_width, bool utf8 = false) const {
    return built_ && length_ == length && wrap_ == wrap_width && utf8_ == utf8;
  }
  int WrapWidth() const { return wrap_; }
  bool Utf8() const { return utf8_; }

  // Lines.
  int Lines() const { return static_cast<int>(lines_.size()); }
  int LineStart(int line) const { return lines_[static_cast<std::size_t>(line)]; }
  // Offset just after the line's last character (at its line break).
  int LineEnd(const std::string& text, int line) const;
  // The line an offset is on (an offset at a line break belongs to the
  // line the break ends).
  int LineOf(int offset) const;
  const std::vector<int>& LineStarts() const { return lines_; }

  // Rows, as shown.
  int Rows() const { return static_cast<int>(Starts().size()); }
  int RowStart(int row) const { return Starts()[static_cast<std::size_t>(row)]; }
  // Offset just after the row's last character.
  int RowEnd(const std::string& text, int row) const;
  // Whether the row is the last of its line (the caret may then stand at
  // its end; at the end of another row it stands at the next row's start).
  bool RowEndsLine(const std::string& text, int row) const;
  // The last caret column of a row (in a code-page text), and the last
  // offset the caret may stand at on it.
  int RowLastColumn(const std::string& text, int row) const;
  int RowLastOffset(const std::string& text, int row) const;
  // The row an offset is shown on.
  int RowOf(int offset) const;
  const std::vector<int>& RowStarts() const { return Starts(); }

 private:
  const std::vector<int>& Starts() const { return wrap_ > 0 ? rows_ : lines_; }
  // The start of the row after the one starting at `start`, -1 when it is
  // the text's last row.
  int NextRowStart(const std::string& text, int start) const;
  void EditLines(const std::string& text, int pos, int removed, int inserted);
  void EditRows(const std::string& text, int pos, int removed, int inserted);

  bool built_ = false;
  bool utf8_ = false;
  std::size_t length_ = 0;
  int wrap_ = 0;
  std::vector<int> lines_{0};
  std::vector<int> rows_{0};
};

}  // namespace forms
