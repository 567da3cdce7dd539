#pragma once
// Recovery files: text the user had not saved when a signal ended the
// program is written beside its file as "NAME.save" (never over the file
// itself), and the next opening of the window offers it.
#include <optional>
#include <string>

namespace common {

// "DialNote.txt" gives "DialNote.txt.save".
std::string RecoveryFileName(const std::string& path);

// Writes the text to the recovery file of path; false when it cannot be
// written (nothing else is touched).
bool WriteRecoveryFile(const std::string& path, const std::string& text);

// When a recovery file of path exists, says so and asks whether to use
// it. Yes gives its text (at most max_length bytes are taken; a longer
// file is refused with a message and kept); No removes the recovery file.
// Nothing when there is none or it is not used.
std::optional<std::string> OfferRecovery(const std::string& path, const std::string& title,
                                         std::size_t max_length);

// Removes the recovery file of path (after the text was saved).
void RemoveRecoveryFile(const std::string& path);

}  // namespace common
