#pragma once
// Job codes: the file "DialJbCd.Dat" of 14-byte records (a 12-byte code,
// blank-padded, and the record's own position as a 16-bit little-endian
// number), reading it, rewriting it and adding codes to it. The windows
// that add, delete and pick codes are the call log's.
//
// A record's position in the file is what identifies it; the stored number
// is written equal to the position but never relied on when reading. A
// record whose stored number is 0 and whose code is empty (blanks or zero
// bytes) is an unused slot: it is not listed, the next added code takes
// its place when it is the last record, and rewriting the file drops it.
#include <cstdint>
#include <string>
#include <vector>

namespace jobdata {

inline const std::string kJobCodeFile = "DialJbCd.Dat";
constexpr int kJobCodeRecordLength = 14;

struct JobCodeRecord {
  std::string code;  // 12 bytes as stored
  std::int16_t stored_number = 0;
};

// Records in a file of this many bytes: length / 14 rounded to the nearest
// whole number, a half record counting as one.
std::int64_t JobCodeRecordCount(std::int64_t file_length);
// The records of the file's bytes in file order; a partial last record is
// padded with zero bytes.
std::vector<JobCodeRecord> ParseJobCodeFile(const std::string& bytes);
bool IsUnusedSlot(const JobCodeRecord& record);
// The codes (12 bytes each) in file order, unused slots left out.
std::vector<std::string> JobCodesOf(const std::vector<JobCodeRecord>& records);
// One record: the code cut or blank-padded to 12 bytes and the position.
std::string JobCodeRecordBytes(const std::string& code, int position);
// A whole file holding the codes in order, each numbered by its position.
std::string JobCodeFileBytes(const std::vector<std::string>& codes);
// A typed code as stored: trailing blanks removed, cut to 12, padded to 12.
std::string JobCodeFromText(const std::string& typed);
// The position the next added code is written to.
int NextJobCodePosition(const std::vector<JobCodeRecord>& records);
// Index of the first code equal to sel (compared as 12 bytes), -1 if none.
int FindJobCode(const std::vector<std::string>& codes, const std::string& sel);

// File operations; they throw platform::FileError.
// The codes of the job-code file in order (none when there is no file).
std::vector<std::string> ReadJobCodes();
// Replaces the job-code file with these codes in one step: the new content
// goes to a temporary file that is then renamed over the old one.
void WriteJobCodes(const std::vector<std::string>& codes);

// Writes added codes one by one into the job-code file.
class JobCodeWriter {
 public:
  // Opens (creating when missing) and finds the position of the next code.
  void Open();
  void Close();
  bool IsOpen() const { return open_; }
  int Next() const { return next_; }
  // Writes the code at the next position; advance moves on to the one after.
  void Write(const std::string& code, bool advance);

 private:
  bool open_ = false;
  int next_ = 1;
};

}  // namespace jobdata
