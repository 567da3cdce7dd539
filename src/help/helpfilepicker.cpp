// The help-file picker `HelpFileForm`: the user's own "My*.hlp" files of
// the current directory.
#include <memory>

#include "common/mainwindow.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "help/ezhelp.h"

namespace help {

HelpFileFormType::HelpFileFormType() : forms::Form("HelpFileForm") {}

void HelpFileFormType::Build() {
  SetCaption("My Help System");
  SetBorderStyle(forms::kBorderDialog);
  Move(0, 0, 38, 12);

  Add(forms::Kind::Label, "Label1", 1, 0, 20, 1, "Select file");
  forms::Control& files = Add(forms::Kind::FileListBox, "File1", 1, 1, 22, 8);
  files.SetPattern("My*.hlp");
  forms::Control& ok = Add(forms::Kind::CommandButton, "OkButton", 25, 1, 10, 1, "&OK");
  ok.SetDefault(true);
  forms::Control& cancel = Add(forms::Kind::CommandButton, "CancelButton", 25, 3, 10, 1, "&Cancel");
  cancel.SetCancel(true);

  OnLoad = [this] {
    common::ResetIdle();
    const forms::Form& main = common::Main().Window();
    SetLeft(main.Left() + 5);
    SetTop(main.Top() + 3);
    common::ApplyScheme(*this);
    (*this)("Label1").SetForeColor(common::LabelColour());
    // The first file stands chosen, so that Enter opens it.
    forms::Control& list = (*this)("File1");
    if (list.ListCount() > 0) list.SetListIndex(0);
  };
  auto choose = [this] {
    common::ResetIdle();
    SetTag("OK");
    Hide();
  };
  ok.OnClick = choose;
  files.OnDblClick = choose;
  cancel.OnClick = [this] {
    common::ResetIdle();
    (*this)("File1").SetListIndex(-1);
    SetTag("");
    Hide();
  };
}

namespace {
std::unique_ptr<HelpFileFormType>& PickerSlot() {
  static std::unique_ptr<HelpFileFormType> form;
  return form;
}
}  // namespace

HelpFileFormType& HelpFileForm() {
  if (!PickerSlot()) PickerSlot() = std::make_unique<HelpFileFormType>();
  return *PickerSlot();
}

void ResetHelpFileForm() { PickerSlot() = std::make_unique<HelpFileFormType>(); }

std::string PickUserHelpFile() {
  HelpFileFormType& form = HelpFileForm();
  form.Show(true);
  std::string name;
  if (form.Loaded() && form.Tag() == "OK") name = form("File1").FileName();
  if (form.Loaded()) form.Unload();
  return name;
}

}  // namespace help
