// "FonEdit.ini" of any content, read as the editor reads it: at most four
// recent files, a page format the printing takes; what is read, written
// back as the editor writes it, reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/editini.h"
#include "print/printtext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const editor::EditorSettings settings = editor::ParseEditorSettings(bytes);
  if (settings.recent.size() > editor::kRecentFiles) __builtin_trap();
  if (!print::PageFormatProblem(settings.format, false).empty()) __builtin_trap();
  for (const editor::RecentFile& file : settings.recent) {
    if (file.name.empty()) __builtin_trap();
    editor::RecentCaption(1, file, 60);
  }
  const editor::EditorSettings again =
      editor::ParseEditorSettings(editor::EditorSettingsText(settings.recent, settings.format));
  if (!settings.recent.empty() && (again.recent != settings.recent || !again.format_read)) __builtin_trap();
  if (again.format.chars_per_line != settings.format.chars_per_line ||
      again.format.lines_per_page != settings.format.lines_per_page ||
      again.format.margin != settings.format.margin)
    __builtin_trap();
  return 0;
}
