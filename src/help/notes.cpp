// The notes pad `Notes`.
#include "help/notes.h"

#include <array>
#include <cstdio>

#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/recovery.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "common/textstatus.h"
#include "help/help.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace help {

namespace {

const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool Digits(const std::string& s, std::size_t pos, std::size_t count, int low, int high) {
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return value >= low && value <= high;
}

bool OneOf(const std::string& s, std::size_t pos, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (s.compare(pos, 3, names[i]) == 0) return true;
  return false;
}

}  // namespace

std::string NoteStamp(const platform::DateTime& t) {
  const int weekday = platform::WeekDay(t.year, t.month, t.day);
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s %s %02d %04d  %02d:%02d:%02d %s", kDays[weekday % 7],
                kMonths[(t.month + 11) % 12], t.day % 100, t.year % 10000, hour12, t.minute % 100,
                t.second % 100, t.hour < 12 ? "AM" : "PM");
  return buffer;
}

bool IsNoteStamp(const std::string& s) {
  return s.size() == 28 && OneOf(s, 0, kDays, 7) && s[3] == ' ' && OneOf(s, 4, kMonths, 12) && s[7] == ' ' &&
         Digits(s, 8, 2, 1, 31) && s[10] == ' ' && Digits(s, 11, 4, 0, 9999) && s.compare(15, 2, "  ") == 0 &&
         Digits(s, 17, 2, 1, 12) && s[19] == ':' && Digits(s, 20, 2, 0, 59) && s[22] == ':' &&
         Digits(s, 23, 2, 0, 59) && s[25] == ' ' &&
         (s.compare(26, 2, "AM") == 0 || s.compare(26, 2, "PM") == 0);
}

std::optional<std::string> NotesTextAtOpening(const std::vector<std::string>& file_lines,
                                              const std::string& stamp) {
  std::string text;
  for (const std::string& line : file_lines) text += line + platform::CRLF;
  // A separating empty line under the old notes; a file of at most two very
  // short lines counts as empty.
  if (text.size() > 4) {
    text += platform::CRLF;
  } else {
    text.clear();
  }
  // The stamp of an earlier opening that nothing was written under: the
  // stamp on a line of its own, its line end, the one added by Save and the
  // separating line.
  const std::string three = platform::CRLF + platform::CRLF + platform::CRLF;
  const std::size_t n = text.size();
  if (n >= 34 && text.compare(n - 6, 6, three) == 0 && IsNoteStamp(text.substr(n - 34, 28)) &&
      (n == 34 || text[n - 35] == '\n')) {
    text.erase(n - 34);
  }
  if (text.size() + stamp.size() + 2 <= kNotesLimit) return text + stamp + platform::CRLF;
  // No room for the stamp: the notes as they were saved (Save adds one line
  // end to the text, which this leaves off again).
  std::string notes;
  for (std::size_t i = 0; i < file_lines.size(); ++i) {
    if (i > 0) notes += platform::CRLF;
    notes += file_lines[i];
  }
  if (notes.size() > kNotesLimit) return std::nullopt;
  return notes;
}

NotesForm::NotesForm(common::Session& session) : forms::Form("Notes"), session_(session) {}

void NotesForm::Build() {
  SetCaption("Notes");
  Move(0, 0, 62, 18);

  forms::Control& text = Add(forms::Kind::TextBox, "Text1", 0, 0, 60, 14);
  text.SetMultiLine(true);
  text_ = &text;
  const char* const designs[4][2] = {
      {"ClearBut", "&Clear"}, {"SaveBut", "&Save"}, {"ExitBut", "E&xit"}, {"HelpBut", "&Help"}};
  std::array<forms::Control*, 4> buttons{};
  for (int i = 0; i < 4; ++i) {
    buttons[i] = &Add(forms::Kind::CommandButton, designs[i][0], 3 + 15 * i, 15, 10, 1, designs[i][1]);
  }
  forms::Control& clear = *buttons[0];
  forms::Control& save = *buttons[1];
  forms::Control& exit = *buttons[2];
  forms::Control& help = *buttons[3];
  // Between the text and the buttons: what became of characters typed into
  // code-page notes that the code page lacks.
  status_ = &common::AddStatusLine(*this, "txtStatus", 0, 14, 60);
  OnSubstitute = [this](forms::Control&, const std::vector<platform::Substitution>& substitutions) {
    if (substitutions_.Add(substitutions)) status_->SetText(substitutions_.Notice());
  };

  OnLoad = [this, buttons] {
    common::ResetIdle();
    loading_ = false;
    changed_ = false;
    failed_ = false;
    substitutions_.Clear();
    // Beside the main window, kept on the screen.
    forms::Runtime& rt = forms::Runtime::Get();
    const forms::Form& main = session_.Main().Window();
    int left = main.Left() - 11;
    int top = main.Top();
    if (left < 0) left = 0;
    if (left + Width() > rt.ScreenWidth()) left = rt.ScreenWidth() - Width();
    if (top + Height() > rt.ScreenHeight()) top = rt.ScreenHeight() - Height();
    SetLeft(left);
    SetTop(top);
    common::ApplyScheme(*this);
    for (forms::Control* b : buttons) b->SetBackColor(common::SchemeBack());

    const auto stay_closed = [this](const std::string& why) {
      failed_ = true;
      common::ShowMessage(
          why + platform::CR + platform::CR + "The notes pad stays closed, so that the notes are not lost.",
          common::kMsgOk, "Notes");
    };
    const std::string too_long = "The notes in " + kNotesFile + " are longer than the notes pad holds (" +
                                 std::to_string(kNotesLimit) + " characters).";
    std::vector<std::string> lines;
    // Notes are kept in the encoding of their file; new ones in the
    // locale's.
    platform::TextEncoding encoding = platform::NewFileEncoding();
    if (platform::FileExists(kNotesFile) > 0) {
      // Read with a cap, so that a notes file that is a device, a FIFO or
      // far too long cannot hold the program. Save adds a line end: the
      // file of a full pad is two bytes longer than the pad.
      std::string bytes;
      try {
        bytes = platform::ReadFileCapped(kNotesFile, kNotesLimit + 2);
      } catch (const platform::FileError& e) {
        stay_closed(e.what());
        return;
      }
      if (bytes.size() > kNotesLimit + 2) {
        stay_closed(too_long);
        return;
      }
      lines = platform::SplitLines(bytes);
      encoding = platform::EncodingOfFile(bytes, encoding);
    }
    const std::optional<std::string> opening =
        NotesTextAtOpening(lines, NoteStamp(platform::GetClock().Now()));
    if (!opening) {
      stay_closed(too_long);
      return;
    }
    forms::Control& t = *text_;
    loading_ = true;
    t.SetEncoding(encoding);
    t.SetText(*opening);
    t.SetSelStart(static_cast<int>(opening->size()));
    loading_ = false;
    changed_ = false;
    // Notes kept when a signal ended the program before they were saved.
    if (const std::optional<std::string> kept = common::OfferRecovery(kNotesFile, "Notes", kNotesLimit)) {
      // In the encoding the pad held it in.
      t.SetEncoding(platform::EncodingOfFile(*kept, encoding));
      t.SetText(*kept);
      t.SetSelStart(static_cast<int>(kept->size()));
      changed_ = true;
    }
  };

  text.OnChange = [this] {
    common::ResetIdle();
    if (!loading_) changed_ = true;
  };

  clear.OnClick = [this] {
    common::ResetIdle();
    forms::Control& t = *text_;
    const std::string fresh = NoteStamp(platform::GetClock().Now()) + platform::CRLF;
    t.SetText(fresh);
    t.SetSelStart(static_cast<int>(fresh.size()));
    changed_ = true;
    t.SetFocus();
  };
  save.OnClick = [this] {
    common::ResetIdle();
    Save();
    if (Loaded()) text_->SetFocus();
  };
  exit.OnClick = [this] {
    common::ResetIdle();
    Unload();
  };
  help.OnClick = [this] {
    common::ResetIdle();
    ShowHelp(session_, "NOTES", 1);
    if (Loaded()) text_->SetFocus();
  };

  OnUnload = [this](int& cancel) {
    if (failed_) return;
    if (changed_) {
      const int answer = common::ShowMessage("Text has changed, save it first?", common::kMsgNoYes, "Notes");
      // Esc keeps the pad open rather than throwing the changes away.
      if (answer == common::kAnswerCancel || (answer == common::kAnswerYes && !Save())) {
        cancel = 1;
        return;
      }
      // No: the changes are given up, kept ones too.
      if (answer == common::kAnswerNo) common::RemoveRecoveryFile(kNotesFile);
    }
    loading_ = true;
    text_->SetText("");
    loading_ = false;
    changed_ = false;
  };
}

bool NotesForm::Save() {
  const std::string text = text_->Text();
  try {
    platform::ReplaceFile(kNotesFile, text + platform::CRLF);
  } catch (const platform::FileError& e) {
    common::ShowMessage(std::string("The notes could not be saved.") + platform::CR + platform::CR +
                            e.what() + platform::CR + platform::CR + "They are still in the notes pad.",
                        common::kMsgOk, "Notes");
    return false;
  }
  changed_ = false;
  common::RemoveRecoveryFile(kNotesFile);
  return true;
}

void NotesForm::KeepUnsavedText() {
  if (!Loaded() || failed_ || !changed_) return;
  if (!common::WriteRecoveryFile(kNotesFile, text_->Text() + platform::CRLF))
    session_.lifecycle.NoteLost("The notes not saved could not be kept in " +
                                common::RecoveryFileName(kNotesFile) + ".");
}

NotesForm& Notes(common::Session& session) { return session.Get<NotesForm>(); }

void ShowNotes(common::Session& session) {
  NotesForm& form = Notes(session);
  if (!form.Loaded()) {
    form.Load();
    if (form.failed_) {
      form.Unload();
      return;
    }
  }
  form.Show();
  if (form.Loaded()) form.text_->SetFocus();
}

}  // namespace help
