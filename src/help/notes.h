#pragma once
// The notes pad `Notes`: one page of free text kept in "DialNote.txt",
// with a date stamp added at every opening.
#include <optional>
#include <string>
#include <vector>

#include "common/textstatus.h"
#include "forms/forms.h"
#include "platform/clock.h"

namespace common {
class Session;
}

namespace help {

inline const std::string kNotesFile = "DialNote.txt";

// The stamp of a moment: "ddd mmm dd yyyy  hh:mm:ss AM/PM", 28 characters.
std::string NoteStamp(const platform::DateTime& t);
// Whether 28 characters have the layout of a stamp.
bool IsNoteStamp(const std::string& text);

// Most characters the pad holds (those of its text box).
inline constexpr std::size_t kNotesLimit = 32767;

// The text the pad opens with: the lines of the notes file (none when it
// is missing), an empty separating line, the stale stamp of an opening
// that nothing was written under taken away, and the new stamp line.
// When that would not fit the pad, the notes alone without a new stamp
// (a file the pad saved always fits so); nothing when even they do not.
std::optional<std::string> NotesTextAtOpening(const std::vector<std::string>& file_lines,
                                              const std::string& stamp);

class NotesForm : public forms::Form {
 public:
  explicit NotesForm(common::Session& session);
  void Build() override;

  bool Changed() const { return changed_; }
  // Writes the text to the notes file; false (and the user told why) when
  // it could not be written; the text and the changed flag then stay.
  bool Save();
  // When the pad holds changed text, writes it to the recovery file beside
  // the notes file without asking (a signal is ending the program).
  void KeepUnsavedText();

 private:
  common::Session& session_;
  forms::Control* text_ = nullptr;  // `Text1`
  bool loading_ = false;
  bool changed_ = false;
  bool failed_ = false;  // the notes file could not be read at load
  common::Substitutions substitutions_;  // what code-page notes could not keep
  forms::Control* status_ = nullptr;     // `txtStatus`
  friend void ShowNotes(common::Session& session);
};
NotesForm& Notes(common::Session& session);

// The main window's Notes command: shows the pad beside the main window,
// or brings it to the front with its text when it is open.
void ShowNotes(common::Session& session);

}  // namespace help
