// The password: the lock at start-up and when the main window comes back
// into use, setting, verifying, cancelling and clearing it, the password
// box, and a slot the program cannot check.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "common/msgbox.h"
#include "test_system_fixture.h"

namespace {

using namespace systemtest;

class Password : public SystemScenario {
 protected:
  forms::Control& Box() { return h.Ctl("PasswordForm", "Text1"); }
};

TEST_F(Password, TheStartUpLockTakesOnlyTheRightPassword) {
  StartWith(Book1("Secret"));
  ASSERT_EQ(ActiveName(), "PasswordForm");
  forms::Form& form = h.Form("PasswordForm");
  EXPECT_EQ(form.Caption(), "Password Protected");
  EXPECT_EQ(h.Ctl("PasswordForm", "Label1").Caption(), "Enter Password");
  EXPECT_FALSE(h.Ctl("PasswordForm", "Command", 1).Enabled());
  forms::Form& main = h.Form("Phone");
  EXPECT_EQ(form.Left(), main.Left() + 3);
  EXPECT_EQ(form.Top(), main.Top() + 4);

  h.Type("wrong");
  EXPECT_EQ(Box().Text(), "*****");
  EXPECT_FALSE(h.ScreenHas("wrong"));
  h.Enter();
  EXPECT_EQ(Message(), "Invalid Password");
  h.Enter();
  ASSERT_EQ(ActiveName(), "PasswordForm");
  EXPECT_EQ(Box().Text(), "");
  // Neither the menus nor another window come over the lock.
  h.F10();
  h.Alt('F');
  h.Key(forms::kKeyF6);
  h.Key(forms::kKeyTab, forms::kCtrl);
  EXPECT_EQ(ActiveName(), "PasswordForm");
  EXPECT_FALSE(forms::Runtime::Get().MenuOpen());
  // Esc does not get past the lock: it offers to leave, and No stays.
  h.Esc();
  EXPECT_NE(Message().find("Leave Telvox now?"), std::string::npos) << Message();
  h.Enter();  // No is the default
  Answer("secret");
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Status(), "Password active");
  EXPECT_TRUE(h.Running());
}

// The screen saver cannot start on top of the start-up lock: neither over
// the question nor over "Invalid Password" between two tries, and the
// right password is typed once.
TEST_F(Password, TheScreenSaverDoesNotStartOverTheLockOrItsMessages) {
  StartWith(Book1("Secret"));  // the saver on after 10 minutes
  ASSERT_EQ(ActiveName(), "PasswordForm");
  h.AdvanceSeconds(15 * 60);
  ASSERT_EQ(ActiveName(), "PasswordForm");
  h.Type("wrong");
  h.Enter();
  ASSERT_EQ(Message(), "Invalid Password");
  h.AdvanceSeconds(15 * 60);
  ASSERT_EQ(ActiveName(), "MymsgboxForm");
  h.Enter();
  h.AdvanceSeconds(15 * 60);
  ASSERT_EQ(ActiveName(), "PasswordForm");
  Answer("secret");
  EXPECT_EQ(ActiveName(), "Phone");
  // Unlocked, the saver counts its minutes again.
  h.AdvanceSeconds(10 * 60);
  EXPECT_EQ(ActiveName(), "SaverDisplay");
}

TEST_F(Password, TheStartUpLockMayBeLeftButNotPassed) {
  StartWith(Book1("Secret"));
  h.Esc();
  ASSERT_NE(Message().find("Leave Telvox now?"), std::string::npos) << Message();
  h.Alt('Y');
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitStatus(), 0);
}

TEST_F(Password, CaseTenCharactersAndTrailingBlanks) {
  struct Case {
    const char* what;
    std::string set, typed;
    bool opens;
  } cases[] = {
      {"set in lower case, typed in upper", "secret", "SECRET", true},
      {"set in upper case, typed in lower", "SECRET", "secret", true},
      {"twelve set, the first ten typed", "abcdefghijkl", "ABCDEFGHIJ", true},
      {"nine of the ten typed", "abcdefghijkl", "abcdefghi", false},
      {"typed with trailing blanks", "pass", "pass   ", true},
  };
  for (const Case& c : cases) {
    testsupport::Harness run;
    run.Dir().Write("DialLst1.Dat", Book1(c.set));
    run.StartTelvox();
    run.Type(c.typed);
    run.Enter();
    forms::Form* top = run.ActiveForm();
    ASSERT_NE(top, nullptr) << c.what;
    EXPECT_EQ(top->Name(), c.opens ? "Phone" : "MymsgboxForm") << c.what;
  }
}

TEST_F(Password, SetAndVerifyStoreAOneWayFormThatUnlocksTheNextStart) {
  StartWith(Book1());
  EXPECT_EQ(Status(), "No Password Protection");
  SetPassword("Exit", "EXIT");
  ASSERT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Status(), "Password active");

  // The password that the old cancel marker would have been is stored
  // like any other, and not as it was typed.
  const std::string record = Record1();
  EXPECT_EQ(record.substr(149, 20), "Telvox Argon2id 1   ");
  EXPECT_EQ(record.substr(189, 27), "$argon2id$v=19$m=8,t=1,p=1$");
  std::string upper = record;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return std::toupper(c); });
  EXPECT_EQ(upper.find("EXIT"), std::string::npos);
  EXPECT_EQ(record.substr(169, 20), platform::FixedField("-10", 20));

  // The next start asks for it.
  const std::string book = h.Dir().Read("DialLst1.Dat");
  Exit();
  ASSERT_FALSE(h.Running());
  testsupport::Harness next;
  next.Dir().Write("DialLst1.Dat", book);
  next.StartTelvox();
  ASSERT_EQ(next.ActiveForm()->Name(), "PasswordForm");
  next.Type("exit");
  next.Enter();
  EXPECT_EQ(next.ActiveForm()->Name(), "Phone");
}

// One program at a time: each installation in a directory of its own.
TEST(PasswordInstallations, TwoKeepTheSamePasswordDifferently) {
  CheapHashing cheap;
  std::string records[2];
  for (std::string& record : records) {
    testsupport::Harness run;
    run.StartTelvox();
    run.Alt('F');
    for (const char* step : {"e", "\r", "s"}) run.Type(step);
    run.Enter();
    for (int i = 0; i < 2; ++i) {
      run.Type("Secret");
      run.Enter();
    }
    EXPECT_EQ(run.ActiveForm()->Name(), "Phone");
    record = run.Dir().Read("DialLst1.Dat").substr(0, 309);
  }
  EXPECT_EQ(records[0].substr(149, 20), records[1].substr(149, 20));
  EXPECT_NE(records[0].substr(189, 110), records[1].substr(189, 110));
}

TEST_F(Password, SettingCanBeCancelledOrStartedOverAndKeepsTheOldState) {
  StartWith(Book1());
  const std::string before = Record1();

  // Nothing typed.
  Other("\rs");
  h.Enter();
  Answer("");
  EXPECT_EQ(Message(), "No Password entered");
  h.Enter();
  EXPECT_EQ(ActiveName(), "Phone");

  // Cancel at the first entry and at the verification.
  Other("\rs");
  h.Enter();
  h.ClickControl("PasswordForm", "Command", 1);
  EXPECT_EQ(ActiveName(), "Phone");
  Other("\rs");
  h.Enter();
  Answer("first");
  EXPECT_EQ(h.Ctl("PasswordForm", "Label1").Caption(), "Re-enter for Verification");
  h.Esc();
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Record1(), before);
  EXPECT_EQ(Status(), "No Password Protection");

  // A verification that differs starts over from the first entry.
  Other("\rs");
  h.Enter();
  Answer("first");
  Answer("frist");
  EXPECT_EQ(Message(), "Invalid, start over.");
  h.Enter();
  EXPECT_EQ(h.Ctl("PasswordForm", "Label1").Caption(), "Enter Password");
  Answer("second");
  Answer("second");
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Status(), "Password active");
}

TEST_F(Password, ChangingOrClearingAsksForThePresentPassword) {
  StartWith(Book1("Secret"));
  Answer("Secret");
  const std::string before = Record1();

  Other("\rs");
  h.Enter();
  EXPECT_EQ(h.Ctl("PasswordForm", "Label1").Caption(), "Enter present Password");
  EXPECT_TRUE(h.Ctl("PasswordForm", "Command", 1).Enabled());
  Answer("guess");
  EXPECT_EQ(Message(), "Invalid Password");
  h.Enter();
  EXPECT_EQ(ActiveName(), "Phone");
  Other("\rc");
  Answer("guess");
  EXPECT_EQ(Message(), "Invalid Password");
  h.Enter();
  Other("\rc");
  h.Esc();  // Cancel: nothing said
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Record1(), before);

  Other("\rc");
  Answer("SECRET");
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Status(), "No Password Protection");
  const std::string cleared = Record1();
  EXPECT_EQ(cleared.substr(149, 20), std::string(20, ' '));
  EXPECT_EQ(cleared.substr(189, 50), std::string(50, '\0'));
  EXPECT_EQ(cleared.substr(239, 40), std::string(40, ' '));
  EXPECT_EQ(cleared.substr(279, 20), std::string(20, '\0'));

  // Clearing again asks nothing.
  Other("\rc");
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Status(), "No Password Protection");
}

TEST_F(Password, EveryWayBackToTheMainWindowAsksForIt) {
  StartWith(Book1("Secret"));
  Answer("Secret");
  // The window's keys: Ctrl+F9 minimizes, Ctrl+F10 maximizes, Ctrl+F5
  // restores. Maximized from normal it was in use already.
  struct Step {
    int key;
    int state;
    bool asks;
  } steps[] = {
      {forms::kKeyF9, forms::kMinimized, false},  {forms::kKeyF5, forms::kNormal, true},
      {forms::kKeyF10, forms::kMaximized, false}, {forms::kKeyF5, forms::kNormal, true},
      {forms::kKeyF9, forms::kMinimized, false},  {forms::kKeyF10, forms::kMaximized, true},
      {forms::kKeyF5, forms::kNormal, true},
  };
  for (const Step& step : steps) {
    h.Key(step.key, forms::kCtrl);
    ASSERT_EQ(ActiveName() == "PasswordForm", step.asks) << "state " << step.state;
    if (step.asks) {
      EXPECT_FALSE(h.Ctl("PasswordForm", "Command", 1).Enabled());
      // Away from start-up there is no leaving: Esc does nothing.
      h.Esc();
      ASSERT_EQ(ActiveName(), "PasswordForm");
      Answer("secret");
    }
    EXPECT_EQ(h.Form("Phone").GetWindowState(), step.state);
  }
  EXPECT_EQ(ActiveName(), "Phone");

  // The user's way back: a double click on the minimized window.
  h.Key(forms::kKeyF9, forms::kCtrl);
  int left, top, width, height;
  h.Form("Phone").ScreenRect(left, top, width, height);
  h.DoubleClick(left + 1, top);
  ASSERT_EQ(ActiveName(), "PasswordForm");
  Answer("secret");
  EXPECT_EQ(h.Form("Phone").GetWindowState(), forms::kNormal);
  EXPECT_EQ(ActiveName(), "Phone");
}

// The user minimizes and maximizes the main window by its keys and the
// buttons of its title bar; coming back to it asks for the password as
// the lock asks (Cancel disabled, a wrong answer asked again).
TEST_F(Password, TheUserMinimizesAndMaximizesTheMainWindowAndComingBackAsksForIt) {
  StartWith(Book1("Secret"));
  Answer("Secret");
  forms::Form& main = h.Form("Phone");
  const int beeps = h.Beeps();
  // Every way back asks, the first with a wrong answer before the right.
  const auto expect_lock = [&](const char* how, bool wrong_first) {
    SCOPED_TRACE(how);
    ASSERT_EQ(ActiveName(), "PasswordForm");
    EXPECT_EQ(h.Form("PasswordForm").Caption(), "Password Protected");
    EXPECT_FALSE(h.Ctl("PasswordForm", "Command", 1).Enabled());
    if (wrong_first) {
      Answer("wrong");
      ASSERT_EQ(Message(), "Invalid Password");
      h.Enter();
    }
    Answer("secret");
    EXPECT_EQ(ActiveName(), "Phone");
    EXPECT_EQ(main.GetWindowState(), forms::kNormal);
  };

  // Ctrl+F9: the window is an icon on the bottom row, which takes no key
  // but the ones that bring it back.
  h.Key(forms::kKeyF9, forms::kCtrl);
  ASSERT_EQ(main.GetWindowState(), forms::kMinimized);
  EXPECT_FALSE(h.ScreenHas("No Call in Progress"));
  EXPECT_NE(h.Screen().rfind(" Telvox"), std::string::npos);
  h.Type("123");
  h.F10();
  h.Alt('F');
  h.Ctrl('S');
  EXPECT_FALSE(forms::Runtime::Get().MenuOpen());
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "");
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(main.GetWindowState(), forms::kMinimized);
  h.Enter();
  expect_lock("Enter on the icon", true);

  // Maximized, the window fills the screen.
  h.Key(forms::kKeyF10, forms::kCtrl);
  ASSERT_EQ(main.GetWindowState(), forms::kMaximized);
  EXPECT_EQ(ActiveName(), "Phone");
  int left, top, width, height;
  main.ScreenRect(left, top, width, height);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(height, 25);
  EXPECT_TRUE(h.ScreenHas("No Call in Progress"));
  h.Key(forms::kKeyF5, forms::kCtrl);
  expect_lock("Ctrl+F5 from maximized", false);

  // The mouse: the title bar's minimize button, a double click on the
  // icon; its maximize button, then its restore button.
  main.ScreenRect(left, top, width, height);
  EXPECT_EQ(forms::CodePageByte(h.Terminal().Grid().At(main.MinButtonX(), top)), 31);
  EXPECT_EQ(forms::CodePageByte(h.Terminal().Grid().At(main.MaxButtonX(), top)), 30);
  h.Click(main.MinButtonX(), top);
  ASSERT_EQ(main.GetWindowState(), forms::kMinimized);
  EXPECT_EQ(ActiveName(), "Phone");
  main.ScreenRect(left, top, width, height);
  h.DoubleClick(left + 1, top);
  expect_lock("a double click on the icon", false);
  main.ScreenRect(left, top, width, height);
  h.Click(main.MaxButtonX(), top);
  ASSERT_EQ(main.GetWindowState(), forms::kMaximized);
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(forms::CodePageByte(h.Terminal().Grid().At(main.MaxButtonX(), 0)), 18);
  h.Click(main.MaxButtonX(), 0);
  expect_lock("the restore button", false);
  EXPECT_EQ(h.Beeps(), beeps);

  // Beside another window: minimized, the main window gives way to it;
  // reaching it again from the keyboard asks.
  h.Ctrl('C');
  ASSERT_EQ(ActiveName(), "frmCalc");
  h.Key(forms::kKeyF6);
  ASSERT_EQ(ActiveName(), "Phone");
  h.Key(forms::kKeyF9, forms::kCtrl);
  EXPECT_EQ(ActiveName(), "frmCalc");
  h.Type("7");
  EXPECT_EQ(h.Ctl("frmCalc", "lblReadout").Caption(), "7");
  h.Key(forms::kKeyF6);
  expect_lock("F6 from the calculator", false);
}

// Without a password the main window is minimized and restored freely.
TEST_F(Password, WithoutAPasswordTheMainWindowComesBackAtOnce) {
  StartWith(Book1());
  forms::Form& main = h.Form("Phone");
  h.Key(forms::kKeyF9, forms::kCtrl);
  ASSERT_EQ(main.GetWindowState(), forms::kMinimized);
  h.Key(forms::kKeyF5, forms::kCtrl);
  EXPECT_EQ(main.GetWindowState(), forms::kNormal);
  EXPECT_EQ(ActiveName(), "Phone");
  // A modal window keeps the main window as it is.
  OnProgramThread([] { common::ShowMessage("Hello", 0, ""); });
  ASSERT_EQ(ActiveName(), "MymsgboxForm");
  h.Key(forms::kKeyF9, forms::kCtrl);
  h.Click(main.MinButtonX(), main.Top());
  EXPECT_EQ(main.GetWindowState(), forms::kNormal);
  h.Enter();
  EXPECT_EQ(ActiveName(), "Phone");
}

TEST_F(Password, TheBoxAndTheTypedPasswordCannotDiffer) {
  StartWith(Book1("Secret"));
  const int beeps = h.Beeps();
  h.Type("Secre");
  // Editing keys, a click in the middle, paste and a selection change
  // nothing of what was typed.
  forms::Runtime::Get().SetClipboardText("XYZ");
  h.Key(forms::kKeyLeft);
  h.Key(forms::kKeyHome);
  h.Key(forms::kKeyDelete);
  h.Key(forms::kKeyInsert, forms::kShift);
  h.Ctrl('V');
  h.Ctrl('X');
  h.Click(Box().ScreenLeft() + 1, Box().ScreenTop());
  h.Key(forms::kKeyLeft, forms::kShift);
  EXPECT_EQ(Box().Text(), "*****");
  // Accented letters and control keys are refused with a beep.
  h.Type("\x82\xe9");
  h.Key('A', forms::kCtrl, 1);
  EXPECT_EQ(Box().Text(), "*****");
  EXPECT_GE(h.Beeps(), beeps + 3);
  // Backspace takes the last one.
  h.Type("tx");
  h.Key(forms::kKeyBack, 0, 8);
  EXPECT_EQ(Box().Text(), "******");
  h.Enter();
  EXPECT_EQ(ActiveName(), "Phone");
}

TEST_F(Password, ASlotThisProgramDidNotWriteIsNeverUnlocked) {
  struct Case {
    const char* what;
    std::string slot;
  } cases[] = {
      {"the old scrambled form", "DQSWZ^`bdf"},
      {"the marker without its hash", "Telvox Argon2id 1"},
  };
  for (const Case& c : cases) {
    testsupport::Harness run;
    run.Dir().Write("DialLst1.Dat", Book1WithSlot(c.slot));
    run.StartTelvox();
    ASSERT_EQ(run.ActiveForm()->Name(), "MymsgboxForm") << c.what;
    const std::string text = run.ActiveForm()->Find("Label1")->Caption();
    EXPECT_NE(text.find("cannot check"), std::string::npos) << text;
    EXPECT_EQ(run.Ctl("Phone", "PasswordStatus").Caption(), "") << "not shown before it is unlocked";
    run.Alt('N');  // stay: the password form, but no password opens it
    ASSERT_EQ(run.ActiveForm()->Name(), "PasswordForm") << c.what;
    run.Type(c.slot);
    run.Enter();
    ASSERT_EQ(run.ActiveForm()->Name(), "MymsgboxForm") << c.what;
    run.Alt('Y');
    EXPECT_FALSE(run.Running()) << c.what;
    EXPECT_EQ(run.ExitStatus(), 0) << c.what;
    EXPECT_EQ(run.Dir().Read("DialLst1.Dat").substr(149, 20), platform::FixedField(c.slot, 20)) << c.what;
  }
}

TEST_F(Password, ABookThatCannotBeWrittenIsSaidAndThePasswordStaysAsItWas) {
  StartWith(Book1());
  // Even root cannot write a book that has become a directory.
  const std::string book = h.Dir().Path() + "/DialLst1.Dat";
  ASSERT_EQ(rename(book.c_str(), (book + ".away").c_str()), 0);
  ASSERT_EQ(mkdir(book.c_str(), 0755), 0);
  SetPassword("Secret", "Secret");
  EXPECT_NE(Message().find("DialLst1.Dat"), std::string::npos) << Message();
  EXPECT_NE(Message().find("\rThe password was not changed."), std::string::npos) << Message();
  h.Enter();
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Status(), "No Password Protection");
  ASSERT_EQ(rmdir(book.c_str()), 0);
  ASSERT_EQ(rename((book + ".away").c_str(), book.c_str()), 0);
  // Nothing was taken for set: clearing asks nothing.
  Other("\rc");
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Record1().substr(149, 20), std::string(20, ' '));
}

TEST_F(Password, HelpShowsThePasswordTopic) {
  StartWith(Book1("Secret"));
  h.ClickControl("PasswordForm", "Command", 2);
  EXPECT_EQ(ActiveName(), "EZHelp");
  h.Esc();
  ASSERT_EQ(ActiveName(), "PasswordForm");
  Answer("secret");
  EXPECT_EQ(ActiveName(), "Phone");
}

}  // namespace
