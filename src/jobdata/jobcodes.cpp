/*
 * Turns the bytes of the job-code file into a list of codes and back, and adds single records at
 * or just past its last one. Reading goes from bytes to records to codes, and unused slots drop
 * out in the last step; rewriting numbers the codes afresh from 1. The writer keeps a position and
 * a flag between calls and opens the file anew for each write, so Open has to run before Write.
 */
#include "jobdata/jobcodes.h"

#include "platform/files.h"

namespace jobdata {

namespace {

bool EmptyCode(const std::string& code) {
  for (char c : code) {
    if (c != ' ' && c != '\0') return false;
  }
  return true;
}

}  // namespace

std::int64_t JobCodeRecordCount(std::int64_t file_length) {
  if (file_length <= 0) return 0;
  // Adding half a record before the division rounds to the nearest count: 20 bytes give 27 / 14 =
  // 1 record, 21 bytes give 28 / 14 = 2.
  return (file_length + kJobCodeRecordLength / 2) / kJobCodeRecordLength;
}

std::vector<JobCodeRecord> ParseJobCodeFile(const std::string& bytes) {
  const std::int64_t count = JobCodeRecordCount(static_cast<std::int64_t>(bytes.size()));
  std::vector<JobCodeRecord> records;
  records.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * kJobCodeRecordLength;
    std::string raw = at < bytes.size() ? bytes.substr(at, kJobCodeRecordLength) : std::string();
    // A short tail is filled up so that the number at offset 12 can be read; a tail without those
    // two bytes gets the number 0.
    raw.resize(kJobCodeRecordLength, '\0');
    records.push_back({raw.substr(0, 12), platform::GetInt16(raw, 12)});
  }
  return records;
}

bool IsUnusedSlot(const JobCodeRecord& record) { return record.stored_number == 0 && EmptyCode(record.code); }

std::vector<std::string> JobCodesOf(const std::vector<JobCodeRecord>& records) {
  std::vector<std::string> codes;
  for (const JobCodeRecord& r : records) {
    // Indexes in the result can differ from file positions: when the second record is unused, the
    // third record's code lands at index 1.
    if (!IsUnusedSlot(r)) codes.push_back(r.code);
  }
  return codes;
}

std::string JobCodeRecordBytes(const std::string& code, int position) {
  std::string bytes = platform::FixedField(code, 12);
  platform::PutInt16(bytes, 12, static_cast<std::int16_t>(position));
  return bytes;
}

std::string JobCodeFileBytes(const std::vector<std::string>& codes) {
  std::string bytes;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    bytes += JobCodeRecordBytes(codes[i], static_cast<int>(i + 1));
  }
  return bytes;
}

std::string JobCodeFromText(const std::string& typed) {
  return platform::FixedField(platform::RTrim(typed).substr(0, 12), 12);
}

int NextJobCodePosition(const std::vector<JobCodeRecord>& records) {
  if (records.empty()) return 1;
  const int count = static_cast<int>(records.size());
  // Five records ending in an unused one give 5, otherwise 6; unused slots further up are not
  // looked at.
  return IsUnusedSlot(records.back()) ? count : count + 1;
}

int FindJobCode(const std::vector<std::string>& codes, const std::string& sel) {
  // Both sides are brought to 12 bytes, so "ABC" finds its blank-padded form; upper and lower case
  // stay different.
  const std::string key = platform::FixedField(sel, 12);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (platform::FixedField(codes[i], 12) == key) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> ReadJobCodes() {
  if (platform::FileExists(kJobCodeFile) == 0) return {};
  // Positions are 16-bit numbers: no real file holds more records.
  constexpr std::size_t kLimit = 14 * 32767;
  const std::string bytes = platform::ReadFileCapped(kJobCodeFile, kLimit);
  if (bytes.size() > kLimit)
    throw platform::FileError("Cannot read file " + kJobCodeFile + ": it holds more than 32767 job codes.");
  return JobCodesOf(ParseJobCodeFile(bytes));
}

void WriteJobCodes(const std::vector<std::string>& codes) {
  platform::ReplaceFile(kJobCodeFile, JobCodeFileBytes(codes));
}

// ------------------------------------------------------------ JobCodeWriter

void JobCodeWriter::Open() {
  platform::RecordFile file(kJobCodeFile, kJobCodeRecordLength);
  const std::int64_t count = JobCodeRecordCount(file.Length());
  // Only the last record decides where the next code goes.
  std::vector<JobCodeRecord> records(static_cast<std::size_t>(count));
  // The other elements keep their defaults and would pass for unused slots, but
  // NextJobCodePosition looks at the last one alone.
  if (count > 0) {
    const std::string last = file.Read(count);
    records.back() = {last.substr(0, 12), platform::GetInt16(last, 12)};
  }
  file.Close();
  next_ = NextJobCodePosition(records);
  // Set last, so that a FileError above leaves a closed writer closed.
  open_ = true;
}

void JobCodeWriter::Close() { open_ = false; }

void JobCodeWriter::Write(const std::string& code, bool advance) {
  platform::RecordFile file(kJobCodeFile, kJobCodeRecordLength);
  file.Write(next_, JobCodeRecordBytes(code, next_));
  file.Flush();
  file.Close();
  // Reached after the record is written, so a FileError keeps the position for another try.
  // Without advance the next Write replaces the same record.
  if (advance) ++next_;
}

}  // namespace jobdata
