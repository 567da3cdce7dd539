#pragma once
// The job codes' windows: adding codes through the `JobCodeIn` form,
// deleting them, and picking one for a logged call (the file itself is
// jobdata's).
#include <string>

#include "jobdata/jobcodes.h"

namespace common {
class Session;
}

namespace books {
class NameListForm;
}

namespace calllog {

// The picker window used for job codes: an instance of its own, so that
// the list the main window browses with Prev/Next is left alone.
books::NameListForm& JobCodePicker(common::Session& session);

// Shows the codes in the picker with the title as caption; returns the
// chosen code (12 bytes), or 12 blanks when there are none, nothing was
// chosen or the file cannot be read (each of which is told to the user).
std::string PickJobCode(common::Session& session, const std::string& title);

// The File menu's Job Codes commands.
void AddJobCodes(common::Session& session);  // shows the `JobCodeIn` form
void DeleteJobCodes(common::Session& session);

// The `JobCodeIn` form ("Job Code Data").
void ShowJobCodeIn(common::Session& session, jobdata::JobCodeWriter& writer);

}  // namespace calllog
