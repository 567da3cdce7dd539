// The program's message box `MymsgboxForm` and input box `MyInBoxForm`.
#include "common/msgbox.h"

#include <algorithm>
#include <stdexcept>

#include "common/mainwindow.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "common/textstatus.h"
#include "forms/forms.h"
#include "platform/files.h"
#include "platform/text.h"

namespace common {

namespace {

// Both are counted in characters. A message of up to 44 characters without a CR is laid out as one
// line; any other is walked in pieces of this length.
constexpr int kPieceLength = 44;
constexpr int kButtonWidth = 10;

// The input box stands beside the main window of the program that runs.
const forms::Form& MainWindowOfRun() {
  Session* session = RunningSession();
  if (!session) throw std::logic_error("No program is running.");
  return session->Main().Window();
}

// YesBut serves as OK or Yes with the same tag "1", so ShowMessage needs the mode to tell which of
// the two answers it stands for.
bool OkMode(int mode) { return mode == kMsgOk || mode == kMsgOkCancel || mode == kMsgOkCancelDefaultCancel; }

// Estimated extra lines of a message that does not fit one line.
int EstimateLines(const std::string& message, int crs) {
  const int length = static_cast<int>(message.size());
  if (length <= 1) return 0;
  // The CRs are added at the end through crs; the walk itself counts cuts. A message of 100
  // characters without blanks or CRs is cut at 44 and 88, and the last piece of 12 ends the walk
  // with 2 extra lines.
  int lines = 0;
  std::size_t p = 0;  // 0-based start of the next piece
  for (;;) {
    // After a CR at the very end p lies past the message, where substr would throw; the limit
    // makes the piece empty, which ends the loop.
    const std::string piece = message.substr(std::min(p, message.size()), kPieceLength);
    if (static_cast<int>(piece.size()) < kPieceLength || length == kPieceLength) {
      return lines + crs;
    }
    const std::size_t cr = piece.find('\r');
    if (cr != std::string::npos) {
      // A CR further on adds nothing here, as crs already counts it; one that opens the piece adds
      // a line besides.
      if (cr == 0) ++lines;
      p += cr + 2;  // passes over the character right after the CR
      continue;
    }
    // Back to the last blank of the piece; a piece without any blank is
    // cut at its full length, so that the walk always moves on.
    std::size_t cut = piece.find_last_of(' ');
    cut = cut == std::string::npos ? piece.size() : cut + 1;
    ++lines;
    p += cut;
  }
}

// A button leaves its answer in the form's Tag and only hides the form, so that ShowMessage can
// still read it once the modal Show returns. The sizes and button places set in Build are a
// starting point that ShowMessage replaces with those of LayoutMessage.
class MessageForm : public forms::Form {
 public:
  MessageForm() : Form("MymsgboxForm") {}

  void Build() override {
    SetCaption("Message");
    SetBorderStyle(forms::kBorderDialog);
    SetControlBox(false);
    Move(0, 0, 40, 8);
    forms::Control& label = Add(forms::Kind::Label, "Label1", 1, 0, 36, 3);
    label.SetAlignment(forms::kAlignCenter);
    label.SetWordWrap(true);
    struct ButtonDesign {
      const char* name;
      const char* caption;
      const char* tag;
    };
    for (const ButtonDesign& b : {ButtonDesign{"NoBut", "&No", "0"}, ButtonDesign{"YesBut", "&Yes", "1"},
                                  ButtonDesign{"CancelBut", "&Cancel", "2"}}) {
      forms::Control& button = Add(forms::Kind::CommandButton, b.name, 0, 3, kButtonWidth, 1, b.caption);
      // The handlers hold their own copy of the tag, since they run after this loop and its array
      // are gone.
      const std::string tag = b.tag;
      button.OnClick = [this, tag] { Answer(tag); };
      // Esc answers Cancel from whichever button has the focus, also in modes that hide CancelBut.
      button.OnKeyPress = [this](int& key) {
        if (key == forms::kKeyEscape) {
          key = 0;
          Answer("2");
        }
      };
    }
    OnLoad = [this] {
      ResetIdle();
      SetForeColor(SchemeText());
      SetBackColor(SchemeBack());
      forms::Control& l = (*this)("Label1");
      l.SetForeColor(SchemeText());
      l.SetBackColor(SchemeBack());
      for (const char* name : {"NoBut", "YesBut", "CancelBut"}) (*this)(name).SetBackColor(SchemeBack());
    };
  }

 private:
  void Answer(const std::string& tag) {
    SetTag(tag);
    Hide();
  }
};

// The text left in Text1 is the whole result: OK and Return just hide the form, while Cancel
// empties the text first. A caller therefore cannot tell Cancel from an emptied text.
class InputForm : public forms::Form {
 public:
  InputForm() : Form("MyInBoxForm") {}

  void Build() override {
    SetCaption("");
    SetBorderStyle(forms::kBorderDialog);
    SetControlBox(false);
    Move(0, 0, 44, 9);
    Add(forms::Kind::Label, "Label1", 1, 0, 40, 2);
    forms::Control& text = Add(forms::Kind::TextBox, "Text1", 1, 3, 40, 1);
    forms::Control& ok = Add(forms::Kind::CommandButton, "OkBut", 8, 5, kButtonWidth, 1, "&OK");
    forms::Control& cancel = Add(forms::Kind::CommandButton, "CancelBut", 24, 5, kButtonWidth, 1, "&Cancel");
    cancel.SetCancel(true);
    // Under the text: what became of characters typed into it that the
    // code page lacks.
    forms::Control& status = AddStatusLine(*this, "txtStatus", 1, 4, 40);
    OnSubstitute = [this, &status](forms::Control&,
                                   const std::vector<platform::Substitution>& substitutions) {
      if (substitutions_.Add(substitutions)) status.SetText(substitutions_.Notice());
    };

    ok.OnClick = [this] { Hide(); };
    cancel.OnClick = [this] {
      (*this)("Text1").SetText("");
      Hide();
    };
    text.OnKeyPress = [this](int& key) {
      ResetIdle();
      if (key == forms::kKeyReturn) {
        key = 0;
        Hide();
      }
    };
    OnLoad = [this] {
      ResetIdle();
      forms::Runtime& rt = forms::Runtime::Get();
      const forms::Form& main = MainWindowOfRun();
      // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow.
      // With 80 columns the box of 44 starts between columns 0 and 36, wherever the main window
      // stands.
      const int left = std::clamp(main.Left() - 3, 0, std::max(0, rt.ScreenWidth() - Width()));
      const int top = std::clamp(main.Top() + 4, 0, std::max(0, rt.ScreenHeight() - Height()));
      Move(left, top);
      SetBackColor(SchemeBack());
      SetForeColor(SchemeText());
      for (const char* name : {"Text1", "txtStatus"}) {
        forms::Control& t = (*this)(name);
        t.SetBackColor(SchemeBack());
        t.SetForeColor(SchemeText());
      }
      forms::Control& l = (*this)("Label1");
      l.SetBackColor(SchemeBack());
      l.SetForeColor(LabelColour());
      (*this)("OkBut").SetBackColor(SchemeBack());
      (*this)("CancelBut").SetBackColor(SchemeBack());
    };
  }

 private:
  Substitutions substitutions_;
};

}  // namespace

MessageLayout LayoutMessage(const std::string& message, int mode) {
  MessageLayout layout;
  // The left column of YesBut in a box of 40; No stands 12 columns before it and Cancel 12 after.
  // Each q centres the visible buttons: 15 with all three gives columns 3, 15 and 27, which leaves
  // 3 columns free at either side.
  int q = 0;
  switch (mode) {
    case kMsgOk:
      q = 15;
      layout.yes_visible = true;
      layout.yes_caption = "&OK";
      break;
    case kMsgOkCancel:
    case kMsgOkCancelDefaultCancel:
      q = 9;
      layout.yes_visible = layout.cancel_visible = true;
      layout.yes_caption = "&OK";
      break;
    case kMsgNoYesCancel:
    case kMsgNoYesCancelDefaultNo:
    case kMsgNoYesCancelDefaultCancel:
      q = 15;
      layout.no_visible = layout.yes_visible = layout.cancel_visible = true;
      layout.yes_caption = "&Yes";
      break;
    case kMsgNoYes:
    case kMsgNoYesDefaultNo:
      q = 21;
      layout.no_visible = layout.yes_visible = true;
      layout.yes_caption = "&Yes";
      break;
    default:
      // An unknown mode leaves valid false and the sizes at 0, so valid must be tested before the
      // rest is used.
      return layout;
  }
  layout.valid = true;

  const int length = static_cast<int>(message.size());
  const int crs = static_cast<int>(std::count(message.begin(), message.end(), '\r'));
  int e = 0, n = 0;
  if (crs == 0 && length <= kPieceLength) {
    // One line widens the box past 34 characters: 40 characters give e = 6, a box of 46 and a
    // label of 42.
    e = std::max(0, length - 34);
  } else {
    // Several lines take a fixed box of 50, whose label of 46 has room for a full piece, and grow
    // downwards by n.
    e = 10;
    n = EstimateLines(message, crs);
  }
  layout.extra_width = e;
  layout.extra_lines = n;
  layout.width = 40 + e;
  layout.height = 8 + n;
  layout.label_width = 36 + e;
  layout.label_height = 3 + n;
  layout.button_row = 3 + n;
  // Reckoned in halves, because the buttons move by half of the added width. With q = 15 and e =
  // 10, YesBut gets 40 halves, column 20, the middle of a box of 50.
  layout.no_left = platform::RoundHalves(2 * (q - 12) + e);
  layout.yes_left = platform::RoundHalves(2 * q + e);
  layout.cancel_left = platform::RoundHalves(2 * (q + 12) + e);
  return layout;
}

int ShowMessage(const std::string& message, int mode, const std::string& title, MessageAlignment alignment) {
  const MessageLayout layout = LayoutMessage(message, mode);
  if (!layout.valid) {
    // No layout exists for such a mode, so the plain box reports it and the caller gets Cancel.
    forms::PlainMessageBox("Mode " + platform::NumberText(mode) + " not available" + platform::CR +
                           platform::CR + "Please report the problem");
    return kAnswerCancel;
  }

  MessageForm box;
  box.Load();
  box.SetCaption(platform::RTrim(title));
  box.SetTag("");
  forms::Control& label = box("Label1");
  forms::Control& no = box("NoBut");
  forms::Control& yes = box("YesBut");
  forms::Control& cancel = box("CancelBut");
  no.SetVisible(layout.no_visible);
  yes.SetVisible(layout.yes_visible);
  cancel.SetVisible(layout.cancel_visible);
  yes.SetCaption(layout.yes_caption);
  // The default button of the mode goes to the front of the tab order.
  switch (mode) {
    case kMsgOkCancelDefaultCancel:
    case kMsgNoYesCancelDefaultCancel:
      cancel.SetTabIndex(0);
      break;
    case kMsgNoYesCancelDefaultNo:
    case kMsgNoYesDefaultNo:
      no.SetTabIndex(0);
      break;
    default:
      yes.SetTabIndex(0);
      break;
  }

  box.SetWidth(layout.width);
  box.SetHeight(layout.height);
  label.Move(1, 0, layout.label_width, layout.label_height);
  no.Move(layout.no_left, layout.button_row, kButtonWidth, 1);
  yes.Move(layout.yes_left, layout.button_row, kButtonWidth, 1);
  cancel.Move(layout.cancel_left, layout.button_row, kButtonWidth, 1);

  forms::Runtime& rt = forms::Runtime::Get();
  box.SetLeft(platform::RoundHalves(rt.ScreenWidth() - layout.width));
  // The 2 taken off lifts the box one row above the middle: on 24 rows a box of 8 goes to row 7
  // instead of 8.
  box.SetTop(platform::RoundHalves(rt.ScreenHeight() - layout.height - 2));

  label.SetAlignment(alignment == MessageAlignment::kLeft ? forms::kAlignLeft : forms::kAlignCenter);
  label.SetCaption(forms::LiteralCaption(message));

  box.Show(true);

  const std::string tag = box.Tag();
  box.OnUnload = nullptr;
  box.Unload();
  if (tag == "1") return OkMode(mode) ? kAnswerOk : kAnswerYes;
  if (tag == "2") return kAnswerCancel;
  // Reached with tag "0" of NoBut, and also when the tag is still the empty one set before the box
  // was shown.
  return kAnswerNo;
}

std::string ShowInput(const std::string& prompt, const std::string& default_text) {
  InputForm box;
  box.Load();
  forms::Control& label = box("Label1");
  label.SetCaption(forms::LiteralCaption(prompt));
  // A prompt longer than the label's two rows makes the box taller, so
  // that it shows whole (as far as the screen goes).
  forms::Runtime& rt = forms::Runtime::Get();
  // Never fewer rows than the label was built with, nor more than the screen leaves beside the
  // box's other rows. The box of 9 has 7 of those, so 25 screen rows allow a prompt of 18.
  const int rows = std::clamp(forms::CaptionRows(label.Caption(), label.Width()), label.Height(),
                              std::max(label.Height(), rt.ScreenHeight() - (box.Height() - label.Height())));
  if (const int more = rows - label.Height(); more > 0) {
    label.SetHeight(rows);
    // All that stands below the label moves down by the rows it gained: a prompt of 5 rows moves
    // Text1 from row 3 to 6 and makes the box 12 high.
    for (const char* name : {"Text1", "txtStatus", "OkBut", "CancelBut"})
      box(name).SetTop(box(name).Top() + more);
    box.SetHeight(box.Height() + more);
    // OnLoad placed the box by its former height, so the taller one may have to move up to stay on
    // the screen.
    box.SetTop(std::clamp(box.Top(), 0, std::max(0, rt.ScreenHeight() - box.Height())));
  }
  forms::Control& text = box("Text1");
  text.SetText(default_text);
  // The whole default text is selected, so that typing replaces it.
  text.SetSelStart(0);
  text.SetSelLength(static_cast<int>(default_text.size()));
  text.SetTabIndex(0);
  box.Show(true);
  // The text is taken before Unload, while the form still has its controls.
  const std::string result = box.Find("Text1") ? box.Find("Text1")->Text() : std::string();
  box.Unload();
  return result;
}

}  // namespace common
