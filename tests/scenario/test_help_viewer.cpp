// The help viewer in the running program: the Help menu, the topic list
// and subtopics, the user's own help files and the failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/phone.h"
#include "help/ezhelp.h"
#include "help/help.h"
#include "support/harness.h"

namespace {

std::string Crlf(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// A help file of the user's own with subtopics and a title line without ":".
const std::string kUserFile = Crlf({
    "My phone notes. Overview: not a topic.",
    ".TOPIC:",
    "Text Editor: first topic",
    ".TOPIC:",
    " Sub One: a subtopic",
    ".TOPIC:",
    "A title line without colon",
    "body: text",
    ".TOPIC:",
    "Overview: last topic",
});

class HelpScenario : public ::testing::Test {
 protected:
  void TearDown() override { help::SetTopicPrinter(h.Session(), nullptr); }

  std::string Active() {
    forms::Form* f = h.ActiveForm();
    return f ? f->Name() : "";
  }
  // Chooses items of the main window's Help menu by their access letters.
  void HelpMenu(const std::string& letters) {
    h.Alt('H');
    h.Type(letters);
  }
  // Chooses an item of the help window's menu bar.
  void HelpWindowMenu(char letter) {
    h.Alt(letter);
    if (forms::Runtime::Get().MenuOpen()) h.Enter();
  }
  forms::Control& List() { return h.Ctl("EZHelp", "List1"); }
  forms::Control& Text() { return h.Ctl("EZHelp", "Text1"); }
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (int i = 0; i < List().ListCount(); ++i) items.push_back(List().List(i));
    return items;
  }
  bool HelpLoaded() { return help::EZHelp(h.Session()).Loaded(); }
  std::string Message() { return h.Ctl("MymsgboxForm", "Label1").Caption(); }
  forms::MousePointer Pointer() { return forms::Runtime::Get().GetMousePointer(); }

  testsupport::Harness h;
};

TEST_F(HelpScenario, HelpMenuItemsOpenTheirOwnTopics) {
  h.StartTelvox();
  struct Case {
    const char* letters;
    const char* caption;
    const char* topic;
  } cases[] = {
      {"K", "Telvox Help", "Speed Keys"},
      {"N", "Telvox Help", "Navigate Windows"},
      {"O", "Telvox Help", "Overview"},
      {"G", "Telvox Help", "Getting Started"},
      {"D", "ReadMe File", "Disclaimer"},
      {"M", "ReadMe File", "***** Note! *****"},
      {"SA", "Special Features Help", "Alarm Clock"},
      {"SC", "Special Features Help", "Calculator"},
      {"SP", "Special Features Help", "Control Panel"},
      {"SE", "Special Features Help", "Editor"},
      {"SK", "Special Features Help", "Spell Checker"},
      {"SS", "Special Features Help", "MS-DOS Shell"},
      {"SV", "Special Features Help", "Screen Saver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    HelpMenu(c.letters);
    ASSERT_EQ(Active(), "EZHelp");
    EXPECT_EQ(h.Form("EZHelp").Caption(), c.caption);
    EXPECT_EQ(List().Text(), c.topic);
    const std::string shown = Text().Text();
    EXPECT_EQ(shown.rfind(std::string(c.topic) + ":", 0), 0u);
    EXPECT_EQ(shown.substr(shown.size() - 35), std::string(15, ' ') + "--- End of Topic ---");
    EXPECT_TRUE(h.ScreenHas(help::kHintCaption));
    EXPECT_EQ(Pointer(), forms::MousePointer::Default);
    h.Esc();
    EXPECT_EQ(Active(), "Phone");
    EXPECT_FALSE(HelpLoaded());
  }
}

TEST_F(HelpScenario, HelpButtonsOfTheWindowsOpenTheirOwnTopics) {
  h.StartTelvox();
  struct Case {
    const char* file_menu_letters;
    const char* window;
    const char* topic;
  } cases[] = {
      {"A1", "NameIn", "Add Name"},
      {"EO", "Options", "Telvox Options"},
      {"JA", "JobCodeIn", "Job Codes"},
      {"C", "SetUp", "Com Port Setup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    h.Alt('F');
    h.Type(c.file_menu_letters);
    ASSERT_EQ(Active(), c.window);
    h.Alt('H');
    ASSERT_EQ(Active(), "EZHelp");
    EXPECT_EQ(h.Form("EZHelp").Caption(), "Telvox Help");
    EXPECT_EQ(List().Text(), c.topic);
    h.Esc();
    EXPECT_EQ(Active(), c.window);
    h.Esc();
    EXPECT_EQ(Active(), "Phone");
  }
}

TEST_F(HelpScenario, SubtopicsSwitchOffAndOnAndTheTopicIsRemembered) {
  h.StartTelvox();
  HelpMenu("O");
  ASSERT_EQ(Active(), "EZHelp");
  auto with = Items();
  EXPECT_EQ(with[0], "Overview");
  EXPECT_EQ(with[1], " The Main Window");

  HelpWindowMenu('N');  // " &No SubTopics"
  EXPECT_EQ(h.Form("EZHelp").MenuNamed("OptionsMenu").Caption(), "    &SubTopics");
  for (const std::string& item : Items()) EXPECT_NE(item[0], ' ') << item;
  EXPECT_EQ(List().ListIndex(), 0);
  // The main topic shows with its subtopics, marker lines included, up to
  // the next main topic.
  const std::string shown = Text().Text();
  EXPECT_NE(shown.find(".TOPIC:\r\n The Main Window:"), std::string::npos);
  EXPECT_NE(shown.find(".TOPIC:\r\n Using Help:"), std::string::npos);
  EXPECT_EQ(shown.find("Getting Started:"), std::string::npos);

  h.Type("S");  // first letter in the list
  ASSERT_EQ(List().Text(), "Speed Keys");
  HelpWindowMenu('S');  // "    &SubTopics"
  EXPECT_EQ(h.Form("EZHelp").MenuNamed("OptionsMenu").Caption(), " No &SubTopics");
  EXPECT_EQ(Items(), with);
  EXPECT_EQ(List().Text(), "Speed Keys");
  EXPECT_LE(List().TopIndex(), List().ListIndex());
  EXPECT_LT(List().ListIndex(), List().TopIndex() + List().Height());
  EXPECT_EQ(Text().Text().rfind("Speed Keys:", 0), 0u);
  h.Esc();
  ASSERT_FALSE(HelpLoaded());

  // A help file of the current directory comes first. Its request is not
  // in it, so the remembered topic is selected.
  h.Dir().Write("FONEHELP.HLP",
                Crlf({".TOPIC:", "Alpha: a", ".TOPIC:", "Speed Keys: mine", ".TOPIC:", "Gamma: g"}));
  HelpMenu("O");
  ASSERT_EQ(Active(), "EZHelp");
  EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha", "Speed Keys", "Gamma"}));
  EXPECT_EQ(List().Text(), "Speed Keys");
  EXPECT_EQ(Text().Text().rfind("Speed Keys: mine\r\n", 0), 0u);
}

TEST_F(HelpScenario, UserHelpFileIsPickedAndShown) {
  h.Dir().Write("MyPhones.hlp", kUserFile);
  h.Dir().Write("myother.HLP", Crlf({".TOPIC:", "Other: o"}));
  h.Dir().Write("Other.hlp", Crlf({".TOPIC:", "Not mine: x"}));
  h.StartTelvox();

  HelpMenu("Y");
  ASSERT_EQ(Active(), "HelpFileForm");
  forms::Form& picker = h.Form("HelpFileForm");
  EXPECT_EQ(picker.Caption(), "My Help System");
  EXPECT_EQ(picker.Left(), app::Phone(h.Session()).Left() + 5);
  EXPECT_EQ(picker.Top(), app::Phone(h.Session()).Top() + 3);
  forms::Control& files = h.Ctl("HelpFileForm", "File1");
  ASSERT_EQ(files.ListCount(), 2);
  EXPECT_EQ(files.List(0), "myother.HLP");
  EXPECT_EQ(files.List(1), "MyPhones.hlp");
  h.Key(forms::kKeyDown);
  h.Key(forms::kKeyDown);
  h.Enter();

  ASSERT_EQ(Active(), "EZHelp");
  EXPECT_EQ(h.Form("EZHelp").Caption(), "MyPhones");
  EXPECT_EQ(h.FindForm("HelpFileForm")->Loaded(), false);
  // The title line without ":" is a title of its own and does not swallow
  // the next one.
  EXPECT_EQ(Items(),
            (std::vector<std::string>{"Text Editor", " Sub One", "A title line without colon", "Overview"}));
  EXPECT_EQ(List().Text(), "Text Editor");
  EXPECT_EQ(Text().Text().rfind("Text Editor: first topic\r\n", 0), 0u);
  // Text before the first marker that holds "Overview:" is where that
  // topic is shown from.
  h.Key(forms::kKeyEnd);
  EXPECT_EQ(Text().Text().rfind("Overview: not a topic.\r\n", 0), 0u);
  // A title line without ":" shows its own topic.
  h.Key(forms::kKeyUp);
  EXPECT_EQ(List().Text(), "A title line without colon");
  EXPECT_EQ(Text().Text().rfind("A title line without colon\r\n", 0), 0u);
  h.Esc();
  EXPECT_FALSE(HelpLoaded());

  // The first file is chosen when the picker opens: Enter opens it.
  HelpMenu("Y");
  ASSERT_EQ(Active(), "HelpFileForm");
  EXPECT_EQ(h.Ctl("HelpFileForm", "File1").ListIndex(), 0);
  h.Enter();
  ASSERT_EQ(Active(), "EZHelp");
  EXPECT_EQ(h.Form("EZHelp").Caption(), "myother");
  h.Esc();

  // Cancel: no help window and no message.
  HelpMenu("Y");
  ASSERT_EQ(Active(), "HelpFileForm");
  h.Esc();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(HelpLoaded());
  EXPECT_EQ(Pointer(), forms::MousePointer::Default);
}

TEST_F(HelpScenario, PickerWithoutUserHelpFiles) {
  h.StartTelvox();
  HelpMenu("Y");
  ASSERT_EQ(Active(), "HelpFileForm");
  EXPECT_EQ(h.Ctl("HelpFileForm", "File1").ListCount(), 0);
  // OK with no file to choose: no help window and no message.
  h.Enter();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(HelpLoaded());
  EXPECT_EQ(Pointer(), forms::MousePointer::Default);
}

TEST_F(HelpScenario, SizeLimitAndMissingFile) {
  const std::string head = Crlf({".TOPIC:", "Speed Keys: padded"});
  h.Dir().Write("FoneHelp.hlp", head + std::string(32767 - head.size(), 'x'));
  h.Dir().Write("MyGone.hlp", head);
  h.StartTelvox();

  HelpMenu("K");
  ASSERT_EQ(Active(), "MymsgboxForm");
  EXPECT_EQ(Message(), "Help file > 32767 characters.");
  h.Enter();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(HelpLoaded());
  EXPECT_EQ(Pointer(), forms::MousePointer::Default);

  h.Dir().Write("FoneHelp.hlp", head + std::string(32766 - head.size(), 'x'));
  HelpMenu("K");
  ASSERT_EQ(Active(), "EZHelp");
  EXPECT_EQ(List().Text(), "Speed Keys");
  h.Esc();

  // The chosen file is gone by the time it is read.
  HelpMenu("Y");
  ASSERT_EQ(Active(), "HelpFileForm");
  h.Key(forms::kKeyDown);
  ASSERT_EQ(h.Ctl("HelpFileForm", "File1").FileName(), "MyGone.hlp");
  ASSERT_EQ(std::remove((h.Dir().Path() + "/MyGone.hlp").c_str()), 0);
  h.Enter();
  ASSERT_EQ(Active(), "MymsgboxForm");
  EXPECT_EQ(Message(), "Can't find help file <MYGONE.HLP>");
  h.Enter();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(HelpLoaded());
  EXPECT_EQ(Pointer(), forms::MousePointer::Default);
}

TEST_F(HelpScenario, PrintingAndHelpRequestedFromInsideHelp) {
  h.StartTelvox();
  HelpMenu("O");
  ASSERT_EQ(Active(), "EZHelp");
  // The program's printer asks for the page format first; Cancel there
  // returns to the help window.
  HelpWindowMenu('P');
  ASSERT_EQ(Active(), "Prntfmt");
  h.Esc();
  EXPECT_EQ(Active(), "EZHelp");
  // The focus is back on the topic's text; Tab returns to the list.
  EXPECT_TRUE(Text().HasFocus());
  h.Tab();

  // A printer that asks for help itself, as the page format window's Help
  // button does.
  std::string printed_title, printed_text;
  help::SetTopicPrinter(h.Session(), [&](const std::string& title, forms::Control& text_box) {
    printed_title = title;
    printed_text = text_box.Text();
    help::ShowHelp(h.Session(), "Page Format", 3);
  });
  for (int i = 0; i < 3; ++i) h.Key(forms::kKeyDown);
  ASSERT_EQ(List().Text(), " Using Help");
  HelpWindowMenu('P');
  EXPECT_EQ(printed_title, "Using Help");
  EXPECT_EQ(printed_text, Text().Text());
  ASSERT_EQ(Active(), "MymsgboxForm");
  EXPECT_EQ(Message(), help::kHelpInHelpMessage);
  h.Enter();
  ASSERT_EQ(Active(), "EZHelp");
  EXPECT_EQ(h.Form("EZHelp").Caption(), "Telvox Help");
  EXPECT_EQ(List().Text(), " Using Help");
  HelpWindowMenu('X');  // Exit
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(HelpLoaded());
}

TEST_F(HelpScenario, TabSwitchesBetweenListAndTextAndEscCloses) {
  h.StartTelvox();
  HelpMenu("O");
  ASSERT_EQ(Active(), "EZHelp");
  forms::Form& help_window = h.Form("EZHelp");
  ASSERT_EQ(help_window.ActiveControl()->Name(), "List1");
  h.Tab();
  ASSERT_EQ(help_window.ActiveControl()->Name(), "Text1");
  // The title is highlighted, up to and including its ":".
  EXPECT_EQ(Text().SelStart(), 0);
  EXPECT_EQ(Text().SelLength(), static_cast<int>(std::string("Overview:").size()));
  const std::string before = Text().Text();
  h.Type("zz");
  EXPECT_EQ(Text().Text(), before);
  h.Tab();
  EXPECT_EQ(help_window.ActiveControl()->Name(), "List1");
  h.Key(forms::kKeyDown);
  EXPECT_EQ(Text().Text().rfind("The Main Window:", 0), 0u);
  h.Tab();
  h.Esc();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(HelpLoaded());
}

}  // namespace
