// Job codes on the model alone: codes added one after another by the
// writer, codes taken out by rewriting the file, the file read back after
// each step, as the windows of the call log use them. No window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobdata/jobcodes.h"
#include "platform/files.h"
#include "unit/platform_fixture.h"

namespace {

class JobCodeOperations : public platformtest::ScratchDirTest {};

std::vector<std::string> Codes(std::initializer_list<const char*> texts) {
  std::vector<std::string> codes;
  for (const char* t : texts) codes.push_back(jobdata::JobCodeFromText(t));
  return codes;
}

// Each step is an add (More or Done of the form: the writer advances on
// More) or a delete of the first code equal to the given one; the file
// holds the codes in order, each numbered by its position.
TEST_F(JobCodeOperations, AddsAndDeletesInTurnLeaveTheCodesInOrder) {
  struct Step {
    enum { kAddMore, kAddDone, kDelete } kind;
    const char* code;
    std::vector<std::string> after;
  } steps[] = {
      {Step::kAddMore, "ACME", Codes({"ACME"})},
      {Step::kAddMore, "BETA", Codes({"ACME", "BETA"})},
      {Step::kAddMore, "gamma   ", Codes({"ACME", "BETA", "gamma"})},
      {Step::kDelete, "BETA", Codes({"ACME", "gamma"})},
      {Step::kAddDone, "A CODE LONGER THAN TWELVE", Codes({"ACME", "gamma", "A CODE LONGE"})},
      {Step::kAddMore, "ACME", Codes({"ACME", "gamma", "A CODE LONGE", "ACME"})},
      {Step::kDelete, "ACME", Codes({"gamma", "A CODE LONGE", "ACME"})},
  };
  for (const Step& step : steps) {
    std::vector<std::string> codes = jobdata::ReadJobCodes();
    if (step.kind == Step::kDelete) {
      const int at = jobdata::FindJobCode(codes, step.code);
      ASSERT_GE(at, 0) << step.code;
      codes.erase(codes.begin() + at);
      jobdata::WriteJobCodes(codes);
    } else {
      jobdata::JobCodeWriter writer;
      writer.Open();
      EXPECT_EQ(writer.Next(), static_cast<int>(codes.size()) + 1) << step.code;
      writer.Write(jobdata::JobCodeFromText(step.code), step.kind == Step::kAddMore);
      writer.Close();
    }
    EXPECT_EQ(jobdata::ReadJobCodes(), step.after) << step.code;
    const std::vector<jobdata::JobCodeRecord> records =
        jobdata::ParseJobCodeFile(ReadBytes(jobdata::kJobCodeFile));
    ASSERT_EQ(records.size(), step.after.size()) << step.code;
    for (std::size_t i = 0; i < records.size(); ++i)
      EXPECT_EQ(records[i].stored_number, static_cast<int>(i + 1)) << step.code << ", record " << i + 1;
  }
}

TEST_F(JobCodeOperations, DeletingEveryCodeLeavesAnEmptyFile) {
  jobdata::WriteJobCodes(Codes({"ACME", "BETA"}));
  jobdata::WriteJobCodes({});
  EXPECT_EQ(ReadBytes(jobdata::kJobCodeFile), "");
  EXPECT_TRUE(jobdata::ReadJobCodes().empty());
  jobdata::JobCodeWriter writer;
  writer.Open();
  EXPECT_EQ(writer.Next(), 1);
}

}  // namespace
