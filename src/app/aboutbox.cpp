// The About box: program name, version, a line about the program and the
// data directory in use.
#include "app/aboutbox.h"

#include <memory>

#include "app/version.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "platform/files.h"

namespace app {

namespace {

constexpr int kLabelWidth = 40;

std::unique_ptr<AboutForm>& Slot() {
  static std::unique_ptr<AboutForm> about;
  return about;
}

// The data directory (the program works in it), its start cut off when
// the line is too short for it.
std::string DataDirectoryLine() {
  const std::string dir = platform::CurrentDirectory();
  const std::size_t room = kLabelWidth - 6;
  return "Data: " + (dir.size() > room ? "..." + dir.substr(dir.size() - (room - 3)) : dir);
}

}  // namespace

AboutForm::AboutForm() : Form("Aboutbox") {}

void AboutForm::Build() {
  SetCaption("");
  SetBorderStyle(forms::kBorderDialog);
  SetControlBox(false);
  Move(0, 0, kLabelWidth + 4, 13);
  struct LabelDesign {
    const char* name;
    const char* caption;
    int row;
  };
  for (const LabelDesign& l : {LabelDesign{"Label1", "Telvox for DOS", 1}, LabelDesign{"Version", "", 2},
                               LabelDesign{"Label3", "A Phone Dialer and Logger", 4},
                               LabelDesign{"Label6", "and more ...", 5}, LabelDesign{"DataDir", "", 7}}) {
    Add(forms::Kind::Label, l.name, 1, l.row, kLabelWidth, 1, l.caption).SetAlignment(forms::kAlignCenter);
  }
  forms::Control& ok = Add(forms::Kind::CommandButton, "Cmd_OK", 16, 9, 10, 1, "OK");
  ok.SetDefault(true);
  ok.SetCancel(true);
  ok.OnClick = [this] { Unload(); };

  OnLoad = [this] {
    common::ResetIdle();
    Centre();
    (*this)("Version").SetCaption(kVersion);
    (*this)("DataDir").SetCaption(forms::LiteralCaption(DataDirectoryLine()));
    SetBackColor(common::SchemeBack());
    SetForeColor(common::SchemeText());
    forms::Control& title = (*this)("Label1");
    title.SetBackColor(common::SchemeBack());
    title.SetForeColor(common::SchemeText());
    for (const char* name : {"Version", "Label3", "Label6", "DataDir"}) {
      forms::Control& label = (*this)(name);
      label.SetBackColor(common::SchemeBack());
      label.SetForeColor(common::LabelColour());
    }
    (*this)("Cmd_OK").SetBackColor(common::SchemeBack());
  };
}

AboutForm& AboutBox() {
  if (!Slot()) Slot() = std::make_unique<AboutForm>();
  return *Slot();
}

void ResetAboutBox() { Slot() = std::make_unique<AboutForm>(); }

void ShowSplash() {
  AboutForm& about = AboutBox();
  forms::Control& ok = about("Cmd_OK");
  ok.SetEnabled(false);
  ok.SetVisible(false);
  about.Show(false);
  about.Refresh();
  common::Pause(1);
  about.Unload();
}

}  // namespace app
