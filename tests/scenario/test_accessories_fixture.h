#pragma once
// The desk accessories in the running program: opening them from the
// main window, answering message boxes and reading the screen's cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/forms.h"
#include "support/harness.h"

namespace accessoriestest {

class AccessoriesTest : public ::testing::Test {
 protected:
  std::string Active() {
    forms::Form* f = h.ActiveForm();
    return f ? f->Name() : "";
  }
  // The message box's text, empty when none is shown.
  std::string Message() {
    return Active() == "MymsgboxForm" ? h.Ctl("MymsgboxForm", "Label1").Caption() : std::string();
  }
  // Answers the message box with a button: "Yes", "No", "Cancel" (or "OK").
  void Answer(const std::string& button) {
    ASSERT_EQ(Active(), "MymsgboxForm");
    h.ClickControl("MymsgboxForm", button == "OK" ? "YesBut" : button + "But");
  }
  // A cell of the screen as the terminal shows it.
  forms::Cell CellAt(int x, int y) { return h.Terminal().Grid().At(x, y); }
  int Setting(int index) { return forms::Runtime::Get().Setting(index); }

  testsupport::Harness h;
};

}  // namespace accessoriestest
