// The About box: program name, version, a line about the program and the
// data directory in use.
#include "app/aboutbox.h"

#include <array>

#include "app/version.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "platform/files.h"

namespace app {

namespace {

constexpr int kLabelWidth = 40;

// The data directory (the program works in it), its start cut off when
// the line is too short for it.
std::string DataDirectoryLine() {
  // "Data: " takes 6 of the 40 columns and leaves 34. A directory of 50 characters is shown as
  // three dots and its last 31, again 34; one of exactly 34 is shown whole.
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
  // OnLoad picks labels by their position here (0 title, 1 version, 4 data directory), so a row
  // added or moved means adjusting those indexes and the array size below. The empty captions are
  // filled there.
  const LabelDesign designs[] = {{"Label1", "Telvox for DOS", 1},
                                 {"Version", "", 2},
                                 {"Label3", "A Phone Dialer and Logger", 4},
                                 {"Label6", "and more ...", 5},
                                 {"DataDir", "", 7}};
  std::array<forms::Control*, 5> labels{};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const LabelDesign& l = designs[i];
    labels[i] = &Add(forms::Kind::Label, l.name, 1, l.row, kLabelWidth, 1, l.caption);
    labels[i]->SetAlignment(forms::kAlignCenter);
  }
  forms::Control& ok = Add(forms::Kind::CommandButton, "Cmd_OK", 16, 9, 10, 1, "OK");
  ok_ = &ok;
  ok.SetDefault(true);
  ok.SetCancel(true);
  ok.OnClick = [this] { Unload(); };

  // The array of pointers is captured by value, as the local one is gone once Build returns.
  // Colours are set here and not in Build, so that a load takes the scheme then in force.
  OnLoad = [this, labels] {
    common::ResetIdle();
    Centre();
    forms::Control& title = *labels[0];
    forms::Control& version = *labels[1];
    version.SetCaption(kVersion);
    labels[4]->SetCaption(forms::LiteralCaption(DataDirectoryLine()));
    SetBackColor(common::SchemeBack());
    SetForeColor(common::SchemeText());
    title.SetBackColor(common::SchemeBack());
    title.SetForeColor(common::SchemeText());
    for (forms::Control* label : {labels[1], labels[2], labels[3], labels[4]}) {
      label->SetBackColor(common::SchemeBack());
      label->SetForeColor(common::LabelColour());
    }
    ok_->SetBackColor(common::SchemeBack());
  };
}

// ShowSplash leaves the OK button hidden and disabled; this undoes that, so that the box can later
// be closed with it. Load comes before ok_ is used, as in ShowSplash, because Build sets that
// pointer.
void AboutForm::EndSplash() {
  Load();
  ok_->SetVisible(true);
  ok_->SetEnabled(true);
  Unload();
}

AboutForm& AboutBox(common::Session& session) { return session.Get<AboutForm>(); }

void ShowSplash(common::Session& session) {
  AboutForm& about = AboutBox(session);
  about.Load();
  forms::Control& ok = *about.ok_;
  ok.SetEnabled(false);
  ok.SetVisible(false);
  about.Show(false);
  // The box is refreshed before the pause so that its contents are on the screen during the wait.
  about.Refresh();
  common::Pause(1);
  about.Unload();
}

}  // namespace app
