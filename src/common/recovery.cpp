/*
 * Keeps unsaved text in a side file beside the real one and hands it back when the user wants it.
 * The functions share no state in memory: each derives the side file's name again through
 * RecoveryFileName, so they only need the same path. Errors while writing, reading or deleting are
 * caught here and become false, a message or silence.
 */
#include "common/recovery.h"

#include <exception>

#include "common/msgbox.h"
#include "platform/files.h"
#include "platform/text.h"

namespace common {

std::string RecoveryFileName(const std::string& path) { return path + ".save"; }

bool WriteRecoveryFile(const std::string& path, const std::string& text) {
  try {
    platform::ReplaceFile(RecoveryFileName(path), text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::string> OfferRecovery(const std::string& path, const std::string& title,
                                         std::size_t max_length) {
  const std::string name = RecoveryFileName(path);
  if (platform::FileExists(name) == 0) return std::nullopt;
  const std::string& CR = platform::CR;
  const int answer = ShowMessage("Text that was not saved when Telvox last ended was kept in " + name + "." +
                                     CR + CR + "Use the kept text?  (No deletes it.)",
                                 kMsgNoYes, title);
  // An answer other than Yes or No leaves the file alone, so the next call offers it again.
  if (answer != kAnswerYes) {
    if (answer == kAnswerNo) RemoveRecoveryFile(path);
    return std::nullopt;
  }
  std::string text;
  try {
    text = platform::ReadFileCapped(name, max_length);
  } catch (const std::exception& e) {
    ShowMessage(std::string(e.what()) + CR + "The kept text stays in " + name + ".", kMsgOk, title);
    return std::nullopt;
  }
  // A text of exactly max_length bytes is taken; a longer one is refused whole rather than cut.
  if (text.size() > max_length) {
    ShowMessage("The kept text in " + name + " is longer than this window holds." + CR +
                    "It stays in the file, to be opened in another editor.",
                kMsgOk, title);
    return std::nullopt;
  }
  // Yes leaves the file on disk, so the text survives another sudden end until the caller has
  // saved it and calls RemoveRecoveryFile.
  return text;
}

void RemoveRecoveryFile(const std::string& path) {
  const std::string name = RecoveryFileName(path);
  try {
    if (platform::FileExists(name) != 0) platform::DeleteFile(name);
  } catch (const std::exception&) {
    // A recovery file that cannot be removed is offered again; nothing is lost.
  }
}

}  // namespace common
