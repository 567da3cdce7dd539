// The editor in the program's life: Exit and closing Telvox ask it first
// and stop when it keeps its text, and a signal keeps a changed text in a
// recovery file that the next opening offers.
#include <csignal>
#include <string>

#include "app/phone.h"
#include "scenario/test_editor_fixture.h"

namespace editortest {
namespace {

class LifecycleScenario : public EditorScenario {
 protected:
  void ExitFromTheMainWindow() {
    app::Phone(h.Session()).SetFocus();
    ASSERT_EQ(Active(), "Phone");
    h.Alt('F');
    h.Type("x");  // E&xit Telvox
  }
};

TEST_F(LifecycleScenario, ExitAsksTheEditorAndCancelKeepsTheProgramAndTheText) {
  h.Dir().Write("a.txt", "text");
  Start();
  OpenFile("a.txt");
  h.Type("more ");
  ExitFromTheMainWindow();
  EXPECT_EQ(Message(), "Save changes to a.txt?");
  Answer("CancelBut");
  EXPECT_TRUE(h.Running());
  EXPECT_TRUE(EditorLoaded());
  EXPECT_EQ(Text().Text(), "more text");

  // Closing the main window: the same question; Yes saves and Telvox ends.
  forms::Form& phone = app::Phone(h.Session());
  phone.SetFocus();
  h.Click(phone.Left() + 2, phone.Top());
  EXPECT_EQ(Message(), "Save changes to a.txt?");
  h.Enter();
  h.WaitIdle();
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.Dir().Read("a.txt"), "more text");
  EXPECT_EQ(h.Dir().Read("a.bak"), "text");
}

TEST_F(LifecycleScenario, ASignalKeepsAChangedTextBesideItsFile) {
  h.Dir().Write("a.txt", "saved");
  Start();
  OpenFile("a.txt");
  h.Type("typed ");
  h.Signal(SIGHUP);
  h.WaitIdle();
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.Dir().Read("a.txt"), "saved");
  EXPECT_EQ(h.Dir().Read("a.txt.save"), "typed saved");
}

TEST_F(LifecycleScenario, AnUntitledTextIsKeptInTheWorkingDirectory) {
  Start();
  h.Type("never saved");
  h.Signal(SIGTERM);
  h.WaitIdle();
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.Dir().Read("Untitled.save"), "never saved");
}

TEST_F(LifecycleScenario, KeptTextsAreOfferedAndGoneOnceSavedOrRefused) {
  h.Dir().Write("a.txt", "saved");
  h.Dir().Write("a.txt.save", "kept");
  h.Dir().Write("Untitled.save", "kept untitled");
  h.StartTelvox();
  h.Alt('E');
  EXPECT_EQ(Message().rfind("Text that was not saved when Telvox last ended was kept in Untitled.save.", 0),
            0u)
      << Message();
  Answer("YesBut");
  EXPECT_EQ(Text().Text(), "kept untitled");
  EXPECT_TRUE(Ed().Changed());
  EXPECT_EQ(Title(), "Editor: Untitled");

  // Open asks about the kept untitled text first; No drops it for good.
  Menu('F', 'o');
  TypeFileName("a.txt");
  EXPECT_EQ(Message(), "Save changes to Untitled?");
  Answer("NoBut");
  EXPECT_FALSE(h.Dir().Exists("Untitled.save"));
  EXPECT_EQ(
      Message().rfind("Text that was not saved when Telvox last ended was kept in " + Path("a.txt.save"), 0),
      0u)
      << Message();
  Answer("YesBut");
  EXPECT_EQ(Text().Text(), "kept");
  EXPECT_TRUE(Ed().Changed());
  h.Ctrl('S');
  EXPECT_EQ(h.Dir().Read("a.txt"), "kept");
  EXPECT_FALSE(h.Dir().Exists("a.txt.save"));
}

// A kept text saved under a name of its own is gone with the save: the next
// opening of the editor offers nothing.
TEST_F(LifecycleScenario, AKeptTextSavedUnderANameIsNotOfferedAgain) {
  h.Dir().Write("Untitled.save", "kept untitled");
  h.StartTelvox();
  h.Alt('E');
  ASSERT_NE(Message().find("Untitled.save"), std::string::npos) << Message();
  Answer("YesBut");
  h.Ctrl('S');  // Save of an untitled text: Save As
  TypeFileName(Path("b.txt"));
  EXPECT_EQ(h.Dir().Read("b.txt"), "kept untitled");
  EXPECT_FALSE(h.Dir().Exists("Untitled.save"));
  Menu('F', 'x');
  ASSERT_FALSE(EditorLoaded());
  h.Alt('E');
  EXPECT_EQ(Active(), "frmSDINotePad") << Message();
  EXPECT_EQ(Text().Text(), "");
}

}  // namespace
}  // namespace editortest
