// The printing module's part of a new run.
#include "print/commands.h"

#include "help/ezhelp.h"
#include "print/cmndlg.h"
#include "print/destination.h"
#include "print/printtext.h"

namespace print {

void RegisterCommands() {
  ResetDestination();
  ResetPageFormat();
  ResetCommonDialog();
  ResetPrntfmt();
  help::SetTopicPrinter(
      [](const std::string& title, forms::Control& text_box) { PrintText(title, text_box); });
}

}  // namespace print
