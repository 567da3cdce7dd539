// The menu commands of the call log.
#include "calllog/commands.h"

#include <string>

#include "calllog/jobcodes.h"
#include "calllog/logutils.h"
#include "calllog/options.h"
#include "common/commands.h"
#include "common/lifecycle.h"

namespace calllog {

void RegisterCommands() {
  common::RegisterCommand("JobCodeAddMenu", [] { AddJobCodes(); });
  common::RegisterCommand("JobCodeDelMenu", [] { DeleteJobCodes(); });
  common::RegisterCommand("OptionsMenu", [] { ShowOptions(); });
  ResetLogViewer();
  for (int book = 1; book <= 2; ++book) {
    const std::string n = std::to_string(book);
    common::RegisterCommand("LogsBk" + n + "Menu", [book] { ViewLog(book); });
    common::RegisterCommand("PrntLg" + n + "Menu", [book] { PrintLog(book); });
    common::RegisterCommand("SvLg" + n + "Menu", [book] { SaveLogCopy(book); });
    common::RegisterCommand("DelLg" + n + "Menu", [book] { DeleteLog(book); });
  }
  common::CloseAtExit("Editform");
  common::OnSignalEnd([] { KeepUnsavedLogText(); });
}

}  // namespace calllog
