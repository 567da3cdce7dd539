/*
 * Makes the read-only line that shows a window's text status, and gathers character substitutions
 * into one sentence. Add keeps each distinct substitution once, in order of arrival, and Notice
 * lists them in that order.
 */
#include "common/textstatus.h"

#include <algorithm>

#include "platform/utf8.h"

namespace common {

forms::Control& AddStatusLine(forms::Form& form, const std::string& name, int left, int top, int width) {
  forms::Control& line = form.Add(forms::Kind::TextBox, name, left, top, width, 1);
  line.SetEncoding(platform::TextEncoding::Utf8);
  line.SetLocked(true);
  line.SetTabStop(false);
  return line;
}

bool Substitutions::Add(const std::vector<platform::Substitution>& substitutions) {
  bool added = false;
  for (const platform::Substitution& s : substitutions) {
    // seen_ grows inside the loop, so a repeat within the same call is dropped too.
    if (std::find(seen_.begin(), seen_.end(), s) != seen_.end()) continue;
    seen_.push_back(s);
    added = true;
  }
  return added;
}

std::string Substitutions::Notice() const {
  if (seen_.empty()) return "";
  std::string notice = "Not in code page 437:";
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    // Only the first pair follows the colon without a comma.
    notice += (i == 0 ? " \"" : ", \"") + platform::Utf8Of(seen_[i].from) + "\" became \"" +
              platform::CodePageToUtf8(seen_[i].to) + "\"";
  }
  return notice + ".";
}

}  // namespace common
