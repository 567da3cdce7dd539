/*
 * Lets the user pick, add or delete job codes, and reports file errors in message boxes instead of
 * passing them on. Picking and deleting both read the whole file into a vector, show it through
 * PickIndex and work on with the index that comes back. PickIndex needs at least one code, so its
 * callers deal with an empty list first. Adding opens a writer, lends it to the `JobCodeIn` form
 * and closes it when the form is done.
 */
#include "calllog/jobpicker.h"

#include "books/namelist.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "platform/files.h"
#include "platform/text.h"

namespace calllog {

namespace {

const std::string kBlankCode(12, ' ');

void NoJobCodesMessage() {
  common::ShowMessage("There are no records in the Job Code file." + platform::CR + platform::CR +
                          "Select <File> and <Job Codes> from menu to create it," +
                          " or select <No JobCode> in the address book.",
                      common::kMsgOk, "");
}

// The codes of the file; false (and the user told why) when it cannot be
// read.
bool ReadCodes(std::vector<std::string>& codes) {
  try {
    codes = jobdata::ReadJobCodes();
    return true;
  } catch (const platform::FileError& e) {
    common::ShowMessage(std::string("The job codes could not be read.") + platform::CR + e.what(),
                        common::kMsgOk, "");
    return false;
  }
}

class JobCodeListForm : public books::NameListForm {
 public:
  explicit JobCodeListForm(common::Session& session) : NameListForm(session, "JobCodeList") {}
};

// Shows the codes in the picker; the index of the chosen one, -1 when the
// user chose none. There is at least one code.
int PickIndex(common::Session& session, const std::string& title, const std::vector<std::string>& codes) {
  books::NameListForm& picker = JobCodePicker(session);
  picker.Unload();  // starts empty
  std::vector<long> positions;
  // Positions count from 1: three codes get 1, 2 and 3.
  for (std::size_t i = 0; i < codes.size(); ++i) positions.push_back(static_cast<long>(i + 1));
  picker.Fill(codes, positions);
  picker.SetCaption(title);
  picker.Show(true);
  const int chosen = picker.Chosen();
  if (chosen < 0) return -1;
  // Equal codes are one code: the first of them in the file is taken.
  const std::string sel = picker.ItemAt(chosen).substr(0, 12);
  return jobdata::FindJobCode(codes, sel);
}

}  // namespace

books::NameListForm& JobCodePicker(common::Session& session) { return session.Get<JobCodeListForm>(); }

std::string PickJobCode(common::Session& session, const std::string& title) {
  std::vector<std::string> codes;
  if (!ReadCodes(codes)) return kBlankCode;
  if (codes.empty()) {
    NoJobCodesMessage();
    return kBlankCode;
  }
  const int chosen = PickIndex(session, title, codes);
  // Unloading here does not disturb the result, as `chosen` indexes the local vector and not the
  // picker.
  JobCodePicker(session).Unload();
  if (chosen < 0) return kBlankCode;
  return platform::FixedField(codes[static_cast<std::size_t>(chosen)], 12);
}

void AddJobCodes(common::Session& session) {
  jobdata::JobCodeWriter writer;
  try {
    writer.Open();
  } catch (const platform::FileError& e) {
    common::ShowMessage(std::string("Job codes cannot be added.") + platform::CR + e.what(), common::kMsgOk,
                        "");
    return;
  }
  ShowJobCodeIn(session, writer);
  writer.Close();
}

void DeleteJobCodes(common::Session& session) {
  std::vector<std::string> codes;
  if (!ReadCodes(codes)) return;
  if (codes.empty()) {
    NoJobCodesMessage();
    return;
  }
  int removed = 0;
  // Each round refills the picker with what is left and erases one code in memory only; the file
  // is written once, after the loop. Starting from three codes, two picks and then no choice leave
  // `removed` at 2 and one code to write.
  while (!codes.empty()) {
    const int chosen = PickIndex(session, "Delete Job Codes", codes);
    // Choosing none ends the deleting but does not undo it: the codes already erased are still
    // written out below.
    if (chosen < 0) break;
    codes.erase(codes.begin() + chosen);
    ++removed;
  }
  JobCodePicker(session).Unload();
  if (removed == 0) return;
  session.book.Close();
  try {
    jobdata::WriteJobCodes(codes);
  } catch (const platform::FileError& e) {
    common::ShowMessage(std::string("The job codes could not be deleted.") + platform::CR + e.what() +
                            platform::CR + "The file " + jobdata::kJobCodeFile + " is unchanged.",
                        common::kMsgOk, "");
  }
}

}  // namespace calllog
