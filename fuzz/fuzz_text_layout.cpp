// The rows of a text box of any bytes, read as UTF-8, edited at any of its
// characters: the index kept through the edits is the one a fresh layout
// makes, every row starts at a character, and stepping over the text
// always moves on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forms/textlayout.h"

namespace {

void CheckSteps(const std::string& text) {
  const int n = static_cast<int>(text.size());
  int i = 0, count = 0;
  while (i < n) {
    const int next = forms::NextStop(text, i, true);
    if (next <= i || next > n || !forms::IsStop(text, next, true)) std::abort();
    if (forms::PrevStop(text, next, true) != i) std::abort();
    i = next;
    if (++count > n) std::abort();
  }
}

}  // namespace

// The first byte is the wrap width (0 to 15), the next four the text's
// length; then the text; then edits of three bytes each: where (a
// character's number), how many characters go, and how many bytes of the
// input after it go in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int width = data[0] & 15;
  std::size_t pos = 1;
  const std::size_t length = std::min<std::size_t>(data[pos++] * 4u, size - pos);
  std::string text(reinterpret_cast<const char*>(data + pos), length);
  pos += length;
  forms::TextLayout layout;
  layout.Build(text, width, true);
  CheckSteps(text);
  while (pos + 3 <= size && text.size() < 4096) {
    int from = 0;
    for (int k = data[pos]; k > 0 && from < static_cast<int>(text.size()); --k)
      from = forms::NextStop(text, from, true);
    int to = from;
    for (int k = data[pos + 1] & 7; k > 0 && to < static_cast<int>(text.size()); --k)
      to = forms::NextStop(text, to, true);
    const std::size_t take = std::min<std::size_t>(data[pos + 2] & 15, size - pos - 3);
    const std::string with(reinterpret_cast<const char*>(data + pos + 3), take);
    pos += 3 + take;
    text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), with);
    layout.Edit(text, from, to - from, static_cast<int>(with.size()));
    forms::TextLayout fresh;
    fresh.Build(text, width, true);
    if (layout.LineStarts() != fresh.LineStarts() || layout.RowStarts() != fresh.RowStarts()) std::abort();
    for (int row = 0; row < fresh.Rows(); ++row) {
      if (!forms::IsStop(text, fresh.RowStart(row), true)) std::abort();
      if (row > 0 && fresh.RowStart(row) <= fresh.RowStart(row - 1)) std::abort();
    }
    CheckSteps(text);
  }
  return 0;
}
