// The log viewer `Editform`: a call log in a window, to read and to edit.
#include "calllog/logutils.h"
#include "common/msgbox.h"
#include "common/recovery.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "common/textstatus.h"
#include "forms/forms.h"
#include "help/help.h"
#include "logdata/logline.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace calllog {

namespace {

const std::string& CR = platform::CR;

// Most bytes of a log the viewer reads; more than it shows, so that it can
// tell a log too long for it.
constexpr std::size_t kViewerReadLimit = 16u << 20;

bool EndsWithLineEnd(const std::string& text) {
  return text.size() >= 2 && text.compare(text.size() - 2, 2, platform::CRLF) == 0;
}

class EditFormType : public forms::Form {
 public:
  explicit EditFormType(common::Session& session) : forms::Form("Editform"), session_(session) {}

  void Build() override {
    SetCaption("Log File");
    Move(0, 0, 80, 23);
    forms::Control& text = Add(forms::Kind::TextBox, "Text1", 0, 0, 78, 19);
    text.SetMultiLine(true);
    text_ = &text;
    // Under the text: the log's encoding, and what became of characters
    // typed into a code-page log that the code page lacks.
    status_ = &common::AddStatusLine(*this, "txtStatus", 0, 19, 78);
    OnSubstitute = [this](forms::Control&, const std::vector<platform::Substitution>& substitutions) {
      if (substitutions_.Add(substitutions)) ShowStatus();
    };
    Menu().Add("ExitMenu", "E&xit").OnClick = [this] {
      common::ResetIdle();
      Unload();
    };
    Menu().Add("HelpMenu", "   &Help").OnClick = [this] {
      common::ResetIdle();
      help::ShowHelp(session_, "Phone Logs", 1);
      if (Loaded() && Visible()) text_->SetFocus();
    };
    OnLoad = [this] {
      common::ResetIdle();
      Centre();
      common::ApplyScheme(*this);
      loading_ = false;
      changed_ = false;
      read_only_ = false;
      substitutions_.Clear();
    };
    text.OnChange = [this] {
      common::ResetIdle();
      if (!loading_) changed_ = true;
    };
    // Esc closes the viewer as Exit does, through the question below.
    text.OnKeyDown = [this](int& key_code, int) {
      if (key_code != forms::kKeyEscape) return;
      key_code = 0;
      common::ResetIdle();
      Unload();
    };
    // Exit, the close box and the end of the program all leave through
    // here: changes are never lost without the question.
    OnUnload = [this](int& cancel) {
      if (changed_ && !read_only_) {
        const int answer = common::ShowMessage(
            "You made changes to this file." + CR + "Do you wish to save them?", common::kMsgNoYes, "");
        // Escape keeps the viewer open rather than throwing the changes away.
        if (answer == common::kAnswerCancel || (answer == common::kAnswerYes && !Save())) {
          cancel = 1;
          return;
        }
        if (answer == common::kAnswerNo) common::RemoveRecoveryFile(file_);
      }
      loading_ = true;
      text_->SetText("");
      loading_ = false;
      changed_ = false;
    };
  }

  // Shows the log's text; a text the box cannot hold whole is shown up to
  // its last whole line and cannot be changed.
  void Fill(const std::string& file, std::string text, platform::TextEncoding encoding) {
    file_ = file;
    read_only_ = text.size() > kViewerLimit;
    if (read_only_) {
      const std::size_t end = text.rfind(platform::CRLF, kViewerLimit - 2);
      text.resize(end == std::string::npos ? kViewerLimit : end + 2);
    }
    forms::Control& box = *text_;
    box.SetLocked(read_only_);
    loading_ = true;
    box.SetEncoding(encoding);
    box.SetText(text);
    loading_ = false;
    changed_ = false;
    ShowStatus();
  }

  void TakeKeptText(const std::string& kept) {
    text_->SetEncoding(platform::EncodingOfFile(kept, text_->Encoding()));
    text_->SetText(kept);
    changed_ = true;
    ShowStatus();
  }

  void ShowStatus() {
    const std::string notice = substitutions_.Notice();
    status_->SetText(std::string(platform::EncodingName(text_->Encoding())) +
                     (notice.empty() ? "" : "  " + notice));
  }

  bool ReadOnly() const { return read_only_; }

  // Rewrites the log with the text, through a temporary file and a rename;
  // false (the user told why) when it could not be written.
  bool Save() {
    std::string content = text_->Text();
    if (!content.empty() && !EndsWithLineEnd(content)) content += platform::CRLF;
    try {
      platform::ReplaceFile(platform::ResolveName(file_), content);
    } catch (const std::exception& e) {
      common::ShowMessage("The log could not be saved." + CR + CR + e.what() + CR + CR +
                              "Your changes are still in the window.",
                          common::kMsgOk, Caption());
      return false;
    }
    changed_ = false;
    common::RemoveRecoveryFile(file_);
    return true;
  }

  void KeepUnsavedText() {
    if (!Loaded() || !changed_ || read_only_) return;
    std::string content = text_->Text();
    if (!content.empty() && !EndsWithLineEnd(content)) content += platform::CRLF;
    if (!common::WriteRecoveryFile(file_, content))
      session_.lifecycle.NoteLost("The changes to " + file_ + " could not be kept in " +
                                  common::RecoveryFileName(file_) + ".");
  }

 private:
  common::Session& session_;
  forms::Control* text_ = nullptr;    // `Text1`
  forms::Control* status_ = nullptr;  // `txtStatus`
  std::string file_;
  common::Substitutions substitutions_;  // what a code-page log could not keep
  bool loading_ = false;
  bool changed_ = false;
  bool read_only_ = false;
};

EditFormType& Viewer(common::Session& session) { return session.Get<EditFormType>(); }

}  // namespace

void KeepUnsavedLogText(common::Session& session) { Viewer(session).KeepUnsavedText(); }

forms::Form& LogViewer(common::Session& session) { return Viewer(session); }

void ViewLog(common::Session& session, int book) {
  common::ResetIdle();
  const std::string name = logdata::LogFileName(book);
  if (common::FileExists(name) == 0) {
    common::ShowMessage("No Log File exists for Book" + platform::NumberText(book) + "." + CR + CR +
                            "Only phone entries that have logging enabled will be logged.",
                        common::kMsgOk, "");
    return;
  }
  std::string bytes;
  try {
    bytes = platform::ReadFileCapped(platform::ResolveName(name), kViewerReadLimit);
  } catch (const std::exception& e) {
    common::ShowMessage(e.what(), common::kMsgOk, "");
    return;
  }
  std::string text;
  for (const std::string& line : platform::SplitLines(bytes)) text += line + platform::CRLF;

  EditFormType& form = Viewer(session);
  form.Unload();
  form.Load();
  const std::string caption = "Log" + std::to_string(book == 2 ? 2 : 1) + " File";
  form.SetCaption(caption);
  // The log is edited and saved in the encoding it has.
  form.Fill(name, text, platform::EncodingOfFile(bytes));
  if (form.ReadOnly()) {
    common::ShowMessage(name + " is longer than this window holds (" + std::to_string(kViewerLimit) +
                            " characters)." + CR +
                            "It is shown up to that length and cannot be changed here;" + CR +
                            "print it or save a copy to see it whole.",
                        common::kMsgOk, caption);
  } else if (const std::optional<std::string> kept = common::OfferRecovery(name, caption, kViewerLimit)) {
    form.TakeKeptText(*kept);
  }
  form.Show(true);
  if (form.Loaded()) form.Unload();
}

}  // namespace calllog
