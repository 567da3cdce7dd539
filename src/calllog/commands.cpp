// The menu commands of the call log.
#include "calllog/commands.h"

#include "calllog/jobcodes.h"
#include "calllog/options.h"
#include "common/commands.h"

namespace calllog {

void RegisterCommands() {
  common::RegisterCommand("JobCodeAddMenu", [] { AddJobCodes(); });
  common::RegisterCommand("JobCodeDelMenu", [] { DeleteJobCodes(); });
  common::RegisterCommand("OptionsMenu", [] { ShowOptions(); });
}

}  // namespace calllog
