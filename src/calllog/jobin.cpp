// The `JobCodeIn` form: typing job codes into the job-code file.
#include "calllog/jobpicker.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "forms/forms.h"
#include "help/help.h"
#include "platform/files.h"
#include "platform/text.h"

namespace calllog {

namespace {

// Modal entry form around a borrowed `JobCodeWriter`: ShowJobCodeIn hands the writer over before
// Show and takes it back afterwards. More and Done both go through Store, and the form clears or
// closes only when Store returns true.
class JobCodeInForm : public forms::Form {
 public:
  explicit JobCodeInForm(common::Session& session) : forms::Form("JobCodeIn"), session_(session) {}
  void SetWriter(jobdata::JobCodeWriter* writer) { writer_ = writer; }

  void Build() override {
    SetCaption("Job Code Data");
    SetBorderStyle(forms::kBorderDialog);
    SetWidth(47);
    SetHeight(7);

    using forms::Kind;
    forms::Control& label = Add(Kind::Label, "Label1", 2, 1, 8, 1, "JobCode");
    // A code holds 12 characters; the box takes no more.
    code_ = &Add(Kind::TextBox, "JobInTxt", 11, 1, 13, 1);
    code_->SetMaxLength(12);
    forms::Control& done = Add(Kind::CommandButton, "OkBut", 1, 3, 10, 1, "&Done");
    done.SetDefault(true);
    forms::Control& more = Add(Kind::CommandButton, "MoreBut", 12, 3, 10, 1, "&More");
    forms::Control& cancel = Add(Kind::CommandButton, "CancelBut", 23, 3, 10, 1, "&Cancel");
    cancel.SetCancel(true);
    forms::Control& help = Add(Kind::CommandButton, "HelpBut", 34, 3, 10, 1, "&Help");

    // The capture takes the label's address, because the local reference `label` ends with Build
    // while this handler runs later. The position follows the main window at each load: with that
    // window at left 10, top 2, the form goes to 11, 8.
    OnLoad = [this, label = &label] {
      common::ResetIdle();
      forms::Form& phone = session_.Main().Window();
      SetLeft(phone.Left() + 1);
      SetTop(phone.Top() + 6);
      common::ApplyScheme(*this);
      label->SetForeColor(common::LabelColour());
    };
    more.OnClick = [this] {
      common::ResetIdle();
      Focus();
      // The box is emptied only after a successful write, so a code that failed stays there to be
      // tried again.
      if (Store(true)) code_->SetText("");
    };
    done.OnClick = [this] {
      common::ResetIdle();
      if (Store(false)) Unload();
    };
    cancel.OnClick = [this] {
      common::ResetIdle();
      code_->SetText("");
      Unload();
    };
    help.OnClick = [this] {
      common::ResetIdle();
      help::ShowHelp(session_, "Job Codes", 1);
      if (Loaded()) Focus();
    };
  }

 private:
  void Focus() { code_->SetFocus(); }

  // Writes the typed code; false (and the user told why) when nothing was
  // typed or the file cannot be written, the typed text kept.
  bool Store(bool advance) {
    const std::string text = code_->Text();
    if (text.empty()) {
      common::ShowMessage("No Job Code entered", common::kMsgOk, "");
      if (Loaded()) Focus();
      return false;
    }
    try {
      // A null writer is thrown as a FileError so that it takes the same path as a failed write:
      // message, focus back in the box, false to the caller.
      if (writer_ == nullptr) throw platform::FileError("The job-code file is not open.");
      writer_->Write(jobdata::JobCodeFromText(text), advance);
    } catch (const platform::FileError& e) {
      common::ShowMessage(std::string("The job code could not be saved.") + platform::CR + e.what(),
                          common::kMsgOk, "");
      if (Loaded()) Focus();
      return false;
    }
    return true;
  }

  common::Session& session_;
  forms::Control* code_ = nullptr;  // `JobInTxt`
  jobdata::JobCodeWriter* writer_ = nullptr;
};

}  // namespace

void ShowJobCodeIn(common::Session& session, jobdata::JobCodeWriter& writer) {
  JobCodeInForm& form = session.Get<JobCodeInForm>();
  if (form.Loaded()) form.Unload();  // every showing starts from the design
  form.SetWriter(&writer);
  form.Show(true);
  // Done and Cancel unload the form themselves; this covers a Show that returns with it still
  // loaded.
  if (form.Loaded()) form.Unload();
  // AddJobCodes keeps the writer as a local variable, so the form must not hold the pointer once
  // this call returns.
  form.SetWriter(nullptr);
}

}  // namespace calllog
