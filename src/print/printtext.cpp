// `PrintText`: a text laid out in pages under the page format.
#include "print/printtext.h"

#include <stdexcept>

#include "common/msgbox.h"
#include "common/routines.h"
#include "common/session.h"
#include "platform/text.h"
#include "print/cmndlg.h"
#include "print/destination.h"
#include "print/prntfmt.h"

namespace print {

namespace {

// The page format of the run.
struct PageFormatInUse {
  PageFormat format;
};

PageFormat& Format(common::Session& session) { return session.Get<PageFormatInUse>().format; }

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// Whether a byte starts a character: every byte of a code-page text; in a
// UTF-8 text all but the continuation bytes.
bool StartsCharacter(char c, bool utf8) { return !utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Characters of text[from, to).
std::size_t CharactersIn(const std::string& text, std::size_t from, std::size_t to, bool utf8) {
  if (!utf8) return to - from;
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i) n += StartsCharacter(text[i], true) ? 1 : 0;
  return n;
}

// The offset just after the first `count` characters from `from` on.
std::size_t AfterCharacters(const std::string& text, std::size_t from, std::size_t count, bool utf8) {
  if (!utf8) return from + count;
  std::size_t i = from;
  for (std::size_t n = 0; i < text.size(); ++i) {
    if (StartsCharacter(text[i], true) && n++ == count) break;
  }
  return i;
}

// Tabs as blanks up to the next multiple of eight columns of their line
// (a line starts after CR, LF and form feed).
std::string ExpandTabs(const std::string& text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  std::size_t column = 0;
  for (const char c : text) {
    if (c == '\t') {
      const std::size_t blanks = 8 - column % 8;
      out.append(blanks, ' ');
      column += blanks;
    } else {
      out += c;
      if (c == '\r' || c == '\n' || c == '\f')
        column = 0;
      else if (StartsCharacter(c, utf8))
        ++column;
    }
  }
  return out;
}

// The length of the line end (CR LF, LF or CR) at i; 0 when none is there.
std::size_t LineEndAt(const std::string& text, std::size_t i) {
  if (i >= text.size() || (text[i] != '\r' && text[i] != '\n')) return 0;
  return text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
}

// One copy of the layout, written into out.
class TextPages {
 public:
  TextPages(const std::string& title, const PageFormat& format, bool utf8, std::string& out)
      : title_(title), format_(format), utf8_(utf8), out_(out) {}

  void Copy(const std::string& source) {
    const std::string text = ExpandTabs(source, utf8_);
    page_ = 1;
    TitleBlock();
    std::size_t position = 0;
    const std::size_t total = text.size();
    const std::size_t width = static_cast<std::size_t>(format_.chars_per_line);
    // Whether anything but form feeds (each with a line end right after
    // it) is left from position on: those start no page.
    const auto more_from = [&text, total](std::size_t at) {
      while (at < total && text[at] == '\f') at += 1 + LineEndAt(text, at + 1);
      return at < total;
    };
    while (position < total) {
      // The line up to its end (CR LF, LF or CR) or a form feed, which
      // takes a line end right after it along.
      std::size_t end = text.find_first_of("\r\n\f", position);
      if (end == std::string::npos) end = total;
      bool page_break = end < total && text[end] == '\f';
      if (CharactersIn(text, position, end, utf8_) <= width) {
        // Nothing before a form feed is no line.
        if (!page_break || end > position)
          Line(Blanks(format_.margin) + PrintableText(text.substr(position, end - position)));
        position = page_break ? end + 1 + LineEndAt(text, end + 1) : end + LineEndAt(text, end);
      } else {
        // Too long: up to its last blank within the width, the blank kept;
        // a word longer than the line is broken at the width (between
        // characters).
        const std::size_t cut = AfterCharacters(text, position, width, utf8_) - position;
        std::size_t length = cut;
        while (length > 0 && text[position + length - 1] != ' ') --length;
        if (length == 0) length = cut;
        Line(Blanks(format_.margin) + PrintableText(text.substr(position, length)));
        position += length;
        page_break = false;  // not reached yet
      }
      if (count_ > format_.lines_per_page && more_from(position)) {
        Foot();
        out_ += kFormFeed;
        TitleBlock();
      } else if (page_break && lines_on_page_ && more_from(position)) {
        // The page ends here, its foot as high as on a full page.
        for (int n = count_; n <= format_.lines_per_page; ++n) out_ += "\r\n";
        Foot();
        out_ += kFormFeed;
        TitleBlock();
      }
    }
    if (count_ <= format_.lines_per_page + 1) {
      for (int n = count_; n <= format_.lines_per_page; ++n) out_ += "\r\n";
      Foot();
    }
    out_ += kFormFeed;
  }

 private:
  void Line(const std::string& text) {
    out_ += text + "\r\n";
    ++count_;
    lines_on_page_ = true;
  }
  void TitleBlock() {
    count_ = 0;
    lines_on_page_ = false;
    if (title_.empty()) return;
    const int indent =
        RoundHalfEven((format_.chars_per_line - static_cast<int>(title_.size())) / 2.0 + format_.margin);
    out_ += "\r\n" + Blanks(indent) + PrintableText(title_) + "\r\n\r\n\r\n";
    count_ = 4;
  }
  void Foot() {
    const int indent = RoundHalfEven(format_.chars_per_line / 2.0 - 3 + format_.margin);
    out_ += "\r\n\r\n" + Blanks(indent) + "page " + platform::NumberText(page_) + "\r\n";
    ++page_;
  }

  const std::string& title_;
  const PageFormat& format_;
  bool utf8_;
  std::string& out_;
  int count_ = 0;
  int page_ = 1;
  bool lines_on_page_ = false;  // a text line stands on the page begun last
};

}  // namespace

const PageFormat& GetPageFormat(common::Session& session) { return Format(session); }

bool SetPageFormat(common::Session& session, const PageFormat& format) {
  if (!PageFormatProblem(format, false).empty()) return false;
  Format(session) = format;
  return true;
}

std::string PageFormatProblem(const PageFormat& format, bool has_title) {
  if (format.chars_per_line < 1 || format.chars_per_line > kMaxCharsPerLine)
    return "Chars per line must be a number from 1 to " + std::to_string(kMaxCharsPerLine) + ".";
  const int fewest_lines = has_title ? 5 : 1;
  if (format.lines_per_page < fewest_lines || format.lines_per_page > kMaxLinesPerPage) {
    std::string text = "Lines per page must be a number from " + std::to_string(fewest_lines) + " to " +
                       std::to_string(kMaxLinesPerPage);
    if (has_title) text += " (a page title takes 4 lines)";
    return text + ".";
  }
  if (format.margin < 0 || format.margin > kMaxMargin)
    return "The margin must be a number from 0 to " + std::to_string(kMaxMargin) + ".";
  return "";
}

std::string TextPrintout(const std::string& title, const std::string& text, const PageFormat& format,
                         int copies, platform::TextEncoding encoding) {
  std::string out;
  if (!PageFormatProblem(format, !title.empty()).empty()) return out;
  const bool utf8 = encoding == platform::TextEncoding::Utf8;
  for (int copy = 0; copy < copies; ++copy) TextPages(title, format, utf8, out).Copy(text);
  return out;
}

void PrintText(common::Session& session, const std::string& title, forms::Control& text_box) {
  common::ResetIdle();
  forms::Form& text_form = text_box.Parent();
  auto focus_back = [&text_box, &text_form] {
    if (text_form.Loaded() && text_form.Visible() && text_box.CanFocus()) text_box.SetFocus();
  };
  // The text as it is now: the page format and the Print window may let
  // timers run meanwhile.
  const std::string text = text_box.Text();
  std::string print_title;
  PageFormat format;
  if (!AskPageFormat(session, title, GetPageFormat(session), print_title, format)) {
    focus_back();
    return;
  }
  Format(session) = format;
  focus_back();

  const PrintChoice choice = ShowPrint(session, 1);
  if (choice.cancelled) return;
  std::string failure;
  {
    const common::BusyPointer busy;
    PrinterOutput printer;
    printer.Write(TextPrintout(print_title, text, format, choice.copies, text_box.Encoding()));
    try {
      printer.EndDoc(PrinterDestination(session));
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!failure.empty())
    common::ShowMessage(failure + platform::CR + platform::CR + "Can't print current file.", common::kMsgOk,
                        "");
  focus_back();
}

}  // namespace print
