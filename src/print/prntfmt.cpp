// The page-format form `Prntfmt`.
#include "print/prntfmt.h"

#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "help/help.h"
#include "platform/text.h"
#include "print/destination.h"

namespace print {

namespace {

// Asks for a page title and three layout numbers in a modal form. AskPageFormat loads the form
// afresh, fills the boxes, shows it and reads them back once it is closed. The buttons only set
// the tag and hide the form, so the boxes can still be read then; the tag is "OK" only after
// PageFormatProblem has accepted the values. The names here stand in the order of the label
// buttons in Build, which pairs them by index.
const char* const kBoxes[] = {"ChrPerLine", "LnPerPage", "LnMargin", "Title"};

class PrntfmtType : public forms::Form {
 public:
  explicit PrntfmtType(common::Session& session) : forms::Form("Prntfmt"), session_(session) {}

  void Build() override {
    using forms::Kind;
    SetCaption("Page Format");
    SetBorderStyle(forms::kBorderDialog);
    Move(0, 0, 52, 9);
    // Buttons that act as labels: each gives the focus to its box.
    const char* const labels[][2] = {{"cmdChars", "Chars pe&r line"},
                                     {"cmdLines", "&Lines per page"},
                                     {"cmdMargin", "&Margin"},
                                     {"cmdTitle", "&Page title"}};
    for (int i = 0; i < 4; ++i) {
      Add(Kind::CommandButton, labels[i][0], 1, i, 18, 1, labels[i][1]);
      Add(Kind::TextBox, kBoxes[i], 21, i, i == 3 ? 27 : 6, 1);
      // Copied into both handlers, which run long after this loop has ended.
      const std::string box = kBoxes[i];
      (*this)(labels[i][0]).OnClick = [this, box] { SelectAll(box); };
      (*this)(box).OnGotFocus = [this, box] { SelectAll(box); };
    }
    forms::Control& ok = Add(Kind::CommandButton, "OkBut", 1, 5, 12, 1, "&OK");
    ok.SetDefault(true);
    forms::Control& cancel = Add(Kind::CommandButton, "cmdCancel", 17, 5, 12, 1, "&Cancel");
    cancel.SetCancel(true);
    forms::Control& help = Add(Kind::CommandButton, "cmdHelp", 33, 5, 12, 1, "&Help");

    OnLoad = [this] {
      common::ResetIdle();
      common::ApplyScheme(*this);
      for (const char* box : kBoxes) (*this)(box).SetForeColor(common::LabelColour());
      forms::Runtime& rt = forms::Runtime::Get();
      // Dividing by 2.0 keeps the half for the rounding: a height of 9 on 24 rows gives 7.5 and so
      // row 8.
      SetTop(RoundHalfEven((rt.ScreenHeight() - Height()) / 2.0));
      SetLeft(RoundHalfEven((rt.ScreenWidth() - Width()) / 2.0));
    };
    ok.OnClick = [this] {
      common::ResetIdle();
      Confirm();
    };
    cancel.OnClick = [this] {
      SetTag("");
      Hide();
    };
    help.OnClick = [this] {
      help::ShowHelp(session_, "Page Format", 3);
      // The form may have been closed while help was showing, so it is checked before taking the
      // focus.
      if (Loaded() && Visible()) (*this)("OkBut").SetFocus();
    };
  }

  // Used by Confirm for the check and by AskPageFormat for the result, so both see the same
  // rounding: "72.5" gives 72 and "71.5" gives 72. Huge numbers are capped by RoundHalfEven and
  // then refused as out of range.
  PageFormat Values() {
    PageFormat format;
    format.chars_per_line = RoundHalfEven(platform::Val((*this)("ChrPerLine").Text()));
    format.lines_per_page = RoundHalfEven(platform::Val((*this)("LnPerPage").Text()));
    format.margin = RoundHalfEven(platform::Val((*this)("LnMargin").Text()));
    return format;
  }

 private:
  void SelectAll(const std::string& name) {
    forms::Control& box = (*this)(name);
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    // SelectAll also runs from the box's own OnGotFocus, where the focus must not be set again.
    if (!box.HasFocus()) box.SetFocus();
  }

  // Values that cannot make a page are refused; the form stays open on
  // the box to mend.
  void Confirm() {
    const PageFormat format = Values();
    // The title as it stands in the box decides the fewest lines: 4 lines per page pass without a
    // title but are refused with one.
    const std::string problem = PageFormatProblem(format, !(*this)("Title").Text().empty());
    if (!problem.empty()) {
      common::ShowMessage(problem, common::kMsgOk, "Page Format");
      if (!Loaded()) return;
      // The box is found from the first word of the sentence, so a new wording in
      // PageFormatProblem must be matched here; any other start selects the margin.
      SelectAll(problem.rfind("Chars", 0) == 0   ? "ChrPerLine"
                : problem.rfind("Lines", 0) == 0 ? "LnPerPage"
                                                 : "LnMargin");
      return;
    }
    // Set before hiding, because AskPageFormat tells OK from Cancel by this tag.
    SetTag("OK");
    Hide();
  }

  common::Session& session_;
};

PrntfmtType& Instance(common::Session& session) { return session.Get<PrntfmtType>(); }

}  // namespace

forms::Form& PrntfmtForm(common::Session& session) { return Instance(session); }

bool AskPageFormat(common::Session& session, const std::string& title, const PageFormat& format,
                   std::string& title_out, PageFormat& format_out) {
  PrntfmtType& form = Instance(session);
  // The form object is kept in the session, so it is unloaded first to make Load set it up again.
  form.Unload();
  form.Load();
  form("Title").SetText(title);
  form("ChrPerLine").SetText(platform::NumberText(format.chars_per_line));
  form("LnPerPage").SetText(platform::NumberText(format.lines_per_page));
  form("LnMargin").SetText(platform::NumberText(format.margin));
  // Removes an "OK" left by an earlier use, so that closing the form without a button does not
  // count as confirmed.
  form.SetTag("");
  form.SetActiveControl(&form("ChrPerLine"), false);
  form.Show(true);
  const bool confirmed = form.Loaded() && form.Tag() == "OK";
  if (confirmed) {
    // Read before Unload, and only on OK: after a cancel the caller's title and format are
    // untouched.
    title_out = form("Title").Text();
    format_out = form.Values();
  }
  form.Unload();
  return confirmed;
}

}  // namespace print
