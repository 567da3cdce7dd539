#pragma once
// The call logs' utilities: printing a log page by page under a repeated
// page head, saving a copy under another name, deleting a log, and the
// log viewer `Editform`.
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/utf8.h"

namespace common {
class Session;
}

namespace forms {
class Form;
}

namespace calllog {

// The File menu's Phone Logs Utils and View Phone Logs, book 1 or 2.
void PrintLog(common::Session& session, int book);
void SaveLogCopy(int book);
void DeleteLog(int book);
void ViewLog(common::Session& session, int book);

// The printed layout of a log by its mode.
struct LogPrintLayout {
  int limit;        // line count at which a page is full
  int width;        // characters of a log line kept
  int margin;       // blanks at the left
  int page_indent;  // blanks before "Page "
};
// Normal: 52, 77, 2, 37; Extended: 34, 155, 6, 80. A Normal call line is
// 77 characters, all of them printed.
LogPrintLayout LayoutOfLog(bool extended);

// The set-up line of an Extended log on a printer (PCL): landscape,
// Roman-8, a 16.66-pitch 8-point line-printer font.
std::string LogPrintSetUp();

// One copy of a printed log: the page head (an empty line, the first five
// lines of the log, an empty line) on every page, each call line under a
// rule, numbered pages whose last one is filled to the same height; on a
// printer the set-up line first (Extended) and a printer reset (Extended)
// or a new page (Normal) at the end. A log of fewer than six lines has a
// head of what there is. Control bytes print as blanks. The lines are in
// the log's encoding, and so is the printout: a UTF-8 log's columns count
// characters.
std::string LogPrintout(const std::vector<std::string>& lines, bool extended, bool to_printer,
                        platform::TextEncoding encoding = platform::TextEncoding::CodePage);

// The name Save proposes: "Lg1_1221.txt" for book 1 on 21 December.
std::string LogCopyName(int book, const platform::DateTime& today);

// Most characters the viewer's text box holds.
inline constexpr std::size_t kViewerLimit = 32767;

// Keeps the viewer's unsaved changes beside the log ("Telvox1.txt.save")
// without asking (a signal is ending the program).
void KeepUnsavedLogText(common::Session& session);
// The viewer window `Editform` (asked before the program ends).
forms::Form& LogViewer(common::Session& session);

}  // namespace calllog
