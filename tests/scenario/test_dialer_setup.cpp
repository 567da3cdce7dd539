// The SetUp window: what Done stores in settings record 1 and in memory,
// what the next dial sends, and what it refuses.
#include "scenario/test_dialer_fixture.h"

namespace dialertest {
namespace {

using Texts = std::vector<std::string>;

// Adds the user's steps in the SetUp window to the dialer scenario. Results are checked in the
// settings file, in the session and in the lines of a later dial.
class DialerSetUp : public DialerScenario {
 protected:
  void OpenSetUp() {
    h.Alt('F');
    h.Type("c");
    // A failed ASSERT in a helper leaves the helper alone and the calling test goes on, so the
    // null check here guards just the line after it.
    ASSERT_NE(h.ActiveForm(), nullptr);
    ASSERT_EQ(h.ActiveForm()->Name(), "SetUp");
  }
  forms::Control& S(const std::string& name, int index = -1) { return h.Ctl("SetUp", name, index); }
  void Click(const std::string& name, int index = -1) { h.ClickControl("SetUp", name, index); }
  // Replaces a text box's text as the user would: select it all, type.
  void Retype(const std::string& box, const std::string& text) {
    // The click puts the focus in the box. Home and Shift+End then select its text, so that typing
    // replaces it.
    Click(box);
    h.Key(forms::kKeyHome);
    h.Key(forms::kKeyEnd, forms::kShift);
    h.Type(text);
  }
  // Reads the file from disk on every call and takes its first 309 bytes as record 1, so a check
  // sees what was really written.
  bookdata::Record Settings1() { return bookdata::Record(h.Dir().Read("DialLst1.Dat").substr(0, 309)); }
  bool SetUpShown() {
    forms::Form* f = h.FindForm("SetUp");
    return f && f->Loaded() && f->Visible();
  }
};

TEST_F(DialerSetUp, LoadShowsTheSettings) {
  Config s;
  s.mode = "DP";
  s.prefix = "9";
  s.redial_volume = 301;
  Start(s);
  OpenSetUp();
  EXPECT_EQ(S("PortOpt", 0).Value(), 1);
  EXPECT_EQ(S("PortOpt", 4).Value(), 0);
  // Option 1 is pulse dialing, the DP of the settings; option 4 of the ports is No Modem.
  EXPECT_EQ(S("DialOption", 1).Value(), 1);
  EXPECT_EQ(S("HiVol").Text(), " 3");
  EXPECT_EQ(S("LoVol").Text(), " 1");
  EXPECT_EQ(S("Prefix").Text(), "9");
  Click("CancelBut");
  EXPECT_FALSE(SetUpShown());
}

TEST_F(DialerSetUp, PortThreePulseAndVolumesAreStored) {
  Start(Config{});
  OpenSetUp();
  Click("PortOpt", 2);
  Click("DialOption", 1);
  Retype("HiVol", "3");
  Retype("LoVol", "1");
  Click("OkBut");
  EXPECT_FALSE(SetUpShown());
  const bookdata::Record r = Settings1();
  // Raw keeps the blanks that fill the field to its ten characters, while Get, used further down,
  // returns the text without them.
  EXPECT_EQ(r.Raw(bookdata::kComPortName), "COM3:     ");
  EXPECT_EQ(r.Raw(bookdata::kDialMode), "DP");
  // Both volumes share one number, Hi * 100 + Lo: 3 and 1 give 301.
  EXPECT_EQ(r.GetInt(bookdata::kRedialVolumeOffset), 301);
  EXPECT_EQ(r.GetInt(bookdata::kNoModemOffset), 0);
  EXPECT_EQ(r.GetInt(bookdata::kRecNumOffset), 1);
  EXPECT_EQ(r.Raw(bookdata::kDataVersionField), "2.12        ");
  EXPECT_EQ(Phone("ModemStatus").Caption(), "Modem Off Line (COM3:)");
  EXPECT_EQ(h.Session().book.OpenNumber(), 0);
  EXPECT_EQ(h.Session().settings.dial_command, "ATDP");
}

TEST_F(DialerSetUp, NoModem) {
  Start(Config{});
  OpenSetUp();
  Click("PortOpt", 4);
  EXPECT_EQ(S("PortOpt", 0).Value(), 0);
  Click("OkBut");
  const bookdata::Record r = Settings1();
  EXPECT_EQ(r.Raw(bookdata::kComPortName), std::string(10, ' '));
  // The flag is -1 when there is no modem and 0 when there is one, and the port name is left
  // blank.
  EXPECT_EQ(r.GetInt(bookdata::kNoModemOffset), -1);
  EXPECT_EQ(Phone("ModemStatus").Caption(), "No Modem");
}

TEST_F(DialerSetUp, HiZeroLoTwoDialsWithLoAndBusyOnlyShows) {
  Start(Config{}, {Entry{"Alice Smith", "555"}});
  OpenSetUp();
  Retype("HiVol", "0");
  Retype("LoVol", "2");
  Click("OkBut");
  // With Hi at zero the record holds plain 0, not 2. The Lo level just entered still holds for
  // this session, as the L2 in both modem lines below shows.
  EXPECT_EQ(Settings1().GetInt(bookdata::kRedialVolumeOffset), 0);
  Pick('A');
  Dial();
  modem.Send("7\r");
  Polls();
  EXPECT_EQ(ConnectText("ConnectLabel"), "Busy");
  CancelDial();
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L2", "ATDT555", "ATV1H0", "ATL2"}));
}

TEST_F(DialerSetUp, VolumesMustBeWholeNumbersUpTo99) {
  Start(Config{});
  const std::string before = h.Dir().Read("DialLst1.Dat");
  OpenSetUp();
  // 100 is the first value past the limit. A Lo of 100 would spill into Hi: 3 * 100 + 100 is 400,
  // which reads back as Hi 4 and Lo 0.
  for (const char* bad : {"100", "-1", "abc", "2.5", "99999"}) {
    Retype("HiVol", bad);
    Click("OkBut");
    EXPECT_TRUE(MessageShows("The Hi volume must be a whole number from 0 to 99.")) << bad;
    h.Enter();
    EXPECT_TRUE(SetUpShown()) << bad;
    EXPECT_TRUE(S("HiVol").HasFocus()) << bad;
  }
  Retype("HiVol", "99");
  // Hi is valid now but Lo is not. Nothing may be stored until both pass, so the file and the Hi
  // level in memory stay as they were.
  Retype("LoVol", "x");
  Click("OkBut");
  EXPECT_TRUE(MessageShows("The Lo volume must be a whole number from 0 to 99."));
  h.Enter();
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat"), before);
  EXPECT_EQ(h.Session().settings.redial_hi, 3);
  // Blanks around the number are accepted, and 99 with 0 is stored as 9900.
  Retype("LoVol", " 0 ");
  Click("OkBut");
  EXPECT_FALSE(SetUpShown());
  EXPECT_EQ(Settings1().GetInt(bookdata::kRedialVolumeOffset), 9900);
  EXPECT_EQ(h.Session().settings.redial_hi, 99);
  EXPECT_EQ(h.Session().settings.redial_lo, 0);
}

TEST_F(DialerSetUp, LongSetUpStringIsWarnedAndKeptAsStored) {
  Start(Config{}, {Entry{"Alice Smith", "555"}});
  OpenSetUp();
  Click("PreModemSetUp");
  h.Type("ATS7=45S8=2S11=50L3M1");  // 21 characters for a field of 20
  EXPECT_TRUE(MessageShows(" 21 characters entered."));
  EXPECT_TRUE(MessageShows("\rmax =  20"));
  h.Enter();
  Retype("PostModemSetUp", "ATZ");
  Retype("Prefix", "9");
  Click("OkBut");
  ASSERT_FALSE(SetUpShown());
  const bookdata::Record r = Settings1();
  // The twenty-first character, the final 1, is cut off, so the string ends in a bare M.
  EXPECT_EQ(r.Raw(bookdata::kPreModemSetUpStr), "ATS7=45S8=2S11=50L3M");
  EXPECT_EQ(r.Get(bookdata::kPostModemSetUpStr), "ATZ");
  EXPECT_EQ(r.Get(bookdata::kDialPrefix), "9");
  // The dial sends what the next start would read back.
  Pick('A');
  Dial();
  CancelDial();
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L3", "ATS7=45S8=2S11=50L3M", "ATDT9,555", "ATV1H0", "ATZ", "ATL1"}));
}

TEST_F(DialerSetUp, CancelChangesNothing) {
  Start(Config{});
  const std::string before = h.Dir().Read("DialLst1.Dat");
  OpenSetUp();
  Click("PortOpt", 3);
  Click("DialOption", 1);
  Retype("HiVol", "7");
  Retype("Prefix", "8");
  // Esc works as the Cancel button does. The changes made above must reach neither the file nor
  // the settings in memory.
  h.Esc();
  EXPECT_FALSE(SetUpShown());
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat"), before);
  EXPECT_EQ(Phone("ModemStatus").Caption(), "Modem Off Line (COM1:)");
  EXPECT_EQ(h.Session().settings.dial_command, "ATDT");
  EXPECT_EQ(h.Session().settings.dial_prefix, "");
}

TEST_F(DialerSetUp, SelectButtonsSelectTheirText) {
  Config s;
  s.pre = "ATM1";
  Start(s);
  OpenSetUp();
  Click("PreModemBut");
  EXPECT_TRUE(S("PreModemSetUp").HasFocus());
  EXPECT_EQ(S("PreModemSetUp").SelStart(), 0);
  // The selection spans the four characters of ATM1, so typing would replace the whole string.
  EXPECT_EQ(S("PreModemSetUp").SelLength(), 4);
  h.Esc();
}

// The volumes show with their leading blank; a user who tabs into one
// and types a level replaces it instead of typing in front of it.
TEST_F(DialerSetUp, TabbingIntoAVolumeSelectsIt) {
  Start(Config{});
  OpenSetUp();
  Click("Prefix");
  h.Tab();
  ASSERT_TRUE(S("HiVol").HasFocus());
  h.Type("2");
  h.Tab();
  ASSERT_TRUE(S("LoVol").HasFocus());
  h.Type("0");
  // Without the selection the 2 would land in front of the old text and give "2 3".
  EXPECT_EQ(S("HiVol").Text(), "2");
  EXPECT_EQ(S("LoVol").Text(), "0");
  Click("OkBut");
  EXPECT_FALSE(SetUpShown());
  EXPECT_EQ(Settings1().GetInt(bookdata::kRedialVolumeOffset), 200);
}

// Enter in a box is Done, as in the other settings windows.
TEST_F(DialerSetUp, EnterIsDone) {
  Start(Config{});
  OpenSetUp();
  // Retype leaves the focus in the Prefix box, so the Enter below is pressed in a text box and not
  // on a button.
  Retype("Prefix", "9");
  h.Enter();
  EXPECT_FALSE(SetUpShown());
  EXPECT_EQ(Settings1().Get(bookdata::kDialPrefix), "9");
  EXPECT_EQ(h.Session().settings.dial_prefix, "9");
}

}  // namespace
}  // namespace dialertest
