// Start-up in an empty directory, the splash, leaving by Exit, by closing
// the main window and by a signal, and the fatal-error handler.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/phone.h"
#include "app/telvox.h"
#include "common/callstate.h"
#include "common/msgbox.h"
#include "dialer/dialer.h"
#include "support/unprivileged.h"
#include "test_app_fixture.h"

namespace {

using apptest::AppTest;

// With no book in the directory, start-up writes one of 618 bytes, which is two records of 309
// bytes. The first record holds the settings at fixed offsets, and the second begins at offset 309
// with the title of the log. The main captions are checked both as properties and as text on the
// terminal, so one that is set but not drawn still fails.
TEST_F(AppTest, FirstStartCreatesBook1AndShowsTheIdleMainWindow) {
  h.StartTelvox();
  ASSERT_TRUE(h.Running());
  const std::string book = h.Dir().Read("DialLst1.Dat");
  // A wrong size stops the test here, because substr throws when its start lies past the end of
  // the string.
  ASSERT_EQ(book.size(), 618u);
  EXPECT_EQ(book.substr(125, 2), "DT");
  EXPECT_EQ(book.substr(137, 4), "2.12");
  EXPECT_EQ(book.substr(169, 3), "-10");
  EXPECT_EQ(book.substr(309, 20), "Phone Log for Book 1");

  forms::Form* active = h.ActiveForm();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->Name(), "Phone");
  EXPECT_EQ(active->Caption(), "Telvox");
  EXPECT_EQ(h.Ctl("Phone", "CallStatus").Caption(), "No Call in Progress");
  EXPECT_EQ(h.Ctl("Phone", "ElapsedWindow").Caption(), "00:00:00");
  EXPECT_EQ(h.Ctl("Phone", "ModemStatus").Caption(), "No Modem");
  EXPECT_EQ(h.Ctl("Phone", "PasswordStatus").Caption(), "No Password Protection");
  for (const char* text : {"No Call in Progress", "00:00:00", "No Modem", "No Password Protection",
                           "Mon 15 Jan 2024", "Use mouse, F10 or Alt+letter for menu"}) {
    EXPECT_TRUE(h.ScreenHas(text)) << text << "\n" << h.Screen();
  }
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "");
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "");
  EXPECT_TRUE(h.Ctl("Phone", "NumberDisplay").HasFocus());
  // The third argument picks one element of the control array DialKey. Elements 12, 13 and 14 stay
  // hidden after a first start, while 16 is the Stop key that other tests look for by the same
  // index.
  for (int key : {12, 13, 14}) EXPECT_FALSE(h.Ctl("Phone", "DialKey", key).Visible()) << key;
  EXPECT_FALSE(h.Ctl("Phone", "PrevNameBut").Visible());
  EXPECT_FALSE(h.Ctl("Phone", "NextNameBut").Visible());
  EXPECT_EQ(h.Ctl("Phone", "DialKey", 16).Caption(), "S&top");
  EXPECT_EQ(h.Ctl("Phone", "TimeWindow").ForeColor(), 10);
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").BackColor(), 3);
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").ForeColor(), 15);
  // Centred: (80 - 64) / 2 and (25 - 20) / 2 - 1 = 1.5 rounded half to even.
  EXPECT_EQ(h.Form("Phone").Left(), 8);
  EXPECT_EQ(h.Form("Phone").Top(), 2);
}

// The first caption is copied before the clock moves on by a second, so the two can be compared
// afterwards. Looking for both on the terminal shows that the tick also repaints the window.
TEST_F(AppTest, TheClockIsRefreshedEverySecond) {
  h.StartTelvox();
  const std::string before = h.Ctl("Phone", "TimeWindow").Caption();
  EXPECT_TRUE(h.ScreenHas(before)) << before;
  h.AdvanceSeconds(1);
  const std::string after = h.Ctl("Phone", "TimeWindow").Caption();
  EXPECT_NE(after, before);
  EXPECT_TRUE(h.ScreenHas(after)) << after;
}

// The splash comes and goes inside StartTelvox, so it can't be examined once that call returns.
// The test hooks the clock's sleep instead and takes a snapshot of the screen and the forms each
// time the program sleeps.
TEST_F(AppTest, TheSplashShowsForOneSecondWithoutItsOkButton) {
  struct Seen {
    platform::Nanos duration{0};
    std::string screen;
    // These defaults are the opposite of what the test expects of the splash, so a snapshot that
    // was not filled in would fail.
    bool about_visible = false, ok_visible = true, phone_visible = true;
  };
  std::vector<Seen> sleeps;
  // The hook has to be in place before StartTelvox, since the sleep it watches for happens during
  // the start.
  h.Clock().on_sleep = [&](platform::Nanos d) {
    Seen seen;
    seen.duration = d;
    seen.screen = h.Terminal().Text();
    // A form or button that can't be found is recorded as not visible, so the hook can run at a
    // sleep where the form does not exist.
    forms::Form* about = forms::Runtime::Get().FindForm("Aboutbox");
    seen.about_visible = about && about->Visible();
    seen.ok_visible = about && about->Find("Cmd_OK") && about->Find("Cmd_OK")->Visible();
    forms::Form* phone = forms::Runtime::Get().FindForm("Phone");
    seen.phone_visible = phone && phone->Visible();
    sleeps.push_back(seen);
  };
  h.StartTelvox();
  // The hook refers to the local vector sleeps, which is gone when the test body ends, while the
  // harness lives on in the fixture. It is therefore taken out as soon as the start is over.
  h.Clock().on_sleep = nullptr;
  ASSERT_FALSE(sleeps.empty());
  // The splash is the first sleep of the start. Later sleeps may be recorded as well and are
  // ignored.
  const Seen& splash = sleeps.front();
  EXPECT_EQ(splash.duration, std::chrono::seconds(1));
  EXPECT_TRUE(splash.about_visible);
  EXPECT_FALSE(splash.ok_visible);
  EXPECT_FALSE(splash.phone_visible);
  EXPECT_NE(splash.screen.find("Version 2.12"), std::string::npos) << splash.screen;
  EXPECT_NE(splash.screen.find("Telvox for DOS"), std::string::npos) << splash.screen;
  EXPECT_EQ(splash.screen.find("No Call in Progress"), std::string::npos);
  // Afterwards the box is gone and the main window is up.
  EXPECT_FALSE(h.Form("Aboutbox").Loaded());
  EXPECT_FALSE(h.ScreenHas("Version 2.12"));
  EXPECT_TRUE(h.ScreenHas("No Call in Progress"));
}

// The setting is changed in memory after the start, so it can reach the file only through the
// shutdown. The field takes 20 bytes from offset 169, "-25" and 17 blanks, and the bytes before
// 169 and from 189 on must stay as they were.
TEST_F(AppTest, ExitEndsTheProgramAndWritesTheScreenSaverSettingBack) {
  h.StartTelvox();
  const std::string before = h.Dir().Read("DialLst1.Dat");
  h.Session().settings.screen_saver = "-25";
  // Alt+F opens the File menu, and x is the marked letter of its item "E&xit Telvox".
  h.Alt('F');
  EXPECT_TRUE(h.ScreenHas("Exit Telvox"));
  h.Type("x");
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitStatus(), 0);
  const std::string book = h.Dir().Read("DialLst1.Dat");
  ASSERT_EQ(book.size(), 618u);
  EXPECT_EQ(book.substr(169, 20), "-25                 ");
  EXPECT_EQ(book.substr(0, 169), before.substr(0, 169));
  EXPECT_EQ(book.substr(189), before.substr(189));
}

// The Notes window is left open behind the main window when Exit is chosen. Its pointer is read
// again after the program has ended, so this test relies on unloading a form without destroying
// the object.
TEST_F(AppTest, ExitUnloadsTheNotesWindowFirst) {
  h.StartTelvox();
  ChooseFromMenuBar('N');
  forms::Form* notes = h.FindForm("Notes");
  ASSERT_NE(notes, nullptr);
  ASSERT_TRUE(notes->Loaded());
  const forms::Form& phone = h.Form("Phone");
  h.Click(phone.Left() + 30, phone.Top() + phone.Height() - 2);  // back to the main window
  ASSERT_EQ(h.ActiveForm()->Name(), "Phone");
  h.Alt('F');
  h.Type("x");
  EXPECT_FALSE(h.Running());
  EXPECT_FALSE(notes->Loaded());
}

// With the timer running, both ways out end in the same message and the program goes on. Setting
// TimerActive directly stands for a timed call without dialling one.
TEST_F(AppTest, ExitAndClosingAreRefusedWhileTheTimerRuns) {
  h.StartTelvox();
  h.Session().call.TimerActive = true;
  h.Alt('F');
  h.Type("x");
  ASSERT_TRUE(h.Running());
  EXPECT_TRUE(h.ScreenHas("Timer running - Stop it first"));
  EXPECT_EQ(h.ActiveForm()->Name(), "MymsgboxForm");
  h.Enter();
  EXPECT_TRUE(h.Running());
  // Dismissing the message puts the focus on the Stop key, the control the message tells the user
  // to use.
  EXPECT_TRUE(h.Ctl("Phone", "DialKey", 16).HasFocus());

  // The close box of the main window: the same message, the window stays.
  const forms::Form& phone = h.Form("Phone");
  // The close box sits in the top row of the window, two columns in from its left edge.
  h.Click(phone.Left() + 2, phone.Top());
  ASSERT_TRUE(h.Running());
  EXPECT_TRUE(h.ScreenHas("Timer running - Stop it first"));
  h.Enter();
  EXPECT_TRUE(h.Form("Phone").Visible());
  // A refused close has to take the closing flag back, or the session would still count as closing
  // while the window stays up.
  EXPECT_FALSE(app::ClosingFlag(h.Session()));

  // Once the timer is off, closing ends the program through shutdown.
  h.Session().call.TimerActive = false;
  // A new value that shows up in the book afterwards proves that closing the window ran the
  // shutdown, not merely that the program stopped.
  h.Session().settings.screen_saver = "12";
  Press(phone.Left() + 2, phone.Top());
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitStatus(), 0);
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat").substr(169, 20), "12                  ");
}

// No timer is running, so the signal goes through the same writing of the settings as Exit. Only
// the status differs: 128 plus the signal number, 143 for SIGTERM.
TEST_F(AppTest, SigtermEndsTheProgramAsExitDoes) {
  h.StartTelvox();
  h.Session().settings.screen_saver = "-30";
  h.Signal(SIGTERM);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitStatus(), 128 + SIGTERM);
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat").substr(169, 3), "-30");
}

// Here the timer is on, so the changed setting must not be written and the book has to stay the
// same byte for byte. The program still ends, with 128 plus the number of SIGHUP, which is 129.
TEST_F(AppTest, SighupDuringATimedCallLeavesTheFilesAlone) {
  h.StartTelvox();
  const std::string before = h.Dir().Read("DialLst1.Dat");
  h.Session().call.TimerActive = true;
  h.Session().settings.screen_saver = "-30";
  h.Signal(SIGHUP);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitStatus(), 128 + SIGHUP);
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat"), before);
}

TEST_F(AppTest, ABookThatCannotBeOpenedReachesTheFatalErrorHandler) {
  // A directory under the book's name can't be opened for writing, whatever rights the test runs
  // with. It must be there before the start, which would otherwise create the file.
  ASSERT_EQ(mkdir((h.Dir().Path() + "/DialLst1.Dat").c_str(), 0755), 0);
  // Counted before the start, because the beep sounds while StartTelvox runs.
  const int beeps = h.Beeps();
  h.StartTelvox();
  ASSERT_TRUE(h.Running());
  forms::Form* box = h.ActiveForm();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Name(), "MymsgboxForm");
  EXPECT_EQ(box->Caption(), "Telvox");
  const std::string message = h.Ctl("MymsgboxForm", "Label1").Caption();
  const auto first_cr = message.find('\r');
  // The message is split at its first CR: the part before it names the file, and the rest is fixed
  // text. Without a CR the substr calls below would have no valid split, so the test stops.
  ASSERT_NE(first_cr, std::string::npos);
  EXPECT_NE(message.substr(0, first_cr).find("DialLst1.Dat"), std::string::npos) << message;
  EXPECT_EQ(message.substr(first_cr),
            "\r\rAn unrecoverable error has occured.\rPlease report the details to the author.  Thank you.");
  EXPECT_GT(h.Beeps(), beeps);
  EXPECT_TRUE(h.ScreenHas("An unrecoverable error has occured."));
  EXPECT_TRUE(h.ScreenHas("Please report the details")) << h.Screen();
  EXPECT_FALSE(h.Form("Phone").Visible());
  // The program is still running while the message is up. Enter dismisses it, and then the program
  // ends with a failure status.
  h.Enter();
  EXPECT_FALSE(h.Running());
  EXPECT_NE(h.ExitStatus(), 0);
}

TEST_F(AppTest, ABookThatCannotBeWrittenReachesTheFatalErrorHandler) {
  // Every write to the new book fails as on a full disk: a file-size limit
  // of 0, in a child (SIGXFSZ as the program has it).
  EXPECT_EQ(testsupport::InChild([&] {
              // The limit applies to the whole process, so it is set in the child, where it can't
              // spoil the files of other tests. The child reports by returning a string, and an
              // empty one means success.
              if (!testsupport::LimitFileSize(0)) return std::string("no file size limit");
              h.StartTelvox();
              if (!h.Running() || h.ActiveForm()->Name() != "MymsgboxForm") return std::string("no message");
              const std::string message = h.Ctl("MymsgboxForm", "Label1").Caption();
              const std::string first_line = message.substr(0, message.find('\r'));
              std::string wrong;
              // The first line has to name the book and also give lack of space as the cause.
              if (first_line.find("DialLst1.Dat") == std::string::npos ||
                  first_line.find("space") == std::string::npos)
                wrong += "the message reads " + message + "; ";
              // FatalErrorMessage with an empty first line yields just the fixed tail, which is
              // compared with what follows the first line. If the message had no CR, first_line
              // would be all of it and the empty remainder would not match.
              if (message.substr(first_line.size()) != app::FatalErrorMessage(""))
                wrong += "not the fatal error; ";
              h.Enter();
              if (h.Running() || h.ExitStatus() != 1) wrong += "the program did not end with status 1; ";
              return wrong;
            }),
            "");
}

TEST_F(AppTest, AFileErrorWhileRunningEndsTheProgramAfterItsMessage) {
  h.StartTelvox();
  const std::string path = h.Dir().Path() + "/DialLst1.Dat";
  // The book is moved away first because mkdir fails on a name that is taken. With a directory in
  // its place, the next attempt to open the book fails although the start went well.
  ASSERT_EQ(rename(path.c_str(), (path + ".away").c_str()), 0);
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  h.Alt('F');
  h.Type("x");  // Exit: the shutdown cannot open book 1
  ASSERT_TRUE(h.Running());
  EXPECT_EQ(h.ActiveForm()->Name(), "MymsgboxForm");
  EXPECT_TRUE(h.ScreenHas("An unrecoverable error has occured."));
  h.Enter();
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitStatus(), 1);
}

// The book is built by hand as version 1.5: a settings record, a second record and one entry,
// numbered 1 to 3. Start-up must raise the version to 2.12, carry the state from its old field to
// the new one and create the second book.
TEST_F(AppTest, AnOldBookIsUpgradedAtStartUp) {
  bookdata::Record one;
  one.Set(bookdata::kDialMode, "DT");
  one.Set(bookdata::kDataVersionField, "1.5");
  one.SetInt(bookdata::kNoModemOffset, -1);
  one.SetInt(bookdata::kRecNumOffset, 1);
  bookdata::Record two;
  two.SetInt(bookdata::kRecNumOffset, 2);
  bookdata::Record entry;
  entry.Set(bookdata::kName, "Adams");
  entry.Set(bookdata::kOldState, "NY");
  entry.SetInt(bookdata::kRecNumOffset, 3);
  h.Dir().Write("DialLst1.Dat", one.Bytes() + two.Bytes() + entry.Bytes());
  h.StartTelvox();
  ASSERT_TRUE(h.Running());
  const bookdata::Record settings(RecordOf("DialLst1.Dat", 1));
  EXPECT_EQ(settings.Get(bookdata::kDataVersionField), "2.12");
  // Raw is compared with its padding, which shows the width of the new field: "NY" and 18 blanks
  // make 20 characters.
  EXPECT_EQ(bookdata::Record(RecordOf("DialLst1.Dat", 3)).Raw(bookdata::kState), "NY" + std::string(18, ' '));
  EXPECT_TRUE(h.Dir().Exists("DialLst2.Dat"));
}

// The version is already 2.12, so the start has no old data to convert. A port name together with
// a no-modem value of 0 gives the off-line caption with the port in it, where a fresh book gives
// "No Modem".
TEST_F(AppTest, APortInTheSettingsShowsTheModemOffLine) {
  bookdata::Record one;
  one.Set(bookdata::kDialMode, "DT");
  one.Set(bookdata::kComPortName, "COM1:");
  one.Set(bookdata::kDataVersionField, "2.12");
  one.Set(bookdata::kScreenSaverSetting, "10");
  one.SetInt(bookdata::kNoModemOffset, 0);
  one.SetInt(bookdata::kRecNumOffset, 1);
  bookdata::Record two;
  two.SetInt(bookdata::kRecNumOffset, 2);
  h.Dir().Write("DialLst1.Dat", one.Bytes() + two.Bytes());
  h.StartTelvox();
  EXPECT_EQ(h.Ctl("Phone", "ModemStatus").Caption(), "Modem Off Line (COM1:)");
  EXPECT_TRUE(h.ScreenHas("Modem Off Line (COM1:)"));
}

}  // namespace

namespace apptest {
namespace {

// A rewrite that a crash (kill -9) cut short leaves its temporary file;
// the next start removes it when its process is gone, and keeps the
// temporary files of a process that still runs and everything else.
TEST_F(AppTest, StartUpRemovesTheTemporaryFilesOfDeadRewrites) {
  // The number in the name is a process id. 999999999 lies above the largest id Linux hands out,
  // so no running process can own this file.
  const std::string dead = ".DialLst1.Dat.999999999.0.tmp";
  // The test's own id belongs to a process that is certainly running, so this file must survive
  // the start.
  const std::string alive = ".DialLst1.Dat." + std::to_string(getpid()) + ".0.tmp";
  h.Dir().Write(dead, std::string(309 * 3, 'x'));
  h.Dir().Write(alive, "y");
  // This name ends in .tmp but carries neither a book's name nor a process id, so the clean-up has
  // to leave it alone.
  h.Dir().Write(".notes.tmp", "mine");
  h.StartTelvox();
  EXPECT_FALSE(h.Dir().Exists(dead));
  EXPECT_TRUE(h.Dir().Exists(alive));
  EXPECT_TRUE(h.Dir().Exists(".notes.tmp"));
}

}  // namespace
}  // namespace apptest
