#pragma once
// The program's modal message box and input box.
#include <string>

namespace common {

// Modes: 0 OK; 1 OK, Cancel (OK default); 257 OK, Cancel (Cancel default);
// 3, 259, 515 No, Yes, Cancel (default Yes, No, Cancel); 4, 260 No, Yes
// (default Yes, No). Results: 1 OK, 6 Yes, 7 No, 2 Cancel or Esc.
int ShowMessage(const std::string& message, int mode, const std::string& title);
// The next ShowMessage shows its lines aligned left instead of centred
// (for that one use only).
void AlignNextMessageLeft();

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
