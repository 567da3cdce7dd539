// The command-shell escape.
#include "system/shell.h"

#include "common/lifecycle.h"
#include "common/msgbox.h"
#include "common/outside.h"
#include "common/routines.h"
#include "common/session.h"
#include "forms/forms.h"
#include "platform/text.h"

namespace sys {

void DosShell(common::Session& session) {
  common::ResetIdle();
  const std::string question =
      "To return to Telvox once you are in the shell" + platform::CR + platform::CR + "Type 'exit'";
  if (common::ShowMessage(question, common::kMsgOkCancel, "") != common::kAnswerOk) return;

  forms::Runtime& rt = forms::Runtime::Get();
  rt.HideAll();
  rt.TextCls(15, 1);
  rt.TextLocate(3, 5);
  rt.TextPrint(kShellBanner);
  rt.TextPresent();
  // The shell comes up below the banner on the terminal's own screen.
  const common::OutsideRun run =
      common::RunShellOnTerminal(platform::CRLF + kShellBanner + platform::CRLF + platform::CRLF);

  rt.TextCls(7, 0);
  // The control panel's settings again, as after any outside program
  // that may have changed the terminal's colours.
  if (session.lifecycle.start_up.control_panel) session.lifecycle.start_up.control_panel();
  rt.ShowAll();
  common::ResetIdle();
  if (!run.started) {
    common::ShowMessage("The command shell could not be started." + platform::CR + run.error, common::kMsgOk,
                        "");
  }
}

}  // namespace sys
