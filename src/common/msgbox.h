#pragma once
// The program's modal message box and input box.
#include <string>

namespace common {

// Modes of ShowMessage: the buttons shown and the one that is the default.
inline constexpr int kMsgOk = 0;                          // OK
inline constexpr int kMsgOkCancel = 1;                    // OK, Cancel; OK the default
inline constexpr int kMsgOkCancelDefaultCancel = 257;     // OK, Cancel; Cancel the default
inline constexpr int kMsgNoYesCancel = 3;                 // No, Yes, Cancel; Yes the default
inline constexpr int kMsgNoYesCancelDefaultNo = 259;      // No, Yes, Cancel; No the default
inline constexpr int kMsgNoYesCancelDefaultCancel = 515;  // No, Yes, Cancel; Cancel the default
inline constexpr int kMsgNoYes = 4;                       // No, Yes; Yes the default
inline constexpr int kMsgNoYesDefaultNo = 260;            // No, Yes; No the default
// Answers of ShowMessage; Esc answers Cancel.
inline constexpr int kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7;

// How the message's lines stand in the box.
enum class MessageAlignment { kCentred, kLeft };

int ShowMessage(const std::string& message, int mode, const std::string& title,
                MessageAlignment alignment = MessageAlignment::kCentred);

// One line of text; the empty text after Cancel.
std::string ShowInput(const std::string& prompt, const std::string& default_text);

// Geometry of the message window for a message and mode, as ShowMessage
// lays it out (for tests and for ShowMessage itself).
struct MessageLayout {
  bool valid = false;  // false for a mode outside the table
  int width = 0, height = 0;
  int label_width = 0, label_height = 0;
  int button_row = 0;
  int no_left = 0, yes_left = 0, cancel_left = 0;
  bool no_visible = false, yes_visible = false, cancel_visible = false;
  std::string yes_caption;  // "&Yes" or "&OK"
  int extra_width = 0, extra_lines = 0;
};
MessageLayout LayoutMessage(const std::string& message, int mode);

}  // namespace common
