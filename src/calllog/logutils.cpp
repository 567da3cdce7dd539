// Printing, saving a copy of and deleting a call log.
#include "calllog/logutils.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "calllog/calllog.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/session.h"
#include "forms/forms.h"
#include "logdata/logline.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"
#include "print/cmndlg.h"
#include "print/destination.h"

namespace calllog {

namespace {

const std::string& CR = platform::CR;

// Most bytes of a log that printing and saving read.
constexpr std::size_t kLogReadLimit = 64u << 20;

// A negative count gives an empty string; cast to size_t as it stands, it would become a huge
// length.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

std::string MissingLogMessage(const std::string& name) { return "File " + name + " does not exist."; }

// A code point as four or more hexadecimal digits.
std::string Hex(char32_t cp) {
  // Eight hexadecimal digits and the closing null are the most a 32-bit value needs, so 16 bytes
  // suffice. The value 0xE9 gives "00E9".
  char text[16];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(cp));
  return text;
}

// The whole log, or an error naming why it cannot be read.
struct LogText {
  std::vector<std::string> lines;
  platform::TextEncoding encoding;
};
LogText ReadLog(const std::string& name) {
  const std::string bytes = platform::ReadFileCapped(platform::ResolveName(name), kLogReadLimit);
  // The test relies on the capped read handing back more than the limit for a larger file. An
  // oversized log is then refused as a whole and never printed or copied in part.
  if (bytes.size() > kLogReadLimit)
    throw std::runtime_error(name + " is larger than " + std::to_string(kLogReadLimit >> 20) + " MB.");
  return {platform::SplitLines(bytes), platform::EncodingOfFile(bytes)};
}

// The first `count` characters of a line in that encoding.
std::string FirstCharacters(const std::string& line, std::size_t count, platform::TextEncoding encoding) {
  if (encoding != platform::TextEncoding::Utf8) return line.substr(0, count);
  std::size_t end = 0;
  // The cut counts characters, not bytes: an accented letter of two bytes counts as one and is
  // never split. A line shorter than `count` ends the loop early and is kept whole.
  for (std::size_t n = 0; n < count && end < line.size(); ++n) end += platform::Utf8Step(line, end);
  return line.substr(0, end);
}

}  // namespace

LogPrintLayout LayoutOfLog(bool extended) {
  if (extended) return {34, 155, 6, 80};
  return {52, 77, 2, 37};
}

std::string LogPrintSetUp() {
  return print::kEsc + "&l1O" + print::kEsc + "(8U" + print::kEsc + "(s0p16h8v0s0b0T";
}

// Each call takes two lines, a rule and its text, and `count` adds them up for the current page. A
// Normal page with its limit of 52 is full after 27 calls (54), an Extended one with 34 after 18
// (36).
std::string LogPrintout(const std::vector<std::string>& lines, bool extended, bool to_printer,
                        platform::TextEncoding encoding) {
  const LogPrintLayout layout = LayoutOfLog(extended);
  const std::string margin = Blanks(layout.margin);
  // The margin is added outside the cut, so it takes nothing from the width kept. The cut comes
  // before PrintableText, so it works on the log's own characters.
  const auto kept = [&](const std::string& line) {
    return margin +
           print::PrintableText(FirstCharacters(line, static_cast<std::size_t>(layout.width), encoding));
  };
  const std::string rule = margin + std::string(static_cast<std::size_t>(layout.width), '_');
  std::string head = "\r\n";
  for (std::size_t i = 0; i < 5 && i < lines.size(); ++i) head += kept(lines[i]) + "\r\n";
  const auto page_line = [&](int page) {
    return Blanks(layout.page_indent) + "Page " + std::to_string(page);
  };

  print::PrinterOutput out;
  if (extended && to_printer) out.Print(LogPrintSetUp());
  out.Print(head);
  int count = 0, page = 1;
  // The sixth line, the empty one under the header block, is left out.
  for (std::size_t i = 6; i < lines.size(); ++i) {
    out.Print(rule);
    out.Print(kept(lines[i]));
    count += 2;
    if (count > layout.limit) {
      out.Print(rule);
      out.Print();
      out.Print(page_line(page));
      // A new page is begun only when another call follows; otherwise a log that ends on a full
      // page would get one more page with nothing but a head.
      if (i + 1 < lines.size()) {
        out.NewPage();
        ++page;
        out.Print(head);
        // The count goes back to zero only together with a new page. After a last page that is
        // exactly full it stays above the limit, and that makes the filling below skip that page.
        count = 0;
      }
    }
  }
  if (count <= layout.limit) {
    out.Print(rule);
    // Brings the page number to the same height as on a full page. With a Normal count of 10 the
    // loop runs from 10 to 53 and prints 44 empty lines, and 10 + 44 is the 54 of a full page.
    for (int n = count; n <= layout.limit + 1; ++n) out.Print();
    out.Print();
    out.Print(page_line(page));
  }
  if (to_printer) {
    if (extended)
      out.Write(print::kEsc + "E");
    else
      out.NewPage();
  }
  return out.Bytes();
}

std::string LogCopyName(int book, const platform::DateTime& today) {
  char date[8];
  // The remainders hold month and day to two digits each, so the text fits the eight bytes.
  std::snprintf(date, sizeof date, "%02d%02d", today.month % 100, today.day % 100);
  return "Lg" + std::to_string(book == 2 ? 2 : 1) + "_" + date + ".txt";
}

void PrintLog(common::Session& session, int book) {
  common::ResetIdle();
  const print::PrintChoice choice = print::ShowPrint(session, 1);
  if (choice.cancelled) return;
  const bool to_printer = print::PrinterDestination(session).IsPrinter();
  const std::string name = logdata::LogFileName(book);
  if (common::FileExists(name) == 0) {
    common::ShowMessage(MissingLogMessage(name), common::kMsgOk, "");
    return;
  }
  const bool extended = LogMode(session.settings, book) == 1;
  // Only a real printer is asked about; for another destination the first operand is false and no
  // message appears.
  if (to_printer && common::ShowMessage(std::string("Ready ") + (extended ? "Laser " : " ") + "Printer",
                                        common::kMsgOkCancelDefaultCancel, "") != common::kAnswerOk)
    return;
  // Each copy is a document of its own, read and sent whole; any failure
  // may be tried again or ends the printing.
  for (int copy = 0; copy < choice.copies; ++copy) {
    for (;;) {
      try {
        // The pointer lives inside the try block, so it is already destroyed when the catch below
        // asks its question.
        common::BusyPointer busy;
        // The log is read anew for each copy and each retry, so a retry also picks up a log that
        // has changed or become readable since.
        const LogText log = ReadLog(name);
        print::SendDocument(session, LogPrintout(log.lines, extended, to_printer, log.encoding));
        // Leaves only the retry loop, and the next copy follows. Answering anything but Yes below
        // returns and drops the remaining copies too.
        break;
      } catch (const std::exception& e) {
        if (common::ShowMessage("Printer problem!" + CR + e.what() + CR + CR + "Continue?",
                                common::kMsgNoYesDefaultNo, "") != common::kAnswerYes)
          return;
      }
    }
  }
}

void SaveLogCopy(int book) {
  common::ResetIdle();
  const std::string name = logdata::LogFileName(book);
  const std::string proposed = LogCopyName(book, platform::GetClock().Now());
  if (common::FileExists(name) == 0) {
    common::ShowMessage(MissingLogMessage(name), common::kMsgOk, "");
    return;
  }
  const std::string target = common::ShowInput("Enter filename with ext", proposed);
  const std::string not_saved = "File NOT saved";
  // An empty name ends the saving, whatever made it empty.
  if (target.empty()) {
    common::ShowMessage(not_saved, common::kMsgOk, "");
    return;
  }
  // The result is the reason for refusing the name; an empty one means that the name may be used.
  const std::string refused = print::RefusedTarget(target, true);
  if (!refused.empty()) {
    common::ShowMessage(refused + CR + CR + not_saved, common::kMsgOk, "");
    return;
  }
  // The file the copy would replace, however its name is spelled.
  struct stat st {};
  // Only the success of stat matters, `st` itself is not read. A Yes deletes nothing here: the old
  // file is replaced further down, once the new text is ready.
  if (stat(platform::ResolveName(target).c_str(), &st) == 0 &&
      common::ShowMessage("File " + target + " already exists." + CR + CR + "Delete it first?",
                          common::kMsgNoYes, "") != common::kAnswerYes) {
    common::ShowMessage(not_saved, common::kMsgOk, "");
    return;
  }
  for (;;) {
    try {
      const LogText log = ReadLog(name);
      std::string copy;
      // Each line is ended anew with CRLF, the last one included, so the copy ends its lines
      // uniformly whatever the log had.
      for (const std::string& line : log.lines) copy += line + platform::CRLF;
      // The copy is a file of its own, written as the locale has new ones:
      // a code-page log's text in UTF-8, a UTF-8 log's in the code page,
      // with what it lacks transliterated (and said).
      std::vector<platform::Substitution> lost;
      const platform::TextEncoding encoding = platform::NewFileEncoding();
      if (encoding != log.encoding)
        copy = encoding == platform::TextEncoding::Utf8
                   ? platform::CodePageToUtf8(copy)
                   : platform::Utf8ToCodePage(copy, platform::ControlCharacters::Keep, &lost);
      // Through a temporary file and a rename: the old file stays whole
      // until the copy is complete.
      platform::ReplaceFile(target, copy);
      // Only the conversion to the code page can fill `lost`; when the encodings agree or the copy
      // goes to UTF-8 it is empty and nothing is said.
      if (!lost.empty()) {
        std::string which;
        // Joins the entries with commas, in the form U+2019 as "'", U+2013 as "-".
        for (const platform::Substitution& s : lost)
          which += (which.empty() ? "" : ", ") + std::string("U+") + Hex(s.from) + " as \"" + s.to + "\"";
        common::ShowMessage("The copy " + target +
                                " is written in code page 437, as the locale has new files." + CR +
                                "Characters it lacks were written as the nearest it has: " + which + ".",
                            common::kMsgOk, "");
      }
      return;
    } catch (const std::exception& e) {
      // OK goes round the loop again from reading the log, with the target name and the consent to
      // replace it kept.
      if (common::ShowMessage(std::string(e.what()) + CR + CR + "OK tries again, Cancel gives up.",
                              common::kMsgOkCancel, "") != common::kAnswerOk) {
        common::ShowMessage(not_saved, common::kMsgOk, "");
        return;
      }
    }
  }
}

void DeleteLog(int book) {
  common::ResetIdle();
  const std::string name = logdata::LogFileName(book);
  if (common::FileExists(name) == 0) {
    common::ShowMessage(MissingLogMessage(name), common::kMsgOk, "");
    return;
  }
  // The question defaults to No, and any answer but Yes leaves the log alone.
  if (common::ShowMessage("Delete File" + std::string(" ") + name + CR + CR + "Are you sure?",
                          common::kMsgNoYesDefaultNo, "") != common::kAnswerYes)
    return;
  try {
    platform::DeleteFile(platform::ResolveName(name));
  } catch (const std::exception& e) {
    // A failed delete is reported once and not retried, unlike printing and saving.
    common::ShowMessage(e.what(), common::kMsgOk, "");
  }
}

}  // namespace calllog
