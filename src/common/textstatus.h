#pragma once
// The status line of a window that holds text: the encoding its file is
// kept in, and what became of characters typed or pasted into code-page
// text that the code page lacks, so that the user is told rather than
// finding a "?" later.
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/codepage.h"

namespace common {

// A status line: a row of UTF-8 text (a locked one-line text box that the
// Tab key passes by), in the window's colours once ApplyScheme ran.
forms::Control& AddStatusLine(forms::Form& form, const std::string& name, int left, int top, int width);

// The characters a code-page text could not keep, gathered for a window
// or a file.
class Substitutions {
 public:
  // Adds these; true when one of them is new.
  bool Add(const std::vector<platform::Substitution>& substitutions);
  void Clear() { seen_.clear(); }
  bool Empty() const { return seen_.empty(); }
  // What became of them, as UTF-8: Not in code page 437: "—" became "-",
  // "€" became "EUR". Empty when there are none.
  std::string Notice() const;

 private:
  std::vector<platform::Substitution> seen_;
};

}  // namespace common
