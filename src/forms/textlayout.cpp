// The lines and rows of a multi-line text box (forms/textlayout.h).
//
// An edit changes the bytes from `pos` on. A line start before `pos` is
// decided by bytes before it and stays; a line start after the changed
// bytes is decided by bytes after them and only moves by the change in
// length. Only the starts between are found again, from the bytes of the
// change and the one before it. Rows are found again from a row before the
// change until a row begins where an old row began (moved by the change):
// from there on the rows are the old ones.
#include "forms/textlayout.h"

#include <algorithm>

#include "platform/utf8.h"

namespace forms {

namespace {

// The code point at i and its length.
int CodePointAt(const std::string& text, int i, char32_t* cp) {
  return static_cast<int>(platform::Utf8Step(text, static_cast<std::size_t>(i), cp));
}

// Columns of a code point as a text box draws it: a control character
// shows as the picture of its byte, one that cannot be shown as U+FFFD.
int BoxWidth(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return 1;
  const int width = platform::CharWidth(cp);
  return width < 0 ? 1 : width;
}

// Puts `middle` in the place of v[from, to) and moves the values behind
// it by delta.
void Splice(std::vector<int>& v, std::size_t from, std::size_t to, const std::vector<int>& middle,
            int delta) {
  const std::size_t old_count = to - from;
  if (middle.size() <= old_count) {
    std::copy(middle.begin(), middle.end(), v.begin() + static_cast<std::ptrdiff_t>(from));
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(from + middle.size()),
            v.begin() + static_cast<std::ptrdiff_t>(to));
  } else {
    std::copy(middle.begin(), middle.begin() + static_cast<std::ptrdiff_t>(old_count),
              v.begin() + static_cast<std::ptrdiff_t>(from));
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(to),
             middle.begin() + static_cast<std::ptrdiff_t>(old_count), middle.end());
  }
  if (delta != 0)
    for (std::size_t i = from + middle.size(); i < v.size(); ++i) v[i] += delta;
}

// Whether a line begins at offset i + 1 because of the byte at i.
bool BreakAt(const std::string& text, std::size_t i) {
  const char c = text[i];
  if (c == '\n') return true;
  return c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n');
}

// The end of the characters before a line break that ends at `next`.
int BreakStart(const std::string& text, int next) {
  if (next >= 2 && text[static_cast<std::size_t>(next) - 1] == '\n' &&
      text[static_cast<std::size_t>(next) - 2] == '\r')
    return next - 2;
  return next - 1;
}

bool IsLineStart(const std::string& text, int offset) {
  if (offset <= 0) return true;
  const char c = text[static_cast<std::size_t>(offset) - 1];
  return c == '\n' || c == '\r';
}

}  // namespace

int NextStop(const std::string& text, int i, bool utf8) {
  const int n = static_cast<int>(text.size());
  if (i >= n) return n;
  if (!utf8) return i + 1;
  char32_t cp = 0;
  const bool control = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) < 0x20;
  i += CodePointAt(text, i, &cp);
  if (control) return i;
  // The marks that combine with it.
  while (i < n) {
    const int len = CodePointAt(text, i, &cp);
    if (cp < 0x20 || platform::CharWidth(cp) != 0) break;
    i += len;
  }
  return i;
}

bool IsStop(const std::string& text, int i, bool utf8) {
  const int n = static_cast<int>(text.size());
  if (!utf8 || i <= 0 || i >= n) return true;
  const auto b = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
  if ((b & 0xC0) == 0x80) {
    // A continuation byte starts a character only when no well-formed
    // sequence before it takes it in.
    for (int back = 1; back <= 3 && i - back >= 0; ++back) {
      if ((static_cast<unsigned char>(text[static_cast<std::size_t>(i - back)]) & 0xC0) == 0x80) continue;
      char32_t lead = 0;
      if (static_cast<int>(platform::DecodeUtf8(text, static_cast<std::size_t>(i - back), &lead)) > back)
        return false;
      break;
    }
  }
  char32_t cp = 0;
  CodePointAt(text, i, &cp);
  if (cp < 0x20 || platform::CharWidth(cp) != 0) return true;
  // A mark: on its own only after a control character.
  char32_t before = 0;
  CodePointAt(text, static_cast<int>(platform::Utf8Back(text, static_cast<std::size_t>(i))), &before);
  return before < 0x20;
}

int PrevStop(const std::string& text, int i, bool utf8) {
  if (i <= 0) return 0;
  if (!utf8) return i - 1;
  do {
    i = static_cast<int>(platform::Utf8Back(text, static_cast<std::size_t>(i)));
  } while (i > 0 && !IsStop(text, i, true));
  return i;
}

int StopWidth(const std::string& text, int i, bool utf8) {
  if (!utf8) return 1;
  char32_t cp = 0;
  CodePointAt(text, i, &cp);
  const int width = BoxWidth(cp);
  return width == 0 ? 1 : width;  // a mark with nothing to sit on
}

int Columns(const std::string& text, int from, int to, bool utf8) {
  if (!utf8) return to - from;
  int columns = 0;
  for (int i = from; i < to; i = NextStop(text, i, true)) columns += StopWidth(text, i, true);
  return columns;
}

int OffsetAtColumn(const std::string& text, int from, int to, int column, bool utf8) {
  if (!utf8) return from + std::clamp(column, 0, to - from);
  int columns = 0, i = from;
  while (i < to) {
    const int width = StopWidth(text, i, true);
    if (columns + width > column) break;
    columns += width;
    i = NextStop(text, i, true);
  }
  return std::min(i, to);
}

void TextLayout::Build(const std::string& text, int wrap_width, bool utf8) {
  built_ = true;
  utf8_ = utf8;
  length_ = text.size();
  wrap_ = std::max(0, wrap_width);
  lines_.assign(1, 0);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (BreakAt(text, i)) lines_.push_back(static_cast<int>(i + 1));
  rows_.assign(1, 0);
  if (wrap_ == 0) return;
  for (int next = NextRowStart(text, 0); next >= 0; next = NextRowStart(text, next)) rows_.push_back(next);
}

void TextLayout::Edit(const std::string& text, int pos, int removed, int inserted) {
  EditLines(text, pos, removed, inserted);
  if (wrap_ > 0) EditRows(text, pos, removed, inserted);
  length_ = text.size();
}

void TextLayout::EditLines(const std::string& text, int pos, int removed, int inserted) {
  const int delta = inserted - removed;
  const int end_new = pos + inserted, end_old = pos + removed;
  // Starts before pos stay (the first, 0, always); those after the old
  // change move.
  const std::size_t keep = std::max<std::size_t>(
      1, static_cast<std::size_t>(std::lower_bound(lines_.begin(), lines_.end(), pos) - lines_.begin()));
  const std::size_t tail =
      static_cast<std::size_t>(std::upper_bound(lines_.begin(), lines_.end(), end_old) - lines_.begin());
  std::vector<int> found;
  for (int i = std::max(0, pos - 1); i < end_new && i < static_cast<int>(text.size()); ++i)
    if (BreakAt(text, static_cast<std::size_t>(i))) found.push_back(i + 1);
  Splice(lines_, keep, std::max(keep, tail), found, delta);
}

void TextLayout::EditRows(const std::string& text, int pos, int removed, int inserted) {
  const int delta = inserted - removed;
  const int end_new = pos + inserted;
  // The row before the one holding the byte before the change: a row
  // ahead of that one cannot reach as far as the change. In UTF-8 the
  // change may join bytes before it into one character with its own (the
  // rest of a sequence cut short) or part them: the row holding the first
  // byte of the longest sequence that reaches it.
  const int before = std::max(0, pos - (utf8_ ? 4 : 1));
  const int holding =
      std::max(0, static_cast<int>(std::upper_bound(rows_.begin(), rows_.end(), before) - rows_.begin()) - 1);
  const std::size_t from = static_cast<std::size_t>(std::max(0, holding - 1));
  std::vector<int> found{rows_[from]};
  std::size_t tail = rows_.size();
  for (int next = NextRowStart(text, found.back()); next >= 0; next = NextRowStart(text, next)) {
    if (next > end_new) {
      auto old =
          std::lower_bound(rows_.begin() + static_cast<std::ptrdiff_t>(from) + 1, rows_.end(), next - delta);
      if (old != rows_.end() && *old == next - delta) {
        tail = static_cast<std::size_t>(old - rows_.begin());
        break;
      }
    }
    found.push_back(next);
  }
  Splice(rows_, from, tail, found, delta);
}

int TextLayout::NextRowStart(const std::string& text, int start) const {
  const int line = LineOf(start);
  const int end = LineEnd(text, line);
  if (utf8_) {
    // The first character that does not fit the width, if any.
    int edge = start, columns = 0;
    while (edge < end) {
      const int width = StopWidth(text, edge, true);
      if (columns + width > wrap_) break;
      columns += width;
      edge = NextStop(text, edge, true);
    }
    if (edge >= end) return line + 1 < Lines() ? LineStart(line + 1) : -1;
    // The last blank up to it (a blank just past the edge hangs there);
    // none: the edge, and a character wider than the row takes one alone.
    for (int i = edge; i >= start; i = PrevStop(text, i, true)) {
      if (text[static_cast<std::size_t>(i)] == ' ') return NextStop(text, i, true);  // with its accents
      if (i == start) break;
    }
    if (edge > start) return edge;
    // A character wider than the row takes a row alone.
    const int next = NextStop(text, start, true);
    if (next < end) return next;
    return line + 1 < Lines() ? LineStart(line + 1) : -1;
  }
  if (end - start <= wrap_) return line + 1 < Lines() ? LineStart(line + 1) : -1;
  // The last blank among the first width + 1 characters; none: the width.
  for (int i = start + wrap_; i >= start; --i)
    if (text[static_cast<std::size_t>(i)] == ' ') return i + 1;
  return start + wrap_;
}

int TextLayout::LineEnd(const std::string& text, int line) const {
  if (line + 1 < Lines()) return BreakStart(text, LineStart(line + 1));
  return static_cast<int>(text.size());
}

int TextLayout::LineOf(int offset) const {
  auto it = std::upper_bound(lines_.begin(), lines_.end(), offset);
  return std::max(0, static_cast<int>(it - lines_.begin()) - 1);
}

int TextLayout::RowEnd(const std::string& text, int row) const {
  if (row + 1 >= Rows()) return static_cast<int>(text.size());
  const int next = RowStart(row + 1);
  return IsLineStart(text, next) ? BreakStart(text, next) : next;
}

bool TextLayout::RowEndsLine(const std::string& text, int row) const {
  return row + 1 >= Rows() || IsLineStart(text, RowStart(row + 1));
}

int TextLayout::RowLastColumn(const std::string& text, int row) const {
  const int length = RowEnd(text, row) - RowStart(row);
  return RowEndsLine(text, row) ? length : std::max(0, length - 1);
}

int TextLayout::RowLastOffset(const std::string& text, int row) const {
  const int end = RowEnd(text, row);
  if (!utf8_) return RowStart(row) + RowLastColumn(text, row);
  if (RowEndsLine(text, row)) return end;
  return std::max(RowStart(row), PrevStop(text, end, true));
}

int TextLayout::RowOf(int offset) const {
  const std::vector<int>& starts = Starts();
  auto it = std::upper_bound(starts.begin(), starts.end(), offset);
  return std::max(0, static_cast<int>(it - starts.begin()) - 1);
}

}  // namespace forms
