// The text editor `frmSDINotePad`: its window, the File and Edit menus,
// files, backups and the settings file.
#include "editor/notepad.h"

#include <algorithm>
#include <exception>

#include "common/msgbox.h"
#include "common/recovery.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "common/textstatus.h"
#include "editor/editrules.h"
#include "help/help.h"
#include "platform/backup.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/utf8.h"
#include "print/cmndlg.h"
#include "print/printtext.h"

namespace editor {

namespace {

using forms::Kind;

const std::string kTitle = "Editor";
// Serves as a marker too: Untitled() compares the name with it, and the recovery file of a text
// without a file is kept under it.
const std::string kUntitled = "Untitled";
const std::string kTooLong = "File is greater than 32K";

std::string Trimmed(const std::string& text) { return platform::RTrim(text); }

// A directory counts as well, so SaveAs also asks when the chosen name belongs to one.
bool PathExists(const std::string& path) {
  return platform::FileLength(path).has_value() || platform::IsDirectory(path);
}

}  // namespace

NotePadForm::NotePadForm(common::Session& session) : forms::Form("frmSDINotePad"), session_(session) {}

// Puts the controls, menus and handlers in place. The editing state is set in OnLoad instead,
// because the members of the form outlive an unload and would carry old values into the next load.
void NotePadForm::Build() {
  SetCaption("Notepad");
  SetBorderStyle(forms::kBorderSizable);
  Move(0, 0, 80, 24);

  for (int i = 0; i < 2; ++i) {
    // One of the two boxes holds the text at a time. TextBox() picks it by word_wrap_, and
    // SwitchWordWrap moves the text across.
    forms::Control& box = AddAt(Kind::TextBox, "txtEdit", i, 0, 0, 78, 20);
    box.SetMultiLine(true);
    // Element 0 scrolls sideways; element 1 wraps its lines at the edge.
    box.SetWordWrap(i == 1);
    box.SetVisible(i == 0);
    box.OnChange = [this] {
      // Text put in by the program is no edit. Without this test, loading a file would mark it as
      // changed and the user would be asked to save it.
      if (loading_) return;
      common::ResetIdle();
      changed_ = true;
    };
    box.OnGotFocus = [this] { FitTextBoxes(); };
    // While Change waits, keys are caught and never reach the text.
    box.OnKeyDown = [this](int& key, int shift) {
      if (!waiting_) {
        // Shift+Ins pastes as Paste does: the whole clipboard, or nothing
        // and the 32K message, never the part that fits.
        if (key == forms::kKeyInsert && (shift & forms::kShift) && !(shift & (forms::kCtrl | forms::kAlt))) {
          // Clearing the key keeps the text box from pasting a second time by itself.
          key = 0;
          Paste();
        }
        return;
      }
      // The answer is left in typed_key_ for the waiting Change. Escape is taken here and again in
      // OnKeyPress, so it counts whichever of the two delivers it.
      if (key == forms::kKeyEscape) {
        typed_key_ = forms::kKeyEscape;
        key = 0;
      } else if ((key >= forms::kKeyPageUp && key <= forms::kKeyDelete) ||
                 (key >= forms::kKeyF1 && key <= forms::kKeyF12)) {
        forms::Runtime::Get().Beep();
        key = 0;
      }
    };
    box.OnKeyPress = [this](int& ascii) {
      if (!waiting_) {
        if (ascii == 22) {  // Ctrl+V typed into the text: Paste
          ascii = 0;
          Paste();
        }
        return;
      }
      if (ascii == 'Y' || ascii == 'y')
        typed_key_ = 'Y';
      else if (ascii == 'N' || ascii == 'n')
        typed_key_ = 'N';
      else if (ascii == forms::kKeyEscape)
        typed_key_ = forms::kKeyEscape;
      else
        forms::Runtime::Get().Beep();
      // Cleared for an accepted answer as well as a refused key, so that a "Y" or "N" is not typed
      // into the text.
      ascii = 0;
    };
    box.OnMouseDown = [this](int, int, int, int) {
      if (waiting_) forms::Runtime::Get().Beep();
    };
  }
  // Under the text: the encoding of the file, and what became of the
  // characters a code-page file could not keep.
  common::AddStatusLine(*this, "txtStatus", 0, 20, 78);
  OnSubstitute = [this](forms::Control&, const std::vector<platform::Substitution>& substitutions) {
    if (substitutions_.Add(substitutions)) ShowStatus();
  };

  forms::MenuItem& file = Menu().Add("mnuFile", "&File");
  // The screen may have changed its width since the captions were made.
  file.OnClick = [this] { RefreshRecentMenu(); };
  file.Add("mnuFileNew", "&New").OnClick = [this] { New(); };
  file.Add("mnuFileOpen", "&Open...").OnClick = [this] { Open(); };
  file.Add("mnuFileSep1", "-");
  file.Add("mnuFileSave", "&Save\tCtrl+S").OnClick = [this] {
    if (Busy()) return;
    Save();
    FocusText();
  };
  file.Add("mnuFileSaveAs", "Save &As...").OnClick = [this] {
    if (Busy()) return;
    SaveAs();
    FocusText();
  };
  file.Add("mnuFileSep2", "-");
  file.Add("mnuFilePrint", "&Print...").OnClick = [this] { Print(); };
  file.Add("mnuFileSep3", "-");
  // Leaves through Unload, so that OnUnload can ask about unsaved text and refuse.
  file.Add("mnuFileExit", "E&xit").OnClick = [this] {
    common::ResetIdle();
    Unload();
  };
  file.Add("mnuFileSep4", "-").SetVisible(false);
  for (int n = 1; n <= static_cast<int>(kRecentFiles); ++n) {
    // The menu elements count from 1 while recent_ counts from 0: element n stands for recent_[n -
    // 1]. The caption is a placeholder until RefreshRecentMenu sets the real one.
    forms::MenuItem& item = file.Add("mnuFileOpenList", "&" + std::to_string(n), n);
    item.SetVisible(false);
    item.OnClick = [this, n] { OpenRecent(n); };
  }

  forms::MenuItem& edit = Menu().Add("mnuEdit", "&Edit");
  edit.OnClick = [this] { RefreshEditMenu(); };
  edit.Add("mnuEditCut", "Cu&t\tCtrl+X").OnClick = [this] { Cut(); };
  edit.Add("mnuEditCopy", "&Copy\tCtrl+C").OnClick = [this] { Copy(); };
  edit.Add("mnuEditPaste", "&Paste\tCtrl+V").OnClick = [this] { Paste(); };
  edit.Add("mnuEditDelete", "D&elete").OnClick = [this] { Delete(); };
  edit.Add("mnuEditSep1", "-");
  edit.Add("mnuEditSelectAll", "Select &All").OnClick = [this] { SelectAll(); };
  edit.Add("mnuEditTimeDate", "Time/&Date\tF5").OnClick = [this] { TimeDate(); };
  edit.Add("mnuEditSep2", "-");
  edit.Add("mnuEditWordWrap", "&Word Wrap").OnClick = [this] { SwitchWordWrap(); };

  forms::MenuItem& search = Menu().Add("mnuSearch", "&Search");
  search.Add("mnuSearchFind", "&Find...").OnClick = [this] { Find(); };
  search.Add("mnuSearchNext", "Find &Next\tF3").OnClick = [this] { FindNext(); };
  search.Add("mnuChange", "&Change...").OnClick = [this] { Change(); };

  Menu().Add("MenuSpeller", "Spe&ll").OnClick = [this] { Spell(); };
  Menu().Add("mnuHelp", "&Help").OnClick = [this] {
    common::ResetIdle();
    help::ShowHelp(session_, "Editor", 3);
    FocusText();
  };

  OnLoad = [this] {
    common::ApplyScheme(*this);
    word_wrap_ = false;
    (*this)("txtEdit", 0).SetVisible(true);
    (*this)("txtEdit", 1).SetVisible(false);
    MenuNamed("mnuEditWordWrap").SetChecked(false);
    // Must come before ReadSettings, which fills the recent files and the directory that this
    // empties.
    ResetState();
    SetTextEncoding(platform::NewFileEncoding());
    // A failure is just remembered here; ShowEditor asks for it after the load and unloads the
    // form.
    prepared_ = print::PrepareCommonDialog(session_);
    common::ResetIdle();
    ReadSettings();
    SetWindowState(forms::kMaximized);
  };

  OnResize = [this] { FitTextBoxes(); };

  OnUnload = [this](int& cancel) {
    // A Change waiting for its key ends first; a text that was not saved
    // is asked about.
    if (waiting_ || !AskSaveChanges()) {
      if (waiting_) forms::Runtime::Get().Beep();
      // Keeps the form loaded with its text. This is reached while Change waits, after Cancel, and
      // after a save that did not succeed.
      cancel = 1;
      return;
    }
    if (!recent_.empty()) {
      try {
        WriteEditorSettings(recent_, print::GetPageFormat(session_));
      } catch (const platform::FileError& e) {
        // The editor closes all the same; what is lost is told.
        common::ShowMessage(
            "The recent files and the page format could not be saved." + platform::CR + e.what(),
            common::kMsgOk, kTitle);
      }
    }
    // Emptying the boxes must not count as an edit, so the Change handler is held off while it
    // happens.
    loading_ = true;
    for (int i = 0; i < 2; ++i)
      if (forms::Control* box = Find("txtEdit", i)) box->SetText("");
    loading_ = false;
    changed_ = false;
  };
}

forms::Control& NotePadForm::TextBox() { return (*this)("txtEdit", word_wrap_ ? 1 : 0); }

void NotePadForm::ResetState() {
  name_ = kUntitled;
  directory_.clear();
  active_file_.clear();
  search_text_.clear();
  found_position_ = 0;
  recent_.clear();
  changed_ = false;
  instructions_shown_ = false;
  waiting_ = false;
  typed_key_ = 0;
  recovered_.clear();
  SetTitle();
}

void NotePadForm::SetTitle() { SetCaption("Editor: " + name_); }

// The name alone can decide: ReadSettings sets a directory for a text that has no file yet, and
// such a text must still go through SaveAs.
bool NotePadForm::Untitled() const { return name_ == kUntitled || directory_.empty(); }

void NotePadForm::ReadSettings() {
  const EditorSettings settings = ReadEditorSettings();
  recent_ = settings.recent;
  print::SetPageFormat(session_, settings.format);
  RefreshRecentMenu();
  name_ = kUntitled;
  // Gives SaveAs the directory of the newest recent file to start from, while the name keeps the
  // text untitled.
  directory_ = recent_.empty() ? std::string() : recent_.front().directory;
  SetTitle();
}

void NotePadForm::RefreshRecentMenu() {
  // The captions fit the File menu on the screen as it is now, beside its
  // frame and its shortcuts.
  MenuNamed("mnuFileSep4").SetVisible(!recent_.empty());
  // Held to at least 1 because a negative room would become a huge size, and RecentCaption reads 0
  // as no limit; either way long paths would go uncut.
  const std::size_t room =
      static_cast<std::size_t>(std::max(1, forms::Runtime::Get().MenuLabelRoom(MenuNamed("mnuFile"))));
  for (std::size_t n = 1; n <= kRecentFiles; ++n) {
    forms::MenuItem& item = MenuNamed("mnuFileOpenList", static_cast<int>(n));
    item.SetVisible(n <= recent_.size());
    if (n <= recent_.size()) item.SetCaption(RecentCaption(static_cast<int>(n), recent_[n - 1], room));
  }
}

void NotePadForm::AddRecent() {
  AddRecentFile(recent_, RecentFile{Trimmed(name_), directory_});
  RefreshRecentMenu();
}

void NotePadForm::FitTextBoxes() {
  // The last row is kept free for the status line.
  const int width = ClientWidth(), height = ClientHeight() - 1;
  if (width <= 0 || height <= 0) return;
  for (int i = 0; i < 2; ++i) {
    forms::Control* box = Find("txtEdit", i);
    // This runs on every focus change and resize, so a box already in place is left alone.
    if (box && (box->Width() != width || box->Height() != height || box->Left() != 0 || box->Top() != 0))
      box->Move(0, 0, width, height);
  }
  forms::Control* status = Find("txtStatus");
  if (status && (status->Width() != width || status->Top() != height)) status->Move(0, height, width, 1);
}

// Both boxes get the encoding, so switching word wrap later does not change how the text is read.
// The notice about replaced characters belonged to the earlier text and starts over.
void NotePadForm::SetTextEncoding(platform::TextEncoding encoding) {
  encoding_ = encoding;
  substitutions_.Clear();
  loading_ = true;
  for (int i = 0; i < 2; ++i)
    if (forms::Control* box = Find("txtEdit", i)) box->SetEncoding(encoding);
  loading_ = false;
  ShowStatus();
}

void NotePadForm::ShowStatus() {
  forms::Control* status = Find("txtStatus");
  if (status == nullptr) return;
  const std::string notice = substitutions_.Notice();
  status->SetText(std::string(platform::EncodingName(encoding_)) + (notice.empty() ? "" : "  " + notice));
}

// Since loading_ holds off the Change handler, the caller states whether the text counts as
// changed: false for a file just read, true for a recovered text that is not yet in its file.
void NotePadForm::PutText(const std::string& text, bool changed) {
  forms::Control& box = TextBox();
  loading_ = true;
  box.SetText(text);
  box.SetSelStart(0);
  loading_ = false;
  changed_ = changed;
}

void NotePadForm::FocusText() {
  // A dialog run by the action before may have ended with the editor unloaded or hidden; then
  // there is nothing to focus.
  if (!Loaded() || !Visible()) return;
  forms::Control& box = TextBox();
  if (box.CanFocus()) box.SetFocus();
}

// Menu actions ask this first. True means that Change is waiting for its key and the action must
// do nothing; the beep has told the user.
bool NotePadForm::Busy() {
  common::ResetIdle();
  if (!waiting_) return false;
  forms::Runtime::Get().Beep();
  return true;
}

// Drops the text without asking, so callers settle unsaved changes through AskSaveChanges first.
// The box is emptied before the encoding changes, so no old text is left to be read in the new
// one. The recent files stay.
void NotePadForm::Clear() {
  name_ = kUntitled;
  directory_.clear();
  SetTitle();
  PutText(std::string(), false);
  // A new text is written as the user's locale has it.
  SetTextEncoding(platform::NewFileEncoding());
  found_position_ = 0;
  search_text_.clear();
  active_file_.clear();
  recovered_.clear();
}

// ---- files ----

bool NotePadForm::AskSaveChanges() {
  // True lets the caller replace or close the text; false means it must stop, with the text still
  // in place.
  if (!changed_) return true;
  const int answer =
      common::ShowMessage("Save changes to " + Trimmed(name_) + "?", common::kMsgNoYesCancel, kTitle);
  if (answer == common::kAnswerCancel) return false;
  if (answer == common::kAnswerYes) {
    // A save that failed or was cancelled keeps the text: the action waits.
    if (!Save()) return false;
    // A save gives the text a name and a directory; if it is still untitled, the caller's action
    // is held back.
    return !Untitled();
  }
  // No: the changes, and a kept text the editor was holding, are given up.
  if (!recovered_.empty()) common::RemoveRecoveryFile(recovered_);
  recovered_.clear();
  // changed_ is still set after the answer No. The caller goes on to replace the text, and that
  // resets it.
  return true;
}

void NotePadForm::New() {
  if (Busy()) return;
  if (AskSaveChanges()) Clear();
  FocusText();
}

// Call this only after AskSaveChanges: the old text is gone before the file is read. On failure
// the box stays empty and the caller has to clear the name it has already set.
bool NotePadForm::LoadFile(const std::string& path) {
  PutText(std::string(), false);
  std::string bytes, problem;
  try {
    // Destroyed at the end of the try block, before the message box below can open.
    const common::BusyPointer busy;
    bytes = platform::ReadFileCapped(path, kTextLimit);
    // A file over the limit is refused whole, because editing a part of it and saving would lose
    // the rest. Exactly 32767 bytes still pass.
    if (bytes.size() > kTextLimit) problem = kTooLong;
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (!problem.empty()) {
    common::ShowMessage("Can't open specified file." + platform::CR + platform::CR + problem, common::kMsgOk,
                        kTitle);
    return false;
  }
  // The file is edited and saved in the encoding it has.
  SetTextEncoding(platform::EncodingOfFile(bytes));
  PutText(bytes, false);
  active_file_ = path;
  return true;
}

void NotePadForm::OfferRecovery(const std::string& path) {
  if (const std::optional<std::string> kept = common::OfferRecovery(path, kTitle, kTextLimit)) {
    // Kept as the text box held it: in the encoding the text had then.
    SetTextEncoding(platform::EncodingOfFile(*kept, encoding_));
    // Marked as changed because the kept text differs from what is on disk until the user saves
    // it.
    PutText(*kept, true);
    // Remembered so that the recovery file is removed later, by WriteText after a save or by
    // AskSaveChanges when the changes are given up.
    recovered_ = path;
  }
}

void NotePadForm::OfferKeptUntitledText() {
  // The kept text would replace what is in the box, so it is offered only while the editor holds
  // an unchanged text without a file.
  if (!Loaded() || changed_ || !Untitled()) return;
  OfferRecovery(kUntitled);
}

void NotePadForm::Open() {
  if (Busy()) return;
  const print::FileChoice choice = print::ShowOpen(session_, "", "", "*.txt", "");
  // The editor may have been unloaded while the dialog was open; its members must not be used for
  // a file then.
  if (choice.cancelled || !Loaded()) {
    FocusText();
    return;
  }
  if (!AskSaveChanges()) {
    FocusText();
    return;
  }
  // The name may change only from here on: AskSaveChanges shows the old name and saves under it.
  name_ = choice.file_name;
  directory_ = choice.directory;
  const std::string path = JoinPath(directory_, Trimmed(name_));
  if (LoadFile(path)) {
    SetTitle();
    AddRecent();
    found_position_ = 0;
    search_text_.clear();
    changed_ = false;
    recovered_.clear();
    // Comes last because accepting the kept text sets changed_ and recovered_, which the lines
    // above reset.
    OfferRecovery(path);
  } else {
    changed_ = false;
    // LoadFile has emptied the text but name_ already points to the new file. Without this, a
    // later Save could write the empty text over a file that merely could not be read.
    Clear();
  }
  FocusText();
}

void NotePadForm::OpenRecent(int number) {
  if (Busy()) return;
  if (number < 1 || number > static_cast<int>(recent_.size())) return;
  if (!AskSaveChanges()) {
    FocusText();
    return;
  }
  const RecentFile entry = recent_[number - 1];
  name_ = Trimmed(entry.name);
  directory_ = Trimmed(entry.directory);
  const std::string path = JoinPath(directory_, name_);
  if (LoadFile(path)) {
    // The order of the recent files stays as it is here; Open and SaveAs are what add to the list.
    SetTitle();
    found_position_ = 0;
    search_text_.clear();
    changed_ = false;
    recovered_.clear();
    OfferRecovery(path);
  } else {
    Clear();
  }
  FocusText();
}

// Writes the text to full, keeping the previous content under backup unless that is empty. A
// failure is shown to the user and returns false with changed_ still set, so the text is asked
// about again.
bool NotePadForm::WriteText(const std::string& full, const std::string& backup) {
  try {
    common::BusyPointer busy;
    platform::ReplaceFileKeepingBackup(full, TextBox().Text(), backup);
  } catch (const std::exception& e) {
    common::ShowMessage(std::string(e.what()) + platform::CR + platform::CR + "Can't save current file.",
                        common::kMsgOk, kTitle);
    return false;
  }
  changed_ = false;
  common::RemoveRecoveryFile(full);
  // The recovered text may have come from another name: one kept as "Untitled" and now saved as
  // "LETTER.TXT" has its recovery file under "Untitled", which the line above does not remove.
  if (!recovered_.empty()) common::RemoveRecoveryFile(recovered_);
  recovered_.clear();
  return true;
}

bool NotePadForm::Save() {
  common::ResetIdle();
  if (Untitled()) return SaveAs();
  const std::string name = Trimmed(name_);
  return WriteText(JoinPath(directory_, name), JoinPath(directory_, BackupName(name)));
}

bool NotePadForm::SaveAs() {
  common::ResetIdle();
  const print::FileChoice choice = print::ShowSaveAs(session_, name_, directory_, "*.txt", "");
  if (choice.cancelled || !Loaded()) return false;
  const std::string full = JoinPath(choice.directory, choice.file_name);
  if (PathExists(platform::ResolveName(full))) {
    const int answer =
        common::ShowMessage("File " + full + " exists." + platform::CR + platform::CR + "OK to overwrite?",
                            common::kMsgNoYesDefaultNo, "");
    if (answer != common::kAnswerYes) return false;
  }
  // The file chosen is written whole or not at all: an existing one is
  // replaced only once the new text is on disk (and keeps no backup).
  if (!WriteText(full, "")) return false;
  // The name and directory change only after the write succeeded, so a failed or refused SaveAs
  // leaves the text under its old name.
  name_ = choice.file_name;
  directory_ = choice.directory;
  SetTitle();
  AddRecent();
  active_file_ = full;
  return true;
}

void NotePadForm::Print() {
  if (Busy()) return;
  print::PrintText(session_, name_, TextBox());
}

std::string NotePadForm::RecoveryPath() const {
  // Must give the same path that Open and OpenRecent build, since they pass theirs to
  // OfferRecovery to find the kept text again.
  return Untitled() ? kUntitled : JoinPath(directory_, Trimmed(name_));
}

void NotePadForm::KeepUnsavedText() {
  if (!Loaded() || !changed_) return;
  const forms::Control* box = Find("txtEdit", word_wrap_ ? 1 : 0);
  if (box == nullptr) return;
  const std::string path = RecoveryPath();
  // Beside its file, or where the program works when that cannot be written.
  if (common::WriteRecoveryFile(path, box->Text())) return;
  // A text kept under "Untitled" is offered when the editor is next opened, by
  // OfferKeptUntitledText. An untitled text has just been tried there, so it is not tried twice.
  if (path != kUntitled && common::WriteRecoveryFile(kUntitled, box->Text())) return;
  session_.lifecycle.NoteLost("The editor's changes to " + name_ + " could not be kept in " +
                              common::RecoveryFileName(path) + ".");
}

// ---- editing ----

void NotePadForm::RefreshEditMenu() {
  // Runs as the Edit menu opens, so the items follow the selection and the clipboard of that
  // moment.
  forms::Control& box = TextBox();
  const bool selected = box.SelLength() > 0;
  MenuNamed("mnuEditPaste").SetEnabled(!forms::Runtime::Get().ClipboardText().empty());
  MenuNamed("mnuEditCut").SetEnabled(selected);
  MenuNamed("mnuEditCopy").SetEnabled(selected);
  MenuNamed("mnuEditDelete").SetEnabled(selected);
}

void NotePadForm::Cut() {
  if (Busy()) return;
  forms::Control& box = TextBox();
  if (box.SelLength() > 0) {
    // The clipboard is filled first, because the next line removes the selection it is read from.
    forms::Runtime::Get().SetClipboardText(box.SelText(), encoding_);
    box.SetSelText("");
  }
  FocusText();
}

void NotePadForm::Copy() {
  if (Busy()) return;
  forms::Control& box = TextBox();
  if (box.SelLength() > 0) forms::Runtime::Get().SetClipboardText(box.SelText(), encoding_);
  FocusText();
}

bool NotePadForm::InsertAtSelection(const std::string& text) {
  forms::Control& box = TextBox();
  // The selected bytes are replaced, so they do not count. With 32760 bytes of text and 10 of them
  // selected, 17 new bytes just fit and 18 are refused.
  if (box.Text().size() - static_cast<std::size_t>(box.SelByteLength()) + text.size() > kTextLimit) {
    common::ShowMessage("Can't paste text." + platform::CR + platform::CR + kTooLong, common::kMsgOk, kTitle);
    return false;
  }
  box.SetSelText(text);
  return true;
}

void NotePadForm::Paste() {
  if (Busy()) return;
  std::vector<platform::Substitution> substitutions;
  const std::string clip = forms::Runtime::Get().ClipboardText(encoding_, &substitutions);
  // The replaced characters are noted only once the text is in; a paste refused for its size
  // changes no notice.
  if (!clip.empty() && InsertAtSelection(clip) && substitutions_.Add(substitutions)) ShowStatus();
  FocusText();
}

void NotePadForm::Delete() {
  if (Busy()) return;
  forms::Control& box = TextBox();
  if (box.SelLength() > 0) box.SetSelText("");
  FocusText();
}

void NotePadForm::SelectAll() {
  if (Busy()) return;
  forms::Control& box = TextBox();
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(box.Text().size()));
  FocusText();
}

void NotePadForm::TimeDate() {
  if (Busy()) return;
  // The stamp replaces a selection and obeys the size limit as pasted text does; if it does not
  // fit, the user has already seen the message.
  InsertAtSelection(TimeDateStamp(platform::GetClock().Now()));
  FocusText();
}

void NotePadForm::SwitchWordWrap() {
  if (Busy()) return;
  forms::Control& from = TextBox();
  forms::Control& to = (*this)("txtEdit", word_wrap_ ? 0 : 1);
  // Text and selection are copied out first, since the old box is emptied below.
  const std::string text = from.Text();
  const int start = from.SelStart(), length = from.SelLength();
  // Moving the text to the other box is no change of it.
  loading_ = true;
  to.SetText(text);
  // The selection is set after the text, because its positions refer to the text just put in.
  to.SetSelStart(start);
  to.SetSelLength(length);
  from.SetText("");
  loading_ = false;
  // From here on TextBox() gives the other box; from and to still refer to the boxes they were
  // bound to.
  word_wrap_ = !word_wrap_;
  MenuNamed("mnuEditWordWrap").SetChecked(word_wrap_);
  to.SetVisible(true);
  from.SetVisible(false);
  FitTextBoxes();
  FocusText();
}

// ---- the window ----

NotePadForm& NotePad(common::Session& session) { return session.Get<NotePadForm>(); }

void ShowEditor(common::Session& session) {
  common::ResetIdle();
  NotePadForm& form = NotePad(session);
  // Noted before loading, because a kept text is offered only when the editor is freshly opened,
  // not when its window is merely brought back.
  const bool opening = !form.Loaded();
  if (opening) {
    form.Load();
    // Loading can end with the form not loaded, and then there is no window to show.
    if (!form.Loaded()) return;
    // Without its common windows the editor cannot open or save: it stays
    // closed (the user has been told why).
    if (!form.Prepared()) {
      form.Unload();
      return;
    }
  }
  if (form.GetWindowState() == forms::kMinimized) form.SetWindowState(forms::kMaximized);
  form.Show();
  if (!form.Loaded()) return;
  form.TextBox().SetFocus();
  if (opening) form.OfferKeptUntitledText();
}

void ReadSettingsAtStartUp(common::Session& session) {
  // Takes just the page format, so that it holds before the editor is first opened; the form reads
  // the recent files itself when it loads.
  print::SetPageFormat(session, ReadEditorSettings().format);
  // The common windows stay loaded from now on, so that the file page
  // keeps its directory and the Print page its choices for the whole run.
  print::PrepareCommonDialog(session);
}

}  // namespace editor
