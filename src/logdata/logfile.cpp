// Appending a finished call to its book's call log.
#include "logdata/logfile.h"

#include "platform/files.h"

namespace logdata {

namespace {

// Most bytes of a log looked at for its encoding.
constexpr std::size_t kEncodingReadLimit = 64u << 20;

}  // namespace

platform::TextEncoding EncodingOfLog(const std::string& name) {
  std::string bytes;
  try {
    if (platform::FileExists(name) == 0) return platform::NewFileEncoding();
    bytes = platform::ReadFileCapped(platform::ResolveName(name), kEncodingReadLimit);
  } catch (const platform::FileError&) {
    // A log that is no regular file or cannot be read: its writing says why.
    return platform::TextEncoding::CodePage;
  }
  // A log longer than that is judged by its beginning, to its last whole
  // character.
  if (bytes.size() > kEncodingReadLimit) {
    bytes.resize(kEncodingReadLimit);
    bytes.resize(platform::Utf8Back(bytes, bytes.size()));
  }
  return platform::EncodingOfFile(bytes);
}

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
  d.purpose = PurposeOf(call, "");
  return d;
}

std::string PurposeOf(const CallInfo& call, const std::string& typed) {
  if (!call.incoming) return typed;
  return typed.empty() ? "Incoming" : "Incoming: " + typed;
}

CallLogFile::CallLogFile(int book, std::string title, bool extended)
    : book_(LogBookOf(book)),
      title_(std::move(title)),
      extended_(extended),
      name_(LogFileName(book_)),
      existed_(platform::FileExists(name_) != 0),
      encoding_(EncodingOfLog(name_)) {}

void CallLogFile::Append(const std::string& line) {
  std::string content;
  if (!existed_) content = HeaderBlock(title_, extended_);
  content += line + "\r\n";
  platform::AppendToFile(name_, InLogEncoding(content, encoding_));
  existed_ = true;
}

}  // namespace logdata
