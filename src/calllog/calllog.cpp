// Writing a finished call into its book's call log.
#include "calllog/calllog.h"

#include "books/bookfile.h"
#include "calllog/jobcodes.h"
#include "calllog/logline.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "platform/files.h"
#include "platform/text.h"

namespace calllog {

namespace {

int BookOf(int book) { return book == 2 ? 2 : 1; }

// The line's content as labelled lines, for the user to note by hand.
std::string Readable(const LineData& d, bool extended) {
  const auto trim = [](const std::string& s) { return platform::RTrim(CleanText(s)); };
  std::string text = "Date: " + LogDate(d.start) + "   Time: " + LogTime(d.start) + platform::CR;
  text += "Name: " + trim(d.name) + platform::CR;
  text += "Number: " + trim(d.number) + platform::CR;
  text += "Minutes:" + platform::NumberText(static_cast<long>(CallMinutes(d.elapsed_seconds)));
  if (d.job_code_asked) text += platform::CR + "Job Code: " + trim(d.job_code);
  if (extended) {
    text += platform::CR + "Company: " + trim(d.company);
    text += platform::CR + "City: " + trim(d.city) + "   State: " + trim(d.state);
    text += platform::CR + "Purpose: " + trim(d.purpose);
  }
  return text;
}

}  // namespace

int LogMode(int book) { return books::GetSettings().log_mode[BookOf(book)] & 1; }

CallLogFile::CallLogFile(int book)
    : book_(BookOf(book)), name_(LogFileName(book_)), existed_(common::FileExists(name_) != 0) {}

void CallLogFile::Append(const std::string& line) {
  std::string content;
  if (!existed_) {
    const books::Settings& settings = books::GetSettings();
    content = HeaderBlock(settings.log_title[book_], LogMode(book_) == 1);
  }
  content += line + "\r\n";
  platform::AppendToFile(name_, content);
  existed_ = true;
}

CallLogFile OpenCallLog(int book) { return CallLogFile(book); }

namespace {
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
}  // namespace

bool WriteCallLogLine(const CallInfo& call) {
  const int book = BookOf(call.book);
  LineData d = LineDataOf(call);
  if (call.job_code) {
    d.job_code_asked = true;
    d.job_code = PickJobCode("Job Codes");
  }
  const bool extended = LogMode(book) == 1;
  if (extended) d.purpose = common::ShowInput("Enter purpose of call", "");
  const std::string line = CallLine(d, extended);

  for (;;) {
    try {
      OpenCallLog(book).Append(line);
      return true;
    } catch (const platform::FileError& e) {
      const int answer =
          common::ShowMessage("The call could not be written to " + LogFileName(book) + "." + platform::CR +
                                  e.what() + platform::CR + platform::CR + "Try again?",
                              4, "");
      if (answer == 6) continue;
    }
    common::ShowMessage("The call was not logged. Please note it by hand:" + platform::CR + platform::CR +
                            Readable(d, extended),
                        0, "");
    return false;
  }
}

void EndCall(const CallInfo& call) {
  if (!call.logging) return;
  WriteCallLogLine(call);
}

bool WriteCallLogLineUnasked(const CallInfo& call) {
  if (!call.logging) return true;
  const int book = BookOf(call.book);
  try {
    OpenCallLog(book).Append(CallLine(LineDataOf(call), LogMode(book) == 1));
    return true;
  } catch (const platform::FileError&) {
    return false;
  }
}

}  // namespace calllog
