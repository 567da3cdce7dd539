#pragma once
// Scenario fixture of the password, screen saver, system time and shell
// tests: a book 1 written before the program starts (with a password
// stored as the program stores it), the menu paths, and a cheap hash cost
// so that the tests stay fast.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "common/commands.h"
#include "forms/forms.h"
#include "platform/files.h"
#include "support/book_builder.h"
#include "support/harness.h"
#include "system/passhash.h"

namespace systemtest {

// The cheapest cost Argon2id allows: one pass over 8 KiB.
inline constexpr sys::HashCost kCheapCost{1, 8192};

// Sets the cheap cost for a test's lifetime.
class CheapHashing {
 public:
  CheapHashing() : saved_(sys::PasswordHashCost()) { sys::PasswordHashCost() = kCheapCost; }
  ~CheapHashing() { sys::PasswordHashCost() = saved_; }
  CheapHashing(const CheapHashing&) = delete;
  CheapHashing& operator=(const CheapHashing&) = delete;

 private:
  sys::HashCost saved_;
};

// Book 1 with its settings records; with a password, stored as Set
// stores it.
inline std::string Book1(const std::string& password = "", testsupport::BookSettings settings = {}) {
  std::string bytes = testsupport::Book1File(settings);
  if (password.empty()) return bytes;
  bookdata::Record record(bytes.substr(0, bookdata::kRecordLength));
  sys::WriteStoredPassword(record, sys::HashPassword(sys::PasswordText(password)));
  return record.Bytes() + bytes.substr(bookdata::kRecordLength);
}

// Settings record 1 with a password slot of its own.
inline std::string Book1WithSlot(const std::string& slot) {
  testsupport::BookSettings settings;
  settings.password = slot;
  return testsupport::Book1File(settings);
}

class SystemScenario : public ::testing::Test {
 protected:
  CheapHashing cheap;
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

  // File, Other and the letters of the items below it.
  void Other(const std::string& letters) {
    h.Alt('F');
    h.Type("e");
    for (char c : letters) h.Type(std::string(1, c));
  }

  // Types a password into the password form on top and presses OK.
  void Answer(const std::string& typed) {
    ASSERT_EQ(ActiveName(), "PasswordForm");
    h.Type(typed);
    h.Enter();
  }

  // Set on the menu, with the present password when one is asked.
  void SetPassword(const std::string& first, const std::string& again, const std::string& present = "") {
    Other("\rs");
    ASSERT_EQ(Message(), "Do not proceed unless you have read the Help info for the next display.");
    h.Enter();
    if (!present.empty()) Answer(present);
    Answer(first);
    Answer(again);
  }

  // Runs fn on the program thread through the Notes item of the menu bar
  // (as a menu command would) and returns when the program is idle again.
  void OnProgramThread(std::function<void()> fn) {
    h.Session().commands.Register(common::Command::Notes, std::move(fn));
    h.Alt('N');
  }

  // Leaves the program by File, Exit.
  void Exit() {
    h.Alt('F');
    h.Type("x");
  }

  std::string Record1() { return h.Dir().Read("DialLst1.Dat").substr(0, bookdata::kRecordLength); }
  std::string Status() { return h.Ctl("Phone", "PasswordStatus").Caption(); }

  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(h.Screen());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

}  // namespace systemtest
