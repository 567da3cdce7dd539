#pragma once
// Editor scenarios: Telvox started on prepared files, the editor opened
// from the main window and driven through its menus, the common windows
// and the message box, and the files looked at afterwards.
#include <gtest/gtest.h>

#include <string>

#include "editor/notepad.h"
#include "forms/forms.h"
#include "support/harness.h"

namespace editortest {

class EditorScenario : public ::testing::Test {
 protected:
  testsupport::Harness h;

  // Telvox and the editor from the main window's menu bar.
  void Start() {
    h.StartTelvox();
    ASSERT_TRUE(h.Running());
    OpenEditor();
  }
  void OpenEditor() {
    h.Alt('E');
    ASSERT_EQ(Active(), "frmSDINotePad");
  }

  std::string Active() {
    forms::Form* f = h.ActiveForm();
    return f ? f->Name() : std::string();
  }
  editor::NotePadForm& Ed() { return editor::NotePad(h.Session()); }
  forms::Control& Text() { return Ed().TextBox(); }
  std::string Title() { return h.Form("frmSDINotePad").Caption(); }
  std::string Path(const std::string& name) { return h.Dir().Path() + "/" + name; }

  // A menu of the editor by its access key, then an item's letter.
  void Menu(char menu, char item) {
    h.Alt(menu);
    h.Type(std::string(1, item));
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
  // "YesBut", "NoBut", "CancelBut" (OK is the Yes button).
  void Answer(const std::string& button) { h.ClickControl("MymsgboxForm", button); }
  // Expects the message box with this text and title and closes it with OK.
  void ExpectMessage(const std::string& text, const std::string& title = "Editor") {
    EXPECT_EQ(Message(), text);
    EXPECT_EQ(MessageTitle(), title);
    if (Active() == "MymsgboxForm") h.Enter();
  }

  // The file page of the common window: a name typed into its name box
  // (which selects its text when it gets the focus) and Enter.
  forms::Control& Dlg(const std::string& control, int index = -1) {
    return h.Ctl("frmCmnDlg", control, index);
  }
  void TypeFileName(const std::string& name) {
    ASSERT_EQ(Active(), "frmCmnDlg");
    ASSERT_TRUE(Dlg("txtOpenFile").HasFocus());
    forms::Control& box = Dlg("txtOpenFile");
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    h.Type(name);
    h.Enter();
  }
  void OpenFile(const std::string& name) {
    Menu('F', 'o');
    TypeFileName(name);
  }
  void SaveAs(const std::string& name) {
    Menu('F', 'a');
    TypeFileName(name);
  }
  // The Find and Change pages: the text boxes replaced whole.
  void SetDlgText(const std::string& control, const std::string& text) {
    forms::Control& box = Dlg(control);
    h.ClickControl("frmCmnDlg", control);
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    if (!text.empty()) h.Type(text);
  }

  // The text box: the caret and a selection.
  void Select(int start, int length) {
    Text().SetSelStart(start);
    Text().SetSelLength(length);
  }
  // Closes the editor through File, Exit.
  void CloseEditor() { Menu('F', 'x'); }
  bool EditorLoaded() { return Ed().Loaded(); }
};

}  // namespace editortest
