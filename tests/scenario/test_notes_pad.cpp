// The notes pad in the running program: the stamp at every opening, Clear,
// Save, the question at Exit, a save that fails and the help button.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/phone.h"
#include "help/ezhelp.h"
#include "help/notes.h"
#include "support/harness.h"
#include "support/unprivileged.h"

namespace {

class NotesScenario : public ::testing::Test {
 protected:
  explicit NotesScenario(int width = 80, int height = 25) : h(width, height) {}

  std::string Active() {
    forms::Form* f = h.ActiveForm();
    return f ? f->Name() : "";
  }
  void OpenNotes() {
    h.Alt('N');
    if (forms::Runtime::Get().MenuOpen()) h.Enter();
  }
  forms::Control& Text() { return h.Ctl("Notes", "Text1"); }
  bool NotesLoaded() { return help::Notes(h.Session()).Loaded(); }
  std::string Stamp() { return help::NoteStamp(h.Clock().Now()) + "\r\n"; }
  std::string Message() { return h.Ctl("MymsgboxForm", "Label1").Caption(); }
  std::string NotesFile() { return h.Dir().Read("DialNote.txt"); }

  testsupport::Harness h;
};

TEST_F(NotesScenario, FirstOpeningHoldsOneStampAndLeavingWritesNothing) {
  h.StartTelvox();
  OpenNotes();
  ASSERT_EQ(Active(), "Notes");
  forms::Form& notes = h.Form("Notes");
  EXPECT_EQ(notes.Caption(), "Notes");
  EXPECT_EQ(Text().Text(), Stamp());
  EXPECT_EQ(Text().SelStart(), static_cast<int>(Stamp().size()));
  EXPECT_EQ(notes.ActiveControl(), &Text());
  // Placed 11 columns left of the main window, but not off the screen.
  const forms::Form& main = app::Phone(h.Session());
  EXPECT_EQ(notes.Left(), std::max(0, main.Left() - 11));
  EXPECT_EQ(notes.Top(), main.Top());

  h.Alt('X');
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(NotesLoaded());
  EXPECT_FALSE(h.Dir().Exists("DialNote.txt"));
}

// The pad's copy and cut keys with nothing selected leave the clipboard
// (which every window shares) as it was; with a selection they copy it.
TEST_F(NotesScenario, CopyingNothingLeavesTheClipboardAsItWas) {
  h.StartTelvox();
  OpenNotes();
  h.Type("one two");
  const std::string text = Text().Text();
  forms::Runtime& rt = forms::Runtime::Get();
  struct Case {
    const char* what;
    int key, shift;
    std::uint8_t ch;
  } cases[] = {
      {"Ctrl+C", 'C', forms::kCtrl, 3},
      {"Ctrl+Ins", forms::kKeyInsert, forms::kCtrl, 0},
      {"Ctrl+X", 'X', forms::kCtrl, 24},
      {"Shift+Del", forms::kKeyDelete, forms::kShift, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt.SetClipboardText("kept");
    h.Key(c.key, c.shift, c.ch);
    EXPECT_EQ(rt.ClipboardText(), "kept");
    EXPECT_EQ(Text().Text(), text);
    // "two" selected goes to the clipboard (and away from the text with
    // the cut keys).
    Text().SetSelStart(static_cast<int>(text.size()) - 3);
    Text().SetSelLength(3);
    h.Key(c.key, c.shift, c.ch);
    EXPECT_EQ(rt.ClipboardText(), "two");
    if (Text().Text() != text) {
      EXPECT_EQ(Text().Text(), text.substr(0, text.size() - 3));
      h.Type("two");
    }
    Text().SetSelStart(static_cast<int>(text.size()));
  }
}

class WideNotesScenario : public NotesScenario {
 protected:
  WideNotesScenario() : NotesScenario(120, 30) {}
};

TEST_F(WideNotesScenario, PlacedElevenColumnsLeftOfTheMainWindow) {
  h.StartTelvox();
  OpenNotes();
  ASSERT_EQ(Active(), "Notes");
  const forms::Form& main = app::Phone(h.Session());
  ASSERT_GE(main.Left(), 11);
  EXPECT_EQ(h.Form("Notes").Left(), main.Left() - 11);
  EXPECT_EQ(h.Form("Notes").Top(), main.Top());
}

TEST_F(NotesScenario, StampsWithoutTextUnderThemDoNotPileUp) {
  h.StartTelvox();
  OpenNotes();
  const std::string first = Stamp();
  h.Alt('S');
  EXPECT_EQ(NotesFile(), first + "\r\n");
  h.Alt('X');  // saved: no question
  EXPECT_FALSE(NotesLoaded());

  h.AdvanceSeconds(90);
  OpenNotes();
  ASSERT_EQ(Active(), "Notes");
  ASSERT_NE(Stamp(), first);
  EXPECT_EQ(Text().Text(), Stamp());
}

TEST_F(NotesScenario, TypedNotesAreSavedAtExitAndShownUnderTheirStamp) {
  h.StartTelvox();
  OpenNotes();
  const std::string first = Stamp();
  h.Type("Call Bob");
  EXPECT_TRUE(help::Notes(h.Session()).Changed());
  h.Alt('X');
  ASSERT_EQ(Active(), "MymsgboxForm");
  EXPECT_EQ(Message(), "Text has changed, save it first?");
  EXPECT_EQ(h.Form("MymsgboxForm").Caption(), "Notes");
  h.Enter();  // Yes
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(NotesLoaded());
  EXPECT_EQ(NotesFile(), first + "Call Bob\r\n");

  h.AdvanceSeconds(60);
  OpenNotes();
  EXPECT_EQ(Text().Text(), first + "Call Bob\r\n\r\n" + Stamp());
  EXPECT_FALSE(help::Notes(h.Session()).Changed());
}

TEST_F(NotesScenario, ClearThenExitAsksAndNoLeavesTheFile) {
  h.Dir().Write("DialNote.txt", "Old notes\r\n");
  h.StartTelvox();
  OpenNotes();
  EXPECT_EQ(Text().Text(), "Old notes\r\n\r\n" + Stamp());
  h.Alt('C');
  EXPECT_EQ(Text().Text(), Stamp());
  EXPECT_EQ(Text().SelStart(), static_cast<int>(Stamp().size()));
  EXPECT_TRUE(help::Notes(h.Session()).Changed());
  EXPECT_EQ(NotesFile(), "Old notes\r\n");

  // Esc at the question keeps the pad open with its text.
  h.Alt('X');
  ASSERT_EQ(Active(), "MymsgboxForm");
  h.Esc();
  EXPECT_EQ(Active(), "Notes");
  EXPECT_EQ(Text().Text(), Stamp());

  h.Alt('X');
  ASSERT_EQ(Active(), "MymsgboxForm");
  h.Alt('N');  // No
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(NotesLoaded());
  EXPECT_EQ(NotesFile(), "Old notes\r\n");
}

TEST_F(NotesScenario, AFailedSaveSaysSoAndKeepsTheNotesOpen) {
  h.StartTelvox();
  OpenNotes();
  h.Type("Important");
  const std::string text = Text().Text();
  // Something in the way of the notes file: a directory of that name.
  const std::string blocker = h.Dir().Path() + "/DialNote.txt";
  ASSERT_EQ(mkdir(blocker.c_str(), 0755), 0);

  h.Alt('S');
  ASSERT_EQ(Active(), "MymsgboxForm");
  EXPECT_EQ(Message().rfind("The notes could not be saved.", 0), 0u);
  h.Enter();
  EXPECT_EQ(Active(), "Notes");
  EXPECT_EQ(Text().Text(), text);
  EXPECT_TRUE(help::Notes(h.Session()).Changed());

  h.Alt('X');
  ASSERT_EQ(Message(), "Text has changed, save it first?");
  h.Enter();  // Yes, and the save fails again
  ASSERT_EQ(Active(), "MymsgboxForm");
  EXPECT_EQ(Message().rfind("The notes could not be saved.", 0), 0u);
  h.Enter();
  EXPECT_EQ(Active(), "Notes");
  EXPECT_TRUE(NotesLoaded());
  EXPECT_EQ(Text().Text(), text);

  ASSERT_EQ(rmdir(blocker.c_str()), 0);
  h.Alt('X');
  h.Enter();  // Yes
  EXPECT_FALSE(NotesLoaded());
  EXPECT_EQ(NotesFile(), text + "\r\n");
}

TEST_F(NotesScenario, AnUnreadableNotesFileKeepsThePadClosed) {
  // A notes file that is listed but cannot be opened: a link to nowhere.
  const std::string link = h.Dir().Path() + "/DialNote.txt";
  ASSERT_EQ(symlink("/nonexistent/telvox-notes", link.c_str()), 0);
  h.StartTelvox();
  OpenNotes();
  ASSERT_EQ(Active(), "MymsgboxForm");
  EXPECT_NE(Message().find("The notes pad stays closed"), std::string::npos);
  h.Enter();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(NotesLoaded());
}

TEST_F(NotesScenario, HelpShowsTheNotesTopicAndReopeningKeepsTheText) {
  h.StartTelvox();
  OpenNotes();
  h.Type("Keep me");
  h.Alt('H');
  ASSERT_EQ(Active(), "EZHelp");
  EXPECT_EQ(h.Ctl("EZHelp", "List1").Text(), "NOTES");
  h.Esc();
  ASSERT_EQ(Active(), "Notes");
  EXPECT_EQ(h.Form("Notes").ActiveControl(), &Text());

  // Back to the main window and Notes again: the same pad, same text.
  const std::string text = Text().Text();
  const forms::Form& main = app::Phone(h.Session());
  h.Click(main.Left() + main.Width() - 3, main.Top() + 3);
  ASSERT_EQ(Active(), "Phone");
  OpenNotes();
  ASSERT_EQ(Active(), "Notes");
  EXPECT_EQ(Text().Text(), text);
  EXPECT_TRUE(help::Notes(h.Session()).Changed());
}

}  // namespace

namespace {

// Leaving Telvox stops while the notes pad keeps unsaved notes open.
TEST_F(NotesScenario, ExitStopsWhenTheNotesCannotBeSaved) {
  h.StartTelvox();
  OpenNotes();
  h.Type("Call the bank");
  const std::string blocker = h.Dir().Path() + "/DialNote.txt";
  ASSERT_EQ(mkdir(blocker.c_str(), 0755), 0);

  forms::Form& phone = app::Phone(h.Session());
  h.Click(phone.Left() + phone.Width() - 6, phone.Top());  // the main window's title
  ASSERT_EQ(Active(), "Phone");
  h.Alt('F');
  h.Type("x");  // E&xit Telvox
  ASSERT_EQ(Message(), "Text has changed, save it first?");
  h.Enter();  // Yes, and the save fails
  EXPECT_EQ(Message().rfind("The notes could not be saved.", 0), 0u);
  h.Enter();
  EXPECT_TRUE(h.Running());
  EXPECT_TRUE(NotesLoaded());
  EXPECT_NE(Text().Text().find("Call the bank"), std::string::npos);
}

}  // namespace

namespace {

// Closing the terminal (SIGHUP) or a SIGTERM with notes typed but not
// saved: they are kept beside the notes file and offered at the next
// opening; the notes file itself is never touched.
TEST(NotesRecovery, UnsavedNotesOutliveASignalAndAreOfferedNextTime) {
  for (const int answer : {6, 7}) {  // Yes takes the kept notes, No drops them
    std::string dir;
    std::string stamp;
    {
      testsupport::Harness h;
      h.Dir().Write("DialNote.txt", "Old notes\r\n");
      h.StartTelvox();
      h.Alt('N');
      if (forms::Runtime::Get().MenuOpen()) h.Enter();
      h.Type("Call Ann back");
      const std::string typed = h.Ctl("Notes", "Text1").Text();
      h.Signal(SIGHUP);
      EXPECT_FALSE(h.Running());
      EXPECT_EQ(h.Dir().Read("DialNote.txt"), "Old notes\r\n");
      EXPECT_EQ(h.Dir().Read("DialNote.txt.save"), typed + "\r\n");

      // The next start in the same directory offers them.
      testsupport::Harness next;
      next.Dir().Write("DialNote.txt", "Old notes\r\n");
      next.Dir().Write("DialNote.txt.save", typed + "\r\n");
      next.StartTelvox();
      next.Alt('N');
      if (forms::Runtime::Get().MenuOpen()) next.Enter();
      ASSERT_EQ(next.ActiveForm()->Name(), "MymsgboxForm");
      EXPECT_NE(next.Ctl("MymsgboxForm", "Label1").Caption().find("DialNote.txt.save"), std::string::npos);
      if (answer == 6) {
        next.Enter();  // Yes
        EXPECT_EQ(next.Ctl("Notes", "Text1").Text(), typed + "\r\n");
        next.ClickControl("Notes", "SaveBut");
        EXPECT_EQ(next.Dir().Read("DialNote.txt"), typed + "\r\n\r\n");
      } else {
        next.ClickControl("MymsgboxForm", "NoBut");
        EXPECT_EQ(next.ActiveForm()->Name(), "Notes");
        EXPECT_EQ(next.Ctl("Notes", "Text1").Text().find("Call Ann back"), std::string::npos);
      }
      // Once saved or dropped, nothing is offered again.
      EXPECT_FALSE(next.Dir().Exists("DialNote.txt.save")) << answer;
    }
  }
}

TEST(NotesRecovery, SavedNotesLeaveNothingToRecover) {
  testsupport::Harness h;
  h.StartTelvox();
  h.Alt('N');
  if (forms::Runtime::Get().MenuOpen()) h.Enter();
  h.Type("Saved");
  h.ClickControl("Notes", "SaveBut");
  h.Signal(SIGTERM);
  EXPECT_FALSE(h.Dir().Exists("DialNote.txt.save"));
}

}  // namespace

namespace {

// A notes file that is a FIFO or a device is not read: the pad says why
// and stays closed, and the program goes on.
TEST(NotesSpecialFiles, AFifoOrADeviceIsRefusedWithoutHanging) {
  for (const char* kind : {"fifo", "/dev/zero"}) {
    testsupport::Harness h;
    const std::string path = h.Dir().Path() + "/DialNote.txt";
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else {
      ASSERT_EQ(symlink(kind, path.c_str()), 0);
    }
    h.StartTelvox();
    h.Alt('N');
    if (forms::Runtime::Get().MenuOpen()) h.Enter();
    ASSERT_EQ(h.ActiveForm()->Name(), "MymsgboxForm") << kind;
    const std::string message = h.Ctl("MymsgboxForm", "Label1").Caption();
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
    EXPECT_NE(message.find("The notes pad stays closed"), std::string::npos) << message;
    h.Enter();
    EXPECT_EQ(h.ActiveForm()->Name(), "Phone") << kind;
    EXPECT_FALSE(help::Notes(h.Session()).Loaded()) << kind;
  }
}

}  // namespace

namespace {

// A notes file the user may not write stays as it is: Save says so and
// keeps the notes in the pad; a notes file that may be written keeps its
// permission bits when saved.
TEST(NotesReadOnly, SaveRefusesAFileTheUserMayNotWriteAndKeepsTheModeOfOthers) {
  testsupport::TempDir outer;
  const std::string result = testsupport::AsOrdinaryUser([] {
    std::string wrong;
    for (const mode_t mode : {0444, 0640}) {
      testsupport::Harness h;
      h.Dir().Write("DialNote.txt", "Old notes\r\n");
      const std::string path = h.Dir().Path() + "/DialNote.txt";
      if (chmod(path.c_str(), mode) != 0) return std::string("chmod failed");
      h.StartTelvox();
      h.Alt('N');
      if (forms::Runtime::Get().MenuOpen()) h.Enter();
      h.Type("New line");
      h.ClickControl("Notes", "SaveBut");
      struct stat st {};
      stat(path.c_str(), &st);
      if ((st.st_mode & 0777) != mode) wrong += "the mode changed; ";
      if (mode == 0444) {
        forms::Form* top = h.ActiveForm();
        const std::string message =
            top && top->Name() == "MymsgboxForm" ? h.Ctl("MymsgboxForm", "Label1").Caption() : "";
        if (message.find("The notes could not be saved.") == std::string::npos ||
            message.find("Permission denied") == std::string::npos)
          wrong += "no refusal: " + message + "; ";
        if (top && top->Name() == "MymsgboxForm") h.Enter();
        if (h.Dir().Read("DialNote.txt") != "Old notes\r\n") wrong += "the read-only file changed; ";
        if (h.Ctl("Notes", "Text1").Text().find("New line") == std::string::npos) wrong += "the notes are gone; ";
      } else if (h.Dir().Read("DialNote.txt").find("New line") == std::string::npos) {
        wrong += "the writable file was not saved; ";
      }
    }
    return wrong;
  });
  EXPECT_EQ(result, "");
}

}  // namespace
