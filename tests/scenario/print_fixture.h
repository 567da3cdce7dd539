#pragma once
// Printing scenarios: Telvox started on prepared files, the common window
// and the printed bytes looked at, and calls of the printing module's own
// API run on the program's thread (through a command of the main window's
// menu bar, as a window of the program would call them).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "common/commands.h"
#include "forms/forms.h"
#include "support/book_builder.h"
#include "support/harness.h"

namespace printtest {

inline std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// Printed bytes as lines: CR LF ends a line; a form feed is a line "<FF>"
// of its own, and a byte sequence without a line end at the end of the
// output a last line marked "<no CR LF>".
inline std::vector<std::string> PrintedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x0c' && line.empty()) {
      lines.push_back("<FF>");
    } else if (bytes.compare(i, 2, "\r\n") == 0) {
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      line += bytes[i];
    }
  }
  if (!line.empty()) lines.push_back(line + "<no CR LF>");
  return lines;
}

// A book entry with every field a printout shows.
struct Card {
  std::string name, number, company = "", street = "", city = "", state = "", zip = "", country = "",
                            fax = "", cserve = "", special = "", remarks = "";
};

inline bookdata::Record CardRecord(const Card& c, int position) {
  using namespace bookdata;
  Record r;
  r.Set(kName, c.name);
  r.Set(kNumber, c.number);
  r.Set(kCompany, c.company);
  r.Set(kStreet, c.street);
  r.Set(kCity, c.city);
  r.Set(kState, c.state);
  r.Set(kZip, c.zip);
  r.Set(kCountry, c.country);
  r.Set(kFax, c.fax);
  r.Set(kCServe, c.cserve);
  r.Set(kSpecial, c.special);
  r.Set(kRemarks, c.remarks);
  r.SetInt(kLogItOffset, 1);
  r.SetInt(kRecNumOffset, static_cast<std::int16_t>(position));
  return r;
}

// Book 1 (its settings records first) or book 2 of these cards.
inline std::string BookOf(int book, const std::vector<Card>& cards, int return_address = 0) {
  std::string bytes;
  int position = 1;
  if (book == 1) {
    testsupport::BookSettings settings;
    settings.return_address = return_address;
    bytes = testsupport::SettingsRecords(settings);
    position = 3;
  }
  for (const Card& c : cards) bytes += CardRecord(c, position++).Bytes();
  return bytes;
}

class PrintScenario : public ::testing::Test {
 protected:
  testsupport::Harness h;

  void Start() {
    h.StartTelvox();
    ASSERT_TRUE(h.Running());
    ASSERT_EQ(Active(), "Phone");
  }

  std::string Active() {
    forms::Form* f = h.ActiveForm();
    return f ? f->Name() : std::string();
  }

  // Runs fn on the program's thread, from the menu bar's Editor item; it
  // may leave a modal window open for the test to answer.
  void InProgram(std::function<void()> fn) {
    h.Session().commands.Register(common::Command::Editor, std::move(fn));
    h.F10();
    h.Type("E");
  }

  // The message box: its text and title, and answering it.
  std::string Message() {
    forms::Form* f = h.ActiveForm();
    if (f == nullptr || f->Name() != "MymsgboxForm") return "";
    return f->Find("Label1") ? f->Find("Label1")->Caption() : "";
  }
  std::string MessageTitle() {
    forms::Form* f = h.ActiveForm();
    return f != nullptr && f->Name() == "MymsgboxForm" ? f->Caption() : "";
  }
  void Answer(const std::string& button) { h.ClickControl("MymsgboxForm", button); }
  // Expects the message box with this text and closes it with its default.
  void ExpectMessage(const std::string& text) {
    EXPECT_EQ(Message(), text);
    if (Active() == "MymsgboxForm") h.Enter();
  }

  // The File menu and the letters of a submenu path.
  void FileMenu(const std::string& letters) {
    h.Alt('F');
    for (char c : letters) h.Type(std::string(1, c));
  }

  // The Print page: a port (1 to 3) or, with 4, the file with Append or
  // Replace; then the copies and OK.
  forms::Control& Dlg(const std::string& control, int index = -1) {
    return h.Ctl("frmCmnDlg", control, index);
  }
  void ChoosePrintTarget(int target, const std::string& file = "", bool replace = true) {
    ASSERT_EQ(Active(), "frmCmnDlg");
    ASSERT_EQ(h.Form("frmCmnDlg").Caption(), "Print");
    h.ClickControl("frmCmnDlg", "optPrintTarget", target - 1);
    if (target == 4) {
      EXPECT_TRUE(Dlg("txtPrintFile").HasFocus());
      h.Type(file);
      h.ClickControl("frmCmnDlg", "optPrintAppend", replace ? 1 : 0);
    }
  }
  void PrintTo(int target, const std::string& file = "", bool replace = true,
               const std::string& copies = "") {
    ChoosePrintTarget(target, file, replace);
    if (!copies.empty()) {
      h.ClickControl("frmCmnDlg", "txtPrintCopies");
      Dlg("txtPrintCopies").SetSelStart(0);
      Dlg("txtPrintCopies").SetSelLength(static_cast<int>(Dlg("txtPrintCopies").Text().size()));
      h.Type(copies);
    }
    h.ClickControl("frmCmnDlg", "cmdPrintOK");
  }
};

}  // namespace printtest
