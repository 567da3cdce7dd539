// The calculator in the running program: key sequences and buttons with
// the readouts they give, the messages and beeps of bad input, memory,
// the clipboard, the readout longer than the display and the comma of a
// German locale.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "accessories/calc.h"
#include "scenario/test_accessories_fixture.h"

namespace {

using accessoriestest::AccessoriesTest;

// One row of the table: keys, then the readout and the messages and beeps
// they give. Keys are separated by blanks: a single character is typed;
// Neg, SQR, MC, MR, MS, MA, CE are the buttons (by mouse or Alt key); Clr
// is Esc; BS Backspace; Enter; Copy and Paste the Edit menu's shortcuts;
// paste:TEXT puts TEXT on the clipboard and pastes it (\r and \n in it
// stand for CR and LF); [k] clicks the button showing k.
struct KeyCase {
  const char* keys;
  const char* readout;
  std::vector<std::string> messages = {};
  int beeps = 0;
};

class CalcScenario : public AccessoriesTest {
 protected:
  void OpenCalc() {
    h.Ctrl('C');
    ASSERT_EQ(Active(), "frmCalc");
  }
  std::string Readout() { return accessories::Calc(h.Session()).Rules().Readout(); }
  std::string Shown() { return h.Ctl("frmCalc", "lblReadout").Caption(); }

  // Presses the keys; gives the messages shown on the way (each answered).
  std::vector<std::string> Press(const std::string& keys) {
    std::vector<std::string> messages;
    std::istringstream in(keys);
    for (std::string key; in >> key;) {
      PressOne(key);
      while (Active() == "MymsgboxForm") {
        messages.push_back(Message());
        EXPECT_EQ(h.Form("MymsgboxForm").Caption(), "Calculator");
        h.Enter();
      }
    }
    return messages;
  }

  void PressOne(const std::string& key) {
    static const std::map<std::string, std::pair<const char*, int>> kClicks = {
        {"[0]", {"cmdNumber", 0}},   {"[5]", {"cmdNumber", 5}},   {"[7]", {"cmdNumber", 7}},
        {"[+]", {"cmdOperator", 0}}, {"[*]", {"cmdOperator", 2}}, {"[=]", {"cmdOperator", 4}},
        {"[.]", {"cmdDecimal", -1}}, {"[%]", {"cmdPercent", -1}}, {"Neg", {"Negate", -1}},
        {"MC", {"MemoryClear", -1}}, {"MS", {"MemoryStore", -1}},
    };
    static const std::map<std::string, char> kAltKeys = {{"SQR", 'Q'}, {"MR", 'R'}, {"MA", 'A'}, {"CE", 'E'}};
    if (auto click = kClicks.find(key); click != kClicks.end()) {
      h.ClickControl("frmCalc", click->second.first, click->second.second);
    } else if (auto alt = kAltKeys.find(key); alt != kAltKeys.end()) {
      h.Alt(alt->second);
    } else if (key == "Clr") {
      h.Esc();
    } else if (key == "BS") {
      h.Key(forms::kKeyBack, 0, 8);
    } else if (key == "Enter") {
      h.Enter();
    } else if (key == "Copy") {
      h.Ctrl('C');
    } else if (key == "Paste") {
      h.Ctrl('V');
    } else if (key.rfind("paste:", 0) == 0) {
      // As another window would copy it (the program is idle); the Edit
      // menu enables Paste as its shortcut is taken.
      // "\r" and "\n" in TEXT stand for CR and LF.
      std::string text = key.substr(6);
      for (const auto& [escape, byte] : {std::pair<const char*, char>{"\\r", '\r'}, {"\\n", '\n'}})
        for (std::size_t at; (at = text.find(escape)) != std::string::npos;) text.replace(at, 2, 1, byte);
      forms::Runtime::Get().SetClipboardText(text);
      h.Ctrl('V');
    } else {
      ASSERT_EQ(key.size(), 1u) << key;
      h.Type(key);
    }
    // Every action gives the keys back to the key trap.
    if (Active() == "frmCalc") {
      EXPECT_EQ(h.Form("frmCalc").ActiveControl()->Name(), "pctKeyTrap") << key;
    }
  }

  void RunTable(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(c.keys);
      Press("Clr MC");
      const int beeps = h.Beeps();
      EXPECT_EQ(Press(c.keys), c.messages);
      EXPECT_EQ(Readout(), c.readout);
      EXPECT_EQ(Shown(), c.readout);
      EXPECT_EQ(h.Beeps() - beeps, c.beeps);
      EXPECT_EQ(Active(), "frmCalc");
    }
  }
};

const std::string kZero = "Can't divide by zero";
const std::string kInvalid = "Invalid Operation";
const std::string kOverflow = "Overflow: the number is too large for the calculator.";

TEST_F(CalcScenario, KeySequencesAndTheirReadouts) {
  h.StartTelvox();
  OpenCalc();
  EXPECT_EQ(h.Form("frmCalc").Caption(), "Calculator");
  EXPECT_EQ(Readout(), "0");
  EXPECT_EQ(h.Ctl("frmCalc", "cmdDecimal").Caption(), ".");
  RunTable({
      {"7 + 5 =", "12"},
      {"7 + 5 = * 3 =", "36"},
      {"[7] [+] [5] [=] [*] 3 Enter", "36"},
      {"2 0 0 * 1 5 %", "30"},
      {"2 0 0 [*] 1 5 [%]", "30"},
      {"5 %", "0"},
      {"5 + 3 %", "0"},
      {"8 / 0 =", "8", {kZero}},
      {"5 Neg", "-5"},
      {"5 Neg Neg", " 5"},
      {". 5", "0.5"},
      {". 5 + 0 =", ".5"},
      {"[.] [5] [+] [0] [=]", ".5"},
      {"1 . 2 . 5", "1.25"},
      {"MR", "0", {}, 1},  // an empty memory beeps
      // Keys in any order.
      {"=", "0"},
      {"= 5 + 2 =", "7"},
      {"5 + + 3 =", "8"},
      {"5 + - 3 =", "2"},
      {"9 - = ", "9"},
      {"BS", ""},
      {"BS BS", "0"},
      {"1 2 BS", "1"},
      {"1 2 BS BS 3 + 1 =", "4"},
      {"x", "0", {}, 1},
      {"5 CE 3 + 1 =", "4"},
      {"9 SQR", " 3"},
      {"2 SQR", " 1.414213562373095"},
      {"4 Neg SQR", "-4", {kInvalid}},
      {"1 / 3 =", ".3333333333333333"},
      {"5 MS Clr MR", "5"},
      {"5 MS 3", "53"},  // the memory keys leave the number being typed
      {"5 MS Clr 3 MA Clr MR", "8"},
      {"5 MS MC MR", "5", {}, 1},
      {"paste:abc", "abc"},
      {"paste:abc + 5 =", "5"},
      {"paste:12.5 * 2 =", "25"},
      {"paste:1E+308 * 1 0 =", "1E+308", {kOverflow}},
      {"paste:1E+308 * 1 0 = + 1 =", "1E+308", {kOverflow}},
      // A readout too large to hold is dropped as a result too large is:
      // the operand held (or 0) shows, and the next digit starts anew.
      {"paste:1e999 +", "0", {kOverflow}},
      {"paste:1e999 + 5", "5", {kOverflow}},
      {"paste:1e999 + + = -", "0", {kOverflow}},
      {"5 + paste:1e999 =", "5", {kOverflow}},
      {"5 + paste:1e999 + 2 =", "7", {kOverflow}},
      {"paste:1e999 Neg SQR MS", " 0", {kOverflow}},
      {"paste:1e999 SQR 4", "4", {kOverflow}},
      {"paste:1e999 MA 3", "3", {kOverflow}},
      // Text of several lines: its first line.
      {"paste:12\\r\\n34", "12"},
      {"paste:12\\r\\n34 5", "125"},
      {"paste:7\\n8 + 1 =", "8"},
      {"paste:3\\r", "3"},
      {"paste:\\r\\n7", "0"},
      {"paste:-1E+308 - paste:1E+308 =", "-1E+308", {kOverflow}},
      {"9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 * 1 0 =", "1E+17"},
      {"9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 * 1 0 = / 1 0 =", "1E+16"},
  });
}

TEST_F(CalcScenario, MemoryStatusClipboardAndTheEditMenu) {
  h.StartTelvox();
  OpenCalc();
  forms::Control& status = h.Ctl("frmCalc", "MemoryStatus");
  forms::MenuItem& paste = h.Form("frmCalc").MenuNamed("PasteMenu");
  EXPECT_FALSE(paste.Enabled());  // nothing on the clipboard
  Press("4 2 MS");
  EXPECT_EQ(status.Caption(), "M");
  Press("Neg MA");
  EXPECT_EQ(status.Caption(), "");  // 42 + -42 is an empty memory
  Press("7 MS MC");
  EXPECT_EQ(status.Caption(), "");

  Press("Clr 1 . 5 Copy");
  EXPECT_EQ(forms::Runtime::Get().ClipboardText(), "1.5");
  EXPECT_TRUE(paste.Enabled());
  Press("Clr Paste + 1 =");
  EXPECT_EQ(Readout(), "2.5");
  // The same through the menu, by access keys.
  Press("Clr");
  h.Alt('D');
  h.Type("P");
  EXPECT_EQ(Readout(), "1.5");
}

TEST_F(CalcScenario, AReadoutLongerThanTheDisplayShowsItsEnd) {
  h.StartTelvox();
  OpenCalc();
  const std::string digits = "1234567890123456789012345678901234567890";
  for (char d : digits) h.Type(std::string(1, d));
  EXPECT_EQ(Readout(), digits);
  EXPECT_EQ(Shown(), digits.substr(4));
  forms::Form& calc = h.Form("frmCalc");
  const forms::Control& label = h.Ctl("frmCalc", "lblReadout");
  // Within the window's border, ending at the label's right edge.
  EXPECT_LE(label.ScreenLeft() + label.Width(), calc.Left() + calc.Width() - 1);
  const std::string row = h.Screen().substr(static_cast<std::size_t>(label.ScreenTop()) * 81, 80);
  EXPECT_EQ(row.substr(static_cast<std::size_t>(label.ScreenLeft()), 36), digits.substr(4));
  // Right-aligned when it fits.
  Press("Clr 4 2");
  const std::string short_row = h.Screen().substr(static_cast<std::size_t>(label.ScreenTop()) * 81, 80);
  EXPECT_EQ(short_row.substr(static_cast<std::size_t>(label.ScreenLeft() + 34), 2), "42");
}

TEST_F(CalcScenario, ExitForgetsEverythingAndHelpShowsItsTopic) {
  h.StartTelvox();
  OpenCalc();
  Press("5 MS Clr 7 +");
  h.Alt('H');
  ASSERT_EQ(Active(), "EZHelp");
  EXPECT_EQ(h.Ctl("EZHelp", "List1").Text(), "Calculator");
  h.Esc();
  ASSERT_EQ(Active(), "frmCalc");
  EXPECT_EQ(Readout(), "7");
  h.Alt('X');
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(h.Form("frmCalc").Loaded());
  OpenCalc();
  EXPECT_EQ(Readout(), "0");
  EXPECT_EQ(h.Ctl("frmCalc", "MemoryStatus").Caption(), "");
  Press("MR + 1 =");  // no memory, no pending operator: a fresh calculator
  EXPECT_EQ(Readout(), "1");
}

// A German locale made for the test with localedef, chosen through
// LC_NUMERIC as a user's environment would (LC_ALL unset).
class GermanNumbers {
 public:
  GermanNumbers() {
    Keep("LOCPATH");
    Keep("LC_ALL");
    Keep("LC_NUMERIC");
    std::string tmpl = (std::filesystem::temp_directory_path() / "telvox-locale-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    dir_ = tmpl;
    const std::string command = "localedef -i de_DE -f UTF-8 " + dir_ + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(command.c_str()) < 0) return;
    made_ = std::filesystem::exists(dir_ + "/de_DE.UTF-8/LC_NUMERIC");
    setenv("LOCPATH", dir_.c_str(), 1);
    unsetenv("LC_ALL");
    setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
  }
  ~GermanNumbers() {
    for (const auto& [name, value] : kept_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  bool Made() const { return made_; }

 private:
  void Keep(const char* name) {
    const char* value = std::getenv(name);
    kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
  std::string dir_;
  bool made_ = false;
};

}  // namespace

// glibc's newlocale keeps the list it makes of LOCPATH's directories
// (an allocation in __argz_add_sep that is never freed): not the program's
// leak, and only where LOCPATH is set, as this test sets it.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

class CommaCalcScenario : public CalcScenario {
 protected:
  GermanNumbers german_;  // made before the program starts, undone after it ends
};

TEST_F(CommaCalcScenario, TheUsersLocaleGivesTheComma) {
  ASSERT_TRUE(german_.Made()) << "localedef could not make de_DE.UTF-8 (the locales package)";
  h.StartTelvox();
  OpenCalc();
  EXPECT_EQ(h.Ctl("frmCalc", "cmdDecimal").Caption(), ",");
  RunTable({
      {"1 , 5 + 1 =", "2,5"},
      {"1 . 5 + 1 =", "2,5"},  // either key is the separator
      {"[.] 5", "0,5"},
      {". 5 + 0 =", ",5"},
      {"5 Neg", "-5"},
      {"2 , 5 Neg", "-2,5"},
      {"2 SQR", " 1,414213562373095"},
      {"paste:1.5 * 2 =", "3"},
      {"paste:2,25 SQR", " 1,5"},
      {"1 , 2 , 5", "1,25"},
  });
  Press("Clr 2 , 5 Copy");
  EXPECT_EQ(forms::Runtime::Get().ClipboardText(), "2,5");
  // The program keeps its own numbers in the "C" locale.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
  EXPECT_STREQ(buffer, "1.5");
}

}  // namespace
