// The text of a screen cell.
#include "forms/terminal.h"
#include "platform/utf8.h"

namespace forms {

std::string CellUtf8(const Cell& cell) {
  if (cell.attr & kWideTail) return "";
  std::string out = platform::Utf8Of(cell.ch);
  if (cell.mark) platform::AppendUtf8(out, cell.mark);
  return out;
}

}  // namespace forms
