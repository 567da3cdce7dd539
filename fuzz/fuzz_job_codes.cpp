// Job-code files of any content: parsing, counting, the codes listed, the
// next position, a lookup; and the file the codes are written back to
// must read back as the same codes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "jobdata/jobcodes.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<jobdata::JobCodeRecord> records = jobdata::ParseJobCodeFile(bytes);
  if (static_cast<std::int64_t>(records.size()) !=
      jobdata::JobCodeRecordCount(static_cast<std::int64_t>(size)))
    __builtin_trap();
  for (const jobdata::JobCodeRecord& r : records) {
    if (r.code.size() != 12) __builtin_trap();
    jobdata::IsUnusedSlot(r);
  }
  const std::vector<std::string> codes = jobdata::JobCodesOf(records);
  const int next = jobdata::NextJobCodePosition(records);
  if (next < 1 || next > static_cast<int>(records.size()) + 1) __builtin_trap();
  if (!codes.empty()) {
    if (jobdata::FindJobCode(codes, codes.back()) < 0) __builtin_trap();
    jobdata::FindJobCode(codes, jobdata::JobCodeFromText(bytes.substr(0, 20)));
  }
  // Written back (as Delete does) and read again: the same codes. Files
  // of more codes than a 16-bit position can number are left out.
  if (codes.size() < 32767) {
    const std::string file = jobdata::JobCodeFileBytes(codes);
    if (jobdata::JobCodesOf(jobdata::ParseJobCodeFile(file)) != codes) __builtin_trap();
  }
  return 0;
}
