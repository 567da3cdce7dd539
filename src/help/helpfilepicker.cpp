// The help-file picker `HelpFileForm`: the user's own "My*.hlp" files of
// the current directory.
#include "common/mainwindow.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "help/ezhelp.h"

namespace help {

// Lets the user pick a help file of their own. PickUserHelpFile shows the form modally; the
// buttons record the outcome in the form's tag and hide it, and then the name is read and the form
// unloaded. Hiding instead of unloading matters, since ChosenFile gives an empty name once the
// form is no longer loaded.
HelpFileFormType::HelpFileFormType(common::Session& session)
    : forms::Form("HelpFileForm"), session_(session) {}

void HelpFileFormType::Build() {
  SetCaption("My Help System");
  SetBorderStyle(forms::kBorderDialog);
  Move(0, 0, 38, 12);

  forms::Control& label = Add(forms::Kind::Label, "Label1", 1, 0, 20, 1, "Select file");
  forms::Control& files = Add(forms::Kind::FileListBox, "File1", 1, 1, 22, 8);
  files_ = &files;
  files.SetPattern("My*.hlp");
  forms::Control& ok = Add(forms::Kind::CommandButton, "OkButton", 25, 1, 10, 1, "&OK");
  ok.SetDefault(true);
  forms::Control& cancel = Add(forms::Kind::CommandButton, "CancelButton", 25, 3, 10, 1, "&Cancel");
  cancel.SetCancel(true);

  // The capture copies the control's address, because the local reference is gone when Build
  // returns and this handler runs later.
  OnLoad = [this, label = &label] {
    common::ResetIdle();
    const forms::Form& main = session_.Main().Window();
    SetLeft(main.Left() + 5);
    SetTop(main.Top() + 3);
    common::ApplyScheme(*this);
    label->SetForeColor(common::LabelColour());
    // The first file stands chosen, so that Enter opens it.
    forms::Control& list = *files_;
    if (list.ListCount() > 0) list.SetListIndex(0);
  };
  // Shared by the OK button and a double click; "OK" is the exact tag that PickUserHelpFile tests
  // for.
  auto choose = [this] {
    common::ResetIdle();
    SetTag("OK");
    Hide();
  };
  ok.OnClick = choose;
  files.OnDblClick = choose;
  cancel.OnClick = [this] {
    common::ResetIdle();
    files_->SetListIndex(-1);
    SetTag("");
    Hide();
  };
}

std::string HelpFileFormType::ChosenFile() const { return Loaded() ? files_->FileName() : std::string(); }

HelpFileFormType& HelpFileForm(common::Session& session) { return session.Get<HelpFileFormType>(); }

std::string PickUserHelpFile(common::Session& session) {
  HelpFileFormType& form = HelpFileForm(session);
  form.Show(true);
  std::string name;
  if (form.Loaded() && form.Tag() == "OK") name = form.ChosenFile();
  if (form.Loaded()) form.Unload();
  return name;
}

}  // namespace help
