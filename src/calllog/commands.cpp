// The menu commands of the call log.
#include "app/commands.h"
#include "calllog/jobcodes.h"
#include "calllog/options.h"

namespace calllog {

void RegisterCommands() {
  app::RegisterCommand("JobCodeAddMenu", [] { AddJobCodes(); });
  app::RegisterCommand("JobCodeDelMenu", [] { DeleteJobCodes(); });
  app::RegisterCommand("OptionsMenu", [] { ShowOptions(); });
}

}  // namespace calllog
