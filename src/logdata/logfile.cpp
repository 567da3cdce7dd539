// Appending a finished call to its book's call log.
#include "logdata/logfile.h"

#include "platform/files.h"

namespace logdata {

int LogBookOf(int book) { return book == 2 ? 2 : 1; }

LineData LineDataOf(const CallInfo& call) {
  LineData d;
  d.start = call.start;
  d.name = call.name;
  d.number = call.number;
  d.elapsed_seconds = call.elapsed_seconds;
  d.company = call.company;
  d.city = call.city;
  d.state = call.state;
  d.job_code_asked = call.job_code;
  return d;
}

CallLogFile::CallLogFile(int book, std::string title, bool extended)
    : book_(LogBookOf(book)),
      title_(std::move(title)),
      extended_(extended),
      name_(LogFileName(book_)),
      existed_(platform::FileExists(name_) != 0) {}

void CallLogFile::Append(const std::string& line) {
  std::string content;
  if (!existed_) content = HeaderBlock(title_, extended_);
  content += line + "\r\n";
  platform::AppendToFile(name_, content);
  existed_ = true;
}

}  // namespace logdata
