#pragma once
// Scenario fixture of the call-log tests: book files written before the
// program starts, and the steps of choosing an entry and making a call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "support/book_builder.h"
#include "support/harness.h"

namespace calllogtest {

struct Entry {
  std::string name, number, company, city, state;
  bool logging = true;
  bool job_code = false;
};

inline std::string Field(const std::string& text, int width) {
  return platform::FixedField(text, static_cast<std::size_t>(width));
}

inline std::vector<testsupport::BookEntry> BookEntries(const std::vector<Entry>& entries) {
  std::vector<testsupport::BookEntry> book;
  for (const Entry& e : entries) {
    book.push_back({.name = e.name,
                    .number = e.number,
                    .company = e.company,
                    .city = e.city,
                    .state = e.state,
                    .log_it = e.logging ? 1 : 0,
                    .job_code = e.job_code ? 1 : 0});
  }
  return book;
}

inline std::string Book1(const std::vector<Entry>& entries, int log_modes = 0,
                         const std::string& title1 = "Phone Log for Book 1",
                         const std::string& title2 = "Phone Log for Book 2") {
  testsupport::BookSettings settings;
  settings.log_modes = log_modes;
  settings.log1_title = title1;
  settings.log2_title = title2;
  return testsupport::Book1File(settings, BookEntries(entries));
}

inline std::string Book2(const std::vector<Entry>& entries) {
  return testsupport::Book2File(BookEntries(entries));
}

inline std::string JobCodeFile(const std::vector<std::string>& codes) {
  std::string bytes;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    std::string r = Field(codes[i], 12);
    platform::PutInt16(r, 12, static_cast<std::int16_t>(i + 1));
    bytes += r;
  }
  return bytes;
}

inline std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A call to the entry of book 1 chosen by its first letters, dialed by
// hand, connected and timed for the seconds given, on a program of its own
// (the fixture's harness stays free for tests that need several runs).
inline void TimeACall(testsupport::Harness& run, const std::string& first_letters, double seconds) {
  run.F10();
  run.Type("1");
  run.Type(first_letters);
  run.Enter();
  run.ClickControl("Phone", "DialKey", 14);
  run.ClickControl("Connect", "ConnectKey");
  run.AdvanceSeconds(seconds);
}

class CallLogScenario : public ::testing::Test {
 protected:
  testsupport::Harness h;

  void StartWith(const std::string& book1) {
    h.Dir().Write("DialLst1.Dat", book1);
    h.StartTelvox();
  }

  std::string ActiveName() {
    forms::Form* f = h.ActiveForm();
    return f ? f->Name() : std::string();
  }

  // The text of the message box on top, empty when none is shown.
  std::string Message() {
    forms::Form* f = h.ActiveForm();
    if (f == nullptr || f->Name() != "MymsgboxForm") return "";
    return f->Find("Label1") ? f->Find("Label1")->Caption() : "";
  }
  bool MessageHas(const std::string& text) { return Message().find(text) != std::string::npos; }

  // Book1 or Book2 from the menu bar, then the name typed by its first
  // letters in the picker and Enter.
  void Choose(int book, const std::string& first_letters) {
    h.F10();
    h.Type(book == 2 ? "2" : "1");
    ASSERT_EQ(ActiveName(), "NameList");
    h.Type(first_letters);
    h.Enter();
  }

  // Dial without a modem, and Connected in the Connect window.
  void DialAndConnect() {
    h.ClickControl("Phone", "DialKey", 14);
    ASSERT_EQ(ActiveName(), "Connect");
    h.ClickControl("Connect", "ConnectKey");
  }

  void Stop() { h.ClickControl("Phone", "DialKey", 16); }

  // The File menu and the letters of a submenu path.
  void FileMenu(const std::string& letters) {
    h.Alt('F');
    for (char c : letters) h.Type(std::string(1, c));
  }

  std::vector<std::string> LogLines(const std::string& name) {
    const std::string text = h.Dir().Read(name);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find("\r\n", at);
      if (end == std::string::npos) {
        lines.push_back(text.substr(at) + "<no CR LF>");
        break;
      }
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
};

}  // namespace calllogtest
