// The screen saver: the idle minutes, the moving message on a black
// screen while the program's timers go on, the way back (with the
// password when one is set), and the settings window.
#include <gtest/gtest.h>
#include <signal.h>

#include "test_system_fixture.h"

namespace {

using namespace systemtest;

class Saver : public SystemScenario {
 protected:
  bool Showing() { return ActiveName() == "SaverDisplay"; }

  // Screen cell of the first place the text shows; (-1, -1) when it does not.
  std::pair<int, int> Where(const std::string& text) {
    const auto lines = Lines();
    for (std::size_t y = 0; y < lines.size(); ++y) {
      const auto x = lines[y].find(text);
      if (x != std::string::npos) return {static_cast<int>(x), static_cast<int>(y)};
    }
    return {-1, -1};
  }

  // The whole screen blank but for the text.
  bool OnlyThisShows(const std::string& text) {
    std::string screen = h.Screen();
    const std::size_t at = screen.find(text);
    if (at == std::string::npos) return false;
    screen.erase(at, text.size());
    return screen.find_first_not_of(" \n") == std::string::npos;
  }

  forms::Control& C(const std::string& name, int index = -1) { return h.Ctl("Blnkscreenfrm", name, index); }

  // Seconds of a "hh:mm:ss" text.
  static int Seconds(const std::string& hms) {
    return std::stoi(hms.substr(0, 2)) * 3600 + std::stoi(hms.substr(3, 2)) * 60 +
           std::stoi(hms.substr(6, 2));
  }
};

TEST_F(Saver, StartsAfterTheIdleMinutesAndWalksDownTheScreen) {
  StartWith(Book1());
  h.AdvanceSeconds(590);
  EXPECT_EQ(ActiveName(), "Phone");
  h.AdvanceSeconds(10);
  ASSERT_TRUE(Showing());
  EXPECT_TRUE(OnlyThisShows("Telvox"));
  h.Type("7");
  ASSERT_EQ(ActiveName(), "Phone");

  // Now on the settings window starts it at a known second. "Telvox": six
  // characters from column 37, first on row 2, then one row further each
  // second down to row 22, then from row 1 again.
  h.Ctrl('V');
  h.Alt('W');
  ASSERT_TRUE(Showing());
  EXPECT_TRUE(OnlyThisShows("Telvox"));
  EXPECT_EQ(Where("Telvox"), std::make_pair(36, 1));
  h.AdvanceSeconds(1);
  EXPECT_EQ(Where("Telvox"), std::make_pair(36, 2));
  h.AdvanceSeconds(19);
  EXPECT_EQ(Where("Telvox"), std::make_pair(36, 21));
  h.AdvanceSeconds(1);
  EXPECT_EQ(Where("Telvox"), std::make_pair(36, 0));
  h.AdvanceSeconds(1);
  EXPECT_EQ(Where("Telvox"), std::make_pair(36, 1));
  EXPECT_TRUE(OnlyThisShows("Telvox"));

  // A key brings the windows back and does nothing else.
  h.Type("7");
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "");
  EXPECT_TRUE(h.ScreenHas("No Call in Progress"));
  // The idle minutes count again from there.
  h.AdvanceSeconds(540);
  EXPECT_EQ(ActiveName(), "Phone");
  h.AdvanceSeconds(60);
  EXPECT_TRUE(Showing());
}

TEST_F(Saver, EveryKeyOrClickStartsTheIdleMinutesAgain) {
  StartWith(Book1());
  h.AdvanceSeconds(540);
  h.Type("5");
  h.AdvanceSeconds(540);
  h.Click(0, 0);
  h.AdvanceSeconds(540);
  EXPECT_EQ(ActiveName(), "Phone");
  h.AdvanceSeconds(60);
  EXPECT_TRUE(Showing());
}

TEST_F(Saver, TheCallTimerAndItsBeepGoOnWhileTheMessageMoves) {
  StartWith(Book1());
  h.ClickControl("Phone", "DialKey", 15);  // Start: a call timed by hand
  ASSERT_EQ(h.Ctl("Phone", "CallStatus").Caption(), "Timer running");
  h.AdvanceSeconds(600);
  ASSERT_TRUE(Showing());
  const int elapsed = Seconds(h.Ctl("Phone", "ElapsedWindow").Caption());
  const int beeps = h.Beeps();
  h.AdvanceSeconds(65);
  ASSERT_TRUE(Showing());
  EXPECT_GE(Seconds(h.Ctl("Phone", "ElapsedWindow").Caption()), elapsed + 64);
  EXPECT_GE(h.Beeps(), beeps + 2);  // every 30 seconds

  // A click where the Stop key is ends the saver, not the call.
  forms::Control& stop = h.Ctl("Phone", "DialKey", 16);
  h.Click(stop.ScreenLeft() + 2, stop.ScreenTop());
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(h.Ctl("Phone", "CallStatus").Caption(), "Timer running");
}

TEST_F(Saver, WithAPasswordSetItAsksBeforeTheWindowsComeBack) {
  StartWith(Book1("Secret"));
  Answer("Secret");
  // The lock stopped the idle count while it waited.
  h.ClickControl("Phone", "DialKey", 15);
  h.AdvanceSeconds(600);
  ASSERT_TRUE(Showing());
  h.Type("x");
  ASSERT_EQ(ActiveName(), "PasswordForm");
  EXPECT_FALSE(h.Ctl("PasswordForm", "Command", 1).Enabled());
  // The main window stays covered while the password is asked.
  EXPECT_FALSE(h.ScreenHas("Timer running"));
  EXPECT_FALSE(h.ScreenHas("Telvox "));
  // A wrong password brings the saver back at once, without a word.
  Answer("wrong");
  EXPECT_TRUE(Showing());
  EXPECT_EQ(Message(), "");
  // The keys the run time keeps for its menus and windows (F10, Alt+F,
  // F6) end it too, a moment later, and bring neither a menu nor another
  // window over it.
  for (int key : {int(forms::kKeyF10), int('F'), int(forms::kKeyF6)}) {
    ASSERT_TRUE(Showing());
    h.Key(key, key == 'F' ? forms::kAlt : 0);
    EXPECT_TRUE(Showing()) << key;
    EXPECT_FALSE(forms::Runtime::Get().MenuOpen()) << key;
    h.AdvanceSeconds(0.01);
    ASSERT_EQ(ActiveName(), "PasswordForm") << key;
    EXPECT_FALSE(forms::Runtime::Get().MenuOpen()) << key;
    EXPECT_FALSE(h.ScreenHas("Timer running")) << key;
    if (key != forms::kKeyF6) Answer("wrong");
  }
  Answer("secret");
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(h.Ctl("Phone", "CallStatus").Caption(), "Timer running");
}

TEST_F(Saver, NoSaverOnTopOfThePasswordQuestion) {
  StartWith(Book1("Secret"));
  h.AdvanceSeconds(1800);
  EXPECT_EQ(ActiveName(), "PasswordForm");
  Answer("Secret");
  h.AdvanceSeconds(600);
  EXPECT_TRUE(Showing());
}

TEST_F(Saver, OverAModalWindowAndBackToIt) {
  StartWith(Book1());
  Other("o");
  ASSERT_EQ(ActiveName(), "Options");
  h.AdvanceSeconds(600);
  ASSERT_TRUE(Showing());
  h.Click(40, 12);
  EXPECT_EQ(ActiveName(), "Options");
}

TEST_F(Saver, TheSettingsWindowTakesOnlyWholeMinutesFromOneTo9999) {
  StartWith(Book1());
  h.Ctrl('V');
  ASSERT_EQ(ActiveName(), "Blnkscreenfrm");
  forms::Form& window = h.Form("Blnkscreenfrm");
  EXPECT_EQ(window.Caption(), "Screen Saver");
  EXPECT_EQ(window.Left(), (80 - window.Width()) / 2);
  EXPECT_EQ(C("Text1").Text(), "Telvox");
  EXPECT_EQ(C("Text1").SelLength(), 6);
  EXPECT_EQ(C("Text2").Text(), "10");
  EXPECT_EQ(C("Active").Value(), 1);

  for (const char* bad : {"abc", "0", "-5", "99999", ""}) {
    h.ClickControl("Blnkscreenfrm", "Min");
    h.Type(bad);
    if (*bad == 0) h.Key(forms::kKeyDelete);
    h.ClickControl("Blnkscreenfrm", "Command", 0);
    EXPECT_EQ(Message(), "The minutes must be a whole number from 1 to 9999.") << bad;
    h.Enter();
    ASSERT_EQ(ActiveName(), "Blnkscreenfrm") << bad;
    EXPECT_EQ(C("Text2").SelLength(), static_cast<int>(C("Text2").Text().size())) << bad;
  }
  EXPECT_EQ(platform::RTrim(h.Session().settings.screen_saver), "-10");

  h.ClickControl("Blnkscreenfrm", "Min");
  h.Type("3");
  h.Alt('A');  // switched off
  h.Enter();   // OK
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_TRUE(window.Loaded());
  EXPECT_EQ(h.Session().settings.screen_saver, "3");
  h.AdvanceSeconds(1800);
  EXPECT_EQ(ActiveName(), "Phone");

  // Switched on again at 1 minute: kept at the end of the program.
  h.Ctrl('V');
  EXPECT_EQ(C("Text2").Text(), "3");
  EXPECT_EQ(C("Active").Value(), 0);
  h.ClickControl("Blnkscreenfrm", "Min");
  h.Type("1");
  h.Alt('A');
  h.Enter();
  h.AdvanceSeconds(60);
  EXPECT_TRUE(Showing());
  h.Type(" ");
  Exit();
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat").substr(169, 20), platform::FixedField("-1", 20));
}

TEST_F(Saver, ClosingTheSettingsWindowChangesNothing) {
  StartWith(Book1());
  h.Ctrl('V');
  h.Type("Bye");
  h.Alt('A');
  h.Esc();
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_TRUE(h.Form("Blnkscreenfrm").Loaded());
  h.Ctrl('V');
  EXPECT_EQ(C("Text1").Text(), "Telvox");
  EXPECT_EQ(C("Active").Value(), 1);
  // The window's close box only puts it away.
  h.Type("Bye");
  forms::Form& window = h.Form("Blnkscreenfrm");
  h.Click(window.Left() + 2, window.Top());
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_TRUE(window.Loaded());
  EXPECT_EQ(C("Text1").Text(), "Telvox");
}

TEST_F(Saver, NowStartsItAtOnceAndALongMessageIsCutToFit) {
  StartWith(Book1());
  h.Ctrl('V');
  const int beeps = h.Beeps();
  h.Type(std::string(80, 'm'));  // the box takes 78
  EXPECT_EQ(C("Text1").Text(), std::string(78, 'm'));
  EXPECT_EQ(h.Beeps(), beeps + 2);
  h.Alt('A');  // off: Now shows it all the same
  h.Alt('W');
  ASSERT_TRUE(Showing());
  EXPECT_EQ(Where(std::string(78, 'm')), std::make_pair(0, 1));
  h.Esc();
  EXPECT_EQ(ActiveName(), "Phone");
  // Switched off, the idle minutes start nothing.
  h.AdvanceSeconds(1800);
  EXPECT_EQ(ActiveName(), "Phone");

  // Ten characters start at column 35; a message with "&" shows it.
  h.Ctrl('V');
  h.Type("Tom & Jerr");
  h.Alt('W');
  ASSERT_TRUE(Showing());
  EXPECT_EQ(Where("Tom & Jerr"), std::make_pair(34, 1));
  h.Esc();
  // A blank message is the program name again.
  h.Ctrl('V');
  h.Type("   ");
  h.Alt('W');
  EXPECT_EQ(Where("Telvox"), std::make_pair(36, 1));
}

TEST_F(Saver, ASignalWhileItShowsEndsTheProgramAndKeepsTheSetting) {
  StartWith(Book1());
  h.Ctrl('V');
  h.ClickControl("Blnkscreenfrm", "Min");
  h.Type("5");
  h.Alt('W');
  ASSERT_TRUE(Showing());
  h.Signal(SIGTERM);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitStatus(), 128 + SIGTERM);
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat").substr(169, 20), platform::FixedField("-5", 20));
}

TEST_F(Saver, HelpShowsTheScreenSaverTopic) {
  StartWith(Book1());
  h.Ctrl('V');
  h.Alt('H');
  EXPECT_EQ(ActiveName(), "EZHelp");
  h.Esc();
  EXPECT_EQ(ActiveName(), "Blnkscreenfrm");
  EXPECT_TRUE(h.Ctl("Blnkscreenfrm", "Command", 0).HasFocus());
}

}  // namespace
