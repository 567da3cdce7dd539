// The About box: program name, version and a line about the program.
#include "app/aboutbox.h"

#include <array>

#include "app/version.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"

namespace app {

AboutForm::AboutForm() : Form("Aboutbox") {}

void AboutForm::Build() {
  SetCaption("");
  SetBorderStyle(forms::kBorderDialog);
  SetControlBox(false);
  Move(0, 0, 36, 11);
  struct LabelDesign {
    const char* name;
    const char* caption;
    int row;
  };
  const LabelDesign designs[] = {{"Label1", "Telvox for DOS", 1},
                                 {"Version", "", 2},
                                 {"Label3", "A Phone Dialer and Logger", 4},
                                 {"Label6", "and more ...", 5}};
  std::array<forms::Control*, 4> labels{};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const LabelDesign& l = designs[i];
    labels[i] = &Add(forms::Kind::Label, l.name, 1, l.row, 32, 1, l.caption);
    labels[i]->SetAlignment(forms::kAlignCenter);
  }
  forms::Control& ok = Add(forms::Kind::CommandButton, "Cmd_OK", 12, 7, 10, 1, "OK");
  ok_ = &ok;
  ok.SetDefault(true);
  ok.SetCancel(true);
  ok.OnClick = [this] { Unload(); };

  OnLoad = [this, labels] {
    common::ResetIdle();
    Centre();
    forms::Control& title = *labels[0];
    forms::Control& version = *labels[1];
    version.SetCaption(kVersion);
    SetBackColor(common::SchemeBack());
    SetForeColor(common::SchemeText());
    title.SetBackColor(common::SchemeBack());
    title.SetForeColor(common::SchemeText());
    for (forms::Control* label : {labels[1], labels[2], labels[3]}) {
      label->SetBackColor(common::SchemeBack());
      label->SetForeColor(common::LabelColour());
    }
    ok_->SetBackColor(common::SchemeBack());
  };
}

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
  about.Refresh();
  common::Pause(1);
  about.Unload();
}

}  // namespace app
