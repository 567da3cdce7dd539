// The editor's Search menu: Find, Find Next and Change.
#include <string>

#include "common/msgbox.h"
#include "common/routines.h"
#include "editor/editrules.h"
#include "editor/notepad.h"
#include "platform/text.h"
#include "print/cmndlg.h"

namespace editor {

namespace {

const std::string kTitle = "Editor";

void NoText() { common::ShowMessage("There is no text in the Editor", common::kMsgOk, kTitle); }

void NotFound() {
  forms::Runtime::Get().Beep();
  common::ShowMessage("Match not found", common::kMsgOk, kTitle);
}

// Clears the waiting flag however the wait ends (the program may end in it).
struct Waiting {
  bool& flag;
  explicit Waiting(bool& f) : flag(f) { flag = true; }
  ~Waiting() { flag = false; }
};

}  // namespace

void NotePadForm::Find() {
  if (Busy()) return;
  forms::Control& box = TextBox();
  if (box.SelLength() > 0) search_text_ = box.SelText();
  if (box.Text().empty()) {
    NoText();
    FocusText();
    return;
  }
  const print::SearchChoice choice = print::ShowFind(session_, search_text_, 0, 7, encoding_);
  if (choice.cancelled || !Loaded()) {
    FocusText();
    return;
  }
  search_text_ = choice.find_text;
  common::ResetIdle();
  Search();
}

void NotePadForm::FindNext() {
  if (Busy()) return;
  if (search_text_.empty()) {
    Find();
    return;
  }
  if (TextBox().Text().empty()) {
    NoText();
    FocusText();
    return;
  }
  Search();
}

// Positions below are bytes of the text (in a UTF-8 text a match found
// for whole characters starts and ends with whole ones); the found
// position counts characters, as the box's positions do.
void NotePadForm::Search() {
  forms::Control& box = TextBox();
  const std::string text = box.Text();
  const std::size_t after = static_cast<std::size_t>(box.SelByteStart() + box.SelByteLength());
  std::size_t at = FindNoCase(text, search_text_, after);
  // Once more from the top, unless the search started there.
  if (at == std::string::npos && (box.SelByteStart() != 0 || box.SelByteLength() != 0))
    at = FindNoCase(text, search_text_, 0);
  if (at == std::string::npos) {
    NotFound();
  } else {
    box.SelectBytes(static_cast<int>(at), static_cast<int>(search_text_.size()));
    found_position_ = box.SelStart() + 1;
  }
  FocusText();
}

void NotePadForm::Change() {
  if (Busy()) return;
  forms::Control& box = TextBox();
  std::string find = box.SelText();
  std::string change;
  if (box.Text().empty()) {
    NoText();
    FocusText();
    return;
  }
  print::SearchChoice choice;
  for (;;) {
    choice = print::ShowChange(session_, find, change, 0, print::kHideMatchCase | print::kHideWholeWord,
                               encoding_);
    if (choice.cancelled || !Loaded()) {
      FocusText();
      return;
    }
    find = choice.find_text;
    change = choice.change_text;
    if (!find.empty()) break;
    common::ShowMessage("No 'Find Text' entered", common::kMsgOk, kTitle);
  }
  FocusText();
  const bool all = (choice.flags & print::kSearchChangeAll) != 0;
  if (!all && !instructions_shown_) {
    instructions_shown_ = true;
    const std::string& CR = platform::CR;
    common::ShowMessage(
        "During change operation enter:" + CR + CR + "<Y> for yes" + CR + "<N> for no" + CR + "<Esc> to quit",
        common::kMsgOk, kTitle);
    FocusText();
  }
  if (all)
    ChangeAll(find, change);
  else
    ChangeWithVerify(find, change);
}

// Every match after the selection at once, in one pass over the text; the
// search goes on after each inserted text.
void NotePadForm::ChangeAll(const std::string& find, const std::string& change) {
  forms::Control& box = TextBox();
  const std::string text = box.Text();
  std::size_t from = static_cast<std::size_t>(box.SelByteStart() + box.SelByteLength());
  std::string result = text.substr(0, from);
  int count = 0;
  bool too_long = false;
  std::size_t caret = static_cast<std::size_t>(box.SelByteStart());
  for (std::size_t at; (at = FindNoCase(text, find, from)) != std::string::npos;) {
    // What the whole text would be with this change too.
    const std::size_t length = result.size() + (at - from) + change.size() + (text.size() - at - find.size());
    if (length > kTextLimit) {
      too_long = true;
      break;
    }
    result.append(text, from, at - from);
    result += change;
    caret = result.size();
    from = at + find.size();
    ++count;
  }
  if (count > 0) {
    result.append(text, from, std::string::npos);
    box.SetText(result);
  }
  box.SelectBytes(static_cast<int>(caret), 0);
  if (too_long)
    common::ShowMessage("Can't change text." + platform::CR + platform::CR + "File is greater than 32K",
                        common::kMsgOk, kTitle);
  if (!too_long || count > 0) ChangeEnded(count);
  FocusText();
}

// Match by match: Y changes it, N leaves it, Esc ends at once.
void NotePadForm::ChangeWithVerify(const std::string& find, const std::string& change) {
  forms::Control& box = TextBox();
  std::size_t from = static_cast<std::size_t>(box.SelByteStart() + box.SelByteLength());
  int count = 0;
  bool too_long = false;
  for (;;) {
    const std::string text = box.Text();
    const std::size_t at = FindNoCase(text, find, from);
    if (at == std::string::npos) break;
    box.SelectBytes(static_cast<int>(at), static_cast<int>(find.size()));
    forms::Runtime::Get().Beep();
    const int key = WaitForKey();
    if (!Loaded()) return;
    if (key == forms::kKeyEscape) {
      // The caret stays at the match; nothing is said.
      box.SelectBytes(static_cast<int>(at), static_cast<int>(find.size()));
      FocusText();
      return;
    }
    if (key == 'N') {
      from = at + find.size();
      continue;
    }
    if (text.size() - find.size() + change.size() > kTextLimit) {
      too_long = true;
      common::ShowMessage("Can't change text." + platform::CR + platform::CR + "File is greater than 32K",
                          common::kMsgOk, kTitle);
      break;
    }
    // The match itself, wherever a click may have put the caret meanwhile.
    box.SelectBytes(static_cast<int>(at), static_cast<int>(find.size()));
    box.SetSelText(change);
    ++count;
    from = at + change.size();
  }
  if (!too_long || count > 0) ChangeEnded(count);
  FocusText();
}

void NotePadForm::ChangeEnded(int count) {
  forms::Control& box = TextBox();
  box.SelectBytes(box.SelByteStart(), 0);
  if (count == 0)
    NotFound();
  else
    common::ShowMessage(platform::NumberText(count) + " changes made", common::kMsgOk, kTitle);
}

int NotePadForm::WaitForKey() {
  forms::Runtime& rt = forms::Runtime::Get();
  Waiting waiting(waiting_);
  typed_key_ = 0;
  // The rest of the program goes on meanwhile: timers, other windows.
  while (typed_key_ == 0 && Loaded()) rt.RunOnce();
  return typed_key_;
}

}  // namespace editor
