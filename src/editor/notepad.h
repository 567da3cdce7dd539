#pragma once
// The text editor `frmSDINotePad`: one text file of at most 32767
// characters, in a maximized window beside the main window, with the
// File, Edit, Search, Spell and Help menus.
#include <string>
#include <vector>

#include "common/textstatus.h"
#include "editor/editini.h"
#include "forms/forms.h"
#include "platform/utf8.h"

namespace common {
class Session;
}

namespace editor {

class NotePadForm : public forms::Form {
 public:
  explicit NotePadForm(common::Session& session);
  void Build() override;
  using forms::Form::Find;  // controls by name, beside the Find command

  // The text box in use: txtEdit(1) while word wrap is on, else txtEdit(0).
  forms::Control& TextBox();

  // State the menus work on.
  const std::string& CurrentName() const { return name_; }
  const std::string& CurrentDirectory() const { return directory_; }
  const std::string& ActiveFile() const { return active_file_; }
  bool Changed() const { return changed_; }
  // The encoding the text is edited and saved in: that of its file, or
  // for a new text the user's locale's.
  platform::TextEncoding FileEncoding() const { return encoding_; }
  bool WordWrapOn() const { return word_wrap_; }
  const std::string& SearchText() const { return search_text_; }
  int FoundPosition() const { return found_position_; }
  const std::vector<RecentFile>& RecentFiles() const { return recent_; }
  // True while Change waits for Y, N or Esc.
  bool WaitingForKey() const { return waiting_; }
  // The common windows could be prepared when the window loaded.
  bool Prepared() const { return prepared_; }

  // File menu.
  void New();
  void Open();
  void OpenRecent(int number);  // 1 to 4
  // Save and Save As: true when the text reached its file.
  bool Save();
  bool SaveAs();
  void Print();
  // Edit menu.
  void Cut();
  void Copy();
  void Paste();
  void Delete();
  void SelectAll();
  void TimeDate();
  void SwitchWordWrap();
  // The Edit menu as it opens: Paste only with text on the clipboard; Cut,
  // Copy and Delete only with text selected.
  void RefreshEditMenu();
  // Search and Spell menus (search.cpp, spell.cpp).
  void Find();
  void FindNext();
  void Change();
  void Spell();

  // The save-changes question: true when the action may go on.
  bool AskSaveChanges();
  // Loads a file into the text box in use: true on success; otherwise the
  // user has been told why and the text box is empty.
  bool LoadFile(const std::string& path);
  // A changed text to its recovery file without asking (a signal is
  // ending the program).
  void KeepUnsavedText();
  // The kept untitled text of an earlier run, offered when the window opens.
  void OfferKeptUntitledText();

 private:
  // Writes the text to a file (with a backup when one is named); false,
  // the user told why and the text still marked changed, when it fails.
  bool WriteText(const std::string& full, const std::string& backup);
  void ResetState();
  void SetTitle();
  // Empty and untitled, without asking.
  void Clear();
  void ReadSettings();
  void RefreshRecentMenu();
  void AddRecent();
  void FitTextBoxes();
  // Both text boxes in this encoding (a new file's or one loaded), what
  // was said of substitutions forgotten; the status line says it.
  void SetTextEncoding(platform::TextEncoding encoding);
  void ShowStatus();
  // A text put into the box in use by the program, not typed: the changed
  // flag is set only when `changed` says so.
  void PutText(const std::string& text, bool changed);
  void OfferRecovery(const std::string& path);
  void FocusText();
  // True (with a beep) while Change waits for its key: the other commands
  // wait until it ends.
  bool Busy();
  // Puts the text in place of the selection, unless the box would then
  // hold more than it may (the user is told; false).
  bool InsertAtSelection(const std::string& text);
  // Change's wait for Y, N or Esc typed into the text box: 'Y', 'N' or 27.
  int WaitForKey();
  void Search();
  void ChangeAll(const std::string& find, const std::string& change);
  void ChangeWithVerify(const std::string& find, const std::string& change);
  void ChangeEnded(int count);
  bool Untitled() const;
  std::string RecoveryPath() const;

  common::Session& session_;
  std::string name_ = "Untitled";
  std::string directory_;
  std::string active_file_;
  bool changed_ = false;
  std::string search_text_;
  int found_position_ = 0;
  bool word_wrap_ = false;
  bool instructions_shown_ = false;
  std::vector<RecentFile> recent_;
  bool loading_ = false;   // the program, not the user, changes the text
  bool waiting_ = false;   // Change waits for a key
  int typed_key_ = 0;      // the key it got
  bool prepared_ = false;  // the common windows could be prepared
  std::string recovered_;  // the file whose kept text the editor holds
  platform::TextEncoding encoding_ = platform::TextEncoding::CodePage;
  common::Substitutions substitutions_;  // what a code-page text could not keep, this file
};

NotePadForm& NotePad(common::Session& session);

// The main window's Editor command (also Ctrl+E in the number display):
// shows the editor beside the main window, maximized.
void ShowEditor(common::Session& session);

// Start-up: the page format of "FonEdit.ini" into effect, so that every
// print of the program uses it from the start.
void ReadSettingsAtStartUp(common::Session& session);

}  // namespace editor
