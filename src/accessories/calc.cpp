// The calculator `frmCalc`.
#include "accessories/calc.h"

#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "help/help.h"

namespace accessories {

namespace {

constexpr int kWidth = 40, kHeight = 10;
// Serves both as the label's width and as the number of characters ShowReadout keeps.
constexpr int kReadoutWidth = 36;

// The button grid: caption and name (with array index) of each cell, by
// row and column.
struct ButtonDesign {
  const char* name;
  // An index of -1 marks a control with a name of its own; 0 and up make it a member of a control
  // array.
  int index;
  const char* caption;
  // Column and row count grid cells, while width counts screen columns.
  int column, row, width;
};
constexpr ButtonDesign kButtons[] = {
    {"MemoryClear", -1, "M&C", 0, 0, 5},  {"cmdNumber", 7, "7", 1, 0, 5},
    {"cmdNumber", 8, "8", 2, 0, 5},       {"cmdNumber", 9, "9", 3, 0, 5},
    {"cmdOperator", 3, "/", 4, 0, 5},     {"cmdCancel", -1, "C&lr", 5, 0, 5},
    {"Memoryrecall", -1, "M&R", 0, 1, 5}, {"cmdNumber", 4, "4", 1, 1, 5},
    {"cmdNumber", 5, "5", 2, 1, 5},       {"cmdNumber", 6, "6", 3, 1, 5},
    {"cmdOperator", 2, "*", 4, 1, 5},     {"cmdCancelEntry", -1, "C&E", 5, 1, 5},
    {"MemoryStore", -1, "M&S", 0, 2, 5},  {"cmdNumber", 1, "1", 1, 2, 5},
    {"cmdNumber", 2, "2", 2, 2, 5},       {"cmdNumber", 3, "3", 3, 2, 5},
    {"cmdOperator", 1, "-", 4, 2, 5},     {"Negate", -1, "&Neg", 5, 2, 5},
    {"MemoryAdd", -1, "M&A", 0, 3, 5},    {"cmdNumber", 0, "0", 1, 3, 5},
    {"cmdDecimal", -1, ".", 2, 3, 5},     {"cmdPercent", -1, "%", 3, 3, 5},
    {"cmdOperator", 0, "+", 4, 3, 5},     {"SqrBut", -1, "S&QR", 5, 3, 5},
    {"cmdOperator", 4, "=", 1, 4, 23},
};

}  // namespace

CalcForm::CalcForm(common::Session& session) : forms::Form("frmCalc"), session_(session) {}

// Lays out the window and ties each button, typed key and menu command to a Calculator method.
// What the method returns goes to Done, which brings the display up to date.
void CalcForm::Build() {
  SetCaption("Calculator");
  Move(0, 0, kWidth, kHeight);
  using forms::Kind;
  forms::Control& readout = Add(Kind::Label, "lblReadout", 1, 0, kReadoutWidth, 1, "0");
  readout.SetAlignment(forms::kAlignRight);
  readout.SetWordWrap(false);
  Add(Kind::Label, "MemoryStatus", 1, 1, 3, 1);
  // Keeps the focus, so that typed keys reach the calculator.
  forms::Control& trap = Add(Kind::PictureBox, "pctKeyTrap", kWidth - 3, 1, 1, 1);

  for (const ButtonDesign& b : kButtons) {
    // Cells are 6 apart and a normal button is 5 wide, which leaves one blank between them. The
    // "=" button starts in cell 1, at 1 + 6 * 1 = 7, and its width of 23 takes it to the right
    // edge of cell 4 (25 + 5).
    forms::Control& button =
        b.index >= 0
            ? AddAt(Kind::CommandButton, b.name, b.index, 1 + 6 * b.column, 2 + b.row, b.width, 1, b.caption)
            : Add(Kind::CommandButton, b.name, 1 + 6 * b.column, 2 + b.row, b.width, 1, b.caption);
    // Tab passes the buttons by, which helps to keep the focus on the key trap.
    button.SetTabStop(false);
  }
  (*this)("cmdCancel").SetCancel(true);

  using Action = Calculator::Outcome (Calculator::*)();
  // The handler looks calc_ up when it runs, not when it is made: OnLoad replaces the calculator,
  // and a pointer taken here would then be left dangling.
  auto act = [this](Action action) { return [this, action] { Done(((*calc_).*action)()); }; };
  for (int d = 0; d <= 9; ++d) (*this)("cmdNumber", d).OnClick = [this, d] { Done(calc_->Digit(d)); };
  for (int k = 0; k <= 4; ++k)
    (*this)("cmdOperator", k).OnClick = [this, k] { Done(calc_->Operator("+-*/="[k])); };
  (*this)("cmdDecimal").OnClick = act(&Calculator::DecimalSeparator);
  (*this)("cmdPercent").OnClick = act(&Calculator::Percent);
  (*this)("cmdCancel").OnClick = act(&Calculator::ClearAll);
  (*this)("cmdCancelEntry").OnClick = act(&Calculator::ClearEntry);
  (*this)("Negate").OnClick = act(&Calculator::Negate);
  (*this)("SqrBut").OnClick = act(&Calculator::SquareRoot);
  (*this)("MemoryClear").OnClick = act(&Calculator::MemoryClear);
  (*this)("Memoryrecall").OnClick = act(&Calculator::MemoryRecall);
  (*this)("MemoryStore").OnClick = act(&Calculator::MemoryStore);
  (*this)("MemoryAdd").OnClick = act(&Calculator::MemoryAdd);

  // A key that is NotMine keeps its value for the window to act on, such as Esc for the cancel
  // button. Other keys are set to 0 as used up, including those that only earn a beep.
  trap.OnKeyPress = [this](int& key) {
    common::ResetIdle();
    Calculator::Outcome outcome;
    if (calc_->Key(key, outcome) == Calculator::KeyUse::NotMine) return;
    key = 0;
    Done(outcome);
  };

  forms::MenuItem& edit = Menu().Add("EditMenu", "E&dit");
  // Paste is enabled only while the clipboard, which other windows
  // change, holds text: looked at as the menu drops open (and before its
  // shortcuts are taken).
  edit.OnClick = [this] { UpdatePaste(); };
  forms::MenuItem& copy = edit.Add("CopyMenu", "&Copy\tCtrl+C");
  forms::MenuItem& paste = edit.Add("PasteMenu", "&Paste\tCtrl+V");
  forms::MenuItem& exit = Menu().Add("ExitMenu", "   E&xit");
  forms::MenuItem& help = Menu().Add("HelpMenu", "           &Help");
  // The default outcome carries no message and no beep, so Done only refreshes the window and
  // returns the focus.
  copy.OnClick = [this] {
    forms::Runtime::Get().SetClipboardText(calc_->CopyText());
    Done({});
  };
  paste.OnClick = [this] { Done(calc_->Paste(forms::Runtime::Get().ClipboardText())); };
  exit.OnClick = [this] { Unload(); };
  help.OnClick = [this] { help::ShowHelp(session_, "Calculator", 3); };

  OnLoad = [this] {
    common::ResetIdle();
    // Each load starts a new calculator, so the readout, the memory and a waiting operator do not
    // outlive the window. The decimal button is then captioned with the separator in use.
    calc_ = std::make_unique<Calculator>(UserDecimalSeparator());
    (*this)("cmdDecimal").SetCaption(std::string(1, calc_->Separator()));
    forms::Runtime& rt = forms::Runtime::Get();
    // Places the window against the right edge, or at column 0 when the screen is narrower than
    // the window.
    SetLeft(std::max(0, rt.ScreenWidth() - Width()));
    SetTop(1);
    common::ApplyScheme(*this);
    (*this)("lblReadout").SetForeColor(common::SchemeText());
    ShowReadout();
    UpdatePaste();
  };
}

// Only the caption is cut to fit: of a readout of 40 characters the last 36 show, while the
// calculator goes on working with, and copying, all 40.
void CalcForm::ShowReadout() {
  const std::string& text = calc_->Readout();
  // A readout longer than the display shows its last characters.
  (*this)("lblReadout")
      .SetCaption(text.size() > kReadoutWidth ? text.substr(text.size() - kReadoutWidth) : text);
  (*this)("MemoryStatus").SetCaption(calc_->MemoryHeld() ? "M" : "");
}

// Runs at load, after each action and as the Edit menu opens, since the clipboard can change
// without this window knowing.
void CalcForm::UpdatePaste() {
  MenuNamed("PasteMenu").SetEnabled(!forms::Runtime::Get().ClipboardText().empty());
}

// Common end of the button, key and clipboard actions. The new readout is shown before any
// message, so it is already there while the message is open. Loaded is tested again afterwards
// because the window may have been closed in the meantime.
void CalcForm::Done(const Calculator::Outcome& outcome) {
  common::ResetIdle();
  if (!Loaded()) return;
  ShowReadout();
  UpdatePaste();
  if (outcome.beep) forms::Runtime::Get().Beep();
  if (!outcome.message.empty()) common::ShowMessage(outcome.message, common::kMsgOk, "Calculator");
  if (Loaded()) (*this)("pctKeyTrap").SetFocus();
}

CalcForm& Calc(common::Session& session) { return session.Get<CalcForm>(); }

// Showing comes first, then restoring from minimized, and last the focus, which is set only if the
// form is still loaded.
void ShowCalc(common::Session& session) {
  CalcForm& form = Calc(session);
  form.Show();
  if (form.GetWindowState() == forms::kMinimized) form.SetWindowState(forms::kNormal);
  if (form.Loaded()) form("pctKeyTrap").SetFocus();
}

}  // namespace accessories
