// The printing module's part of a run.
#include "print/commands.h"

#include "common/session.h"
#include "help/ezhelp.h"
#include "print/printtext.h"

namespace print {

void RegisterCommands(common::Session& session) {
  common::Session* s = &session;
  help::SetTopicPrinter(
      session, [s](const std::string& title, forms::Control& text_box) { PrintText(*s, title, text_box); });
}

}  // namespace print
