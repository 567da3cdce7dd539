#pragma once
// Address-book scenarios: Telvox started on prepared book files, driven
// through its menus, with the book files read back record by record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "books/namelist.h"
#include "dialer/dialer.h"
#include "forms/forms.h"
#include "platform/files.h"
#include "support/book_builder.h"
#include "support/harness.h"

namespace bookstest {

using bookdata::Record;

struct Contact {
  std::string name, number;
  std::string city = "";
  std::string special = "";
  std::string remarks = "";
  int log_it = 1;
  int job_code = 0;
};

inline testsupport::BookEntry BookEntryOf(const Contact& c) {
  return {.name = c.name,
          .number = c.number,
          .city = c.city,
          .special = c.special,
          .remarks = c.remarks,
          .log_it = c.log_it,
          .job_code = c.job_code};
}

inline Record EntryRecord(const Contact& c, int rec_num) {
  return Record(testsupport::EntryRecord(BookEntryOf(c), rec_num));
}

// The two settings records of a book 1 at the current data version.
inline std::string SettingsRecords(int return_address = 0) {
  testsupport::BookSettings settings;
  settings.return_address = return_address;
  return testsupport::SettingsRecords(settings);
}

// A book file: for book 1 the settings records first; entries numbered by
// their positions.
inline std::string BookBytes(int book, const std::vector<Contact>& contacts, int return_address = 0) {
  std::vector<testsupport::BookEntry> entries;
  for (const Contact& c : contacts) entries.push_back(BookEntryOf(c));
  if (book != 1) return testsupport::Book2File(entries);
  testsupport::BookSettings settings;
  settings.return_address = return_address;
  return testsupport::Book1File(settings, entries);
}

inline std::vector<Record> Records(const std::string& bytes) {
  std::vector<Record> out;
  for (std::size_t at = 0; at < bytes.size(); at += bookdata::kRecordLength)
    out.emplace_back(bytes.substr(at, bookdata::kRecordLength));
  return out;
}

inline std::vector<std::string> Names(const std::string& bytes, int first) {
  std::vector<std::string> out;
  auto records = Records(bytes);
  for (std::size_t i = static_cast<std::size_t>(first - 1); i < records.size(); ++i)
    out.push_back(records[i].Get(bookdata::kName));
  return out;
}

class BooksTest : public ::testing::Test {
 protected:
  testsupport::Harness h;

  void Start(const std::vector<Contact>& book1 = {}, const std::vector<Contact>* book2 = nullptr) {
    h.Dir().Write("DialLst1.Dat", BookBytes(1, book1));
    if (book2) h.Dir().Write("DialLst2.Dat", BookBytes(2, *book2));
    StartWithFiles();
  }
  void StartWithFiles() {
    h.StartTelvox();
    ASSERT_TRUE(h.Running());
    ASSERT_EQ(Active(), "Phone");
  }

  std::string Active() {
    forms::Form* f = h.ActiveForm();
    return f ? f->Name() : std::string();
  }

  // File menu, a submenu by its access key, then Book1 or Book2.
  void FileMenu(char submenu, int book) {
    h.Alt('F');
    h.Type(std::string(1, submenu));
    h.Type(std::to_string(book));
  }
  void AddNames(int book) { FileMenu('A', book); }
  void DeleteNames(int book) { FileMenu('D', book); }
  void ViewBook(int book) { FileMenu('V', book); }
  // Book1 / Book2 on the menu bar: F10, then the access key.
  void ChooseFromMenuBar(int book) {
    h.F10();
    h.Type(std::to_string(book));
  }

  // The picker's list.
  forms::Control& List() { return h.Ctl("NameList", "List1"); }
  std::vector<std::string> ListItems() {
    std::vector<std::string> items;
    forms::Control& list = List();
    for (int i = 0; i < list.ListCount(); ++i) items.push_back(platform::RTrim(list.List(i)));
    return items;
  }
  // Picks the list item with that name (the first one at or after `from`).
  void Pick(const std::string& name, int from = 0) {
    forms::Control& list = List();
    int at = -1;
    for (int i = from; i < list.ListCount(); ++i)
      if (platform::RTrim(list.List(i)) == name) {
        at = i;
        break;
      }
    ASSERT_GE(at, 0) << name << " is not in the list";
    // Home, then Down to the item, then Enter: as the user would.
    h.Key(forms::kKeyHome);
    for (int i = 0; i < at; ++i) h.Key(forms::kKeyDown);
    ASSERT_EQ(list.ListIndex(), at);
    h.Enter();
  }

  // The message box: its text, then OK (or another answer).
  std::string MessageText() {
    forms::Form* f = h.FindForm("MymsgboxForm");
    if (!f || !f->Visible()) return std::string();
    return f->Find("Label1") ? f->Find("Label1")->Caption() : std::string();
  }
  void Answer(const std::string& button = "YesBut") { h.ClickControl("MymsgboxForm", button); }
  // Expects the message box with this text and closes it with OK.
  void ExpectMessage(const std::string& text) {
    EXPECT_EQ(Active(), "MymsgboxForm");
    EXPECT_EQ(MessageText(), text);
    if (Active() == "MymsgboxForm") h.Enter();
  }

  std::string Book(int book) { return h.Dir().Read(bookdata::BookFileName(book)); }

  // Types into the focused text box after selecting what it holds.
  void SetField(const std::string& form, const std::string& control, const std::string& text) {
    forms::Control& c = h.Ctl(form, control);
    h.ClickControl(form, control);
    c.SetSelStart(0);
    c.SetSelLength(static_cast<int>(c.Text().size()));
    if (text.empty())
      h.Key(forms::kKeyDelete);
    else
      h.Type(text);
  }
};

}  // namespace bookstest
