// Writing a finished call into its book's call log.
#include "calllog/calllog.h"

#include "calllog/jobpicker.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "platform/files.h"
#include "platform/text.h"

namespace calllog {

namespace {

using logdata::LineData;

// The line's content as labelled lines, for the user to note by hand.
std::string Readable(const LineData& d, bool extended) {
  const auto trim = [](const std::string& s) { return platform::RTrim(logdata::CleanText(s)); };
  std::string text =
      "Date: " + logdata::LogDate(d.start) + "   Time: " + logdata::LogTime(d.start) + platform::CR;
  text += "Name: " + trim(d.name) + platform::CR;
  text += "Number: " + trim(d.number) + platform::CR;
  text += "Minutes:" + platform::NumberText(static_cast<long>(logdata::CallMinutes(d.elapsed_seconds)));
  if (d.job_code_asked) text += platform::CR + "Job Code: " + trim(d.job_code);
  if (extended) {
    text += platform::CR + "Company: " + trim(d.company);
    text += platform::CR + "City: " + trim(d.city) + "   State: " + trim(d.state);
    text += platform::CR + "Purpose: " + trim(d.purpose);
  }
  return text;
}

}  // namespace

// A mode of 3 in memory gives 1 (Extended), a mode of 2 gives 0 (Normal).
int LogMode(const bookdata::Settings& settings, int book) {
  return settings.log_mode[logdata::LogBookOf(book)] & 1;
}

logdata::CallLogFile OpenCallLog(const bookdata::Settings& settings, int book) {
  const int b = logdata::LogBookOf(book);
  return logdata::CallLogFile(b, settings.log_title[b], LogMode(settings, b) == 1);
}

// Both questions are asked and the line is built before the first attempt to write, so trying
// again repeats the append alone and never asks twice. The book's log mode decides two things
// together: whether the purpose is asked and which layout CallLine gives.
bool WriteCallLogLine(common::Session& session, const CallInfo& call) {
  const int book = logdata::LogBookOf(call.book);
  LineData d = logdata::LineDataOf(call);
  if (call.job_code) {
    d.job_code_asked = true;
    d.job_code = PickJobCode(session, "Job Codes");
  }
  const bool extended = LogMode(session.settings, book) == 1;
  if (extended) d.purpose = logdata::PurposeOf(call, common::ShowInput("Enter purpose of call", ""));
  const std::string line = logdata::CallLine(d, extended);

  for (;;) {
    try {
      // The log object is made anew for each attempt; a failed write leaves by FileError, so the
      // return is reached only once the line is written.
      OpenCallLog(session.settings, book).Append(line);
      return true;
    } catch (const platform::FileError& e) {
      const int answer =
          common::ShowMessage("The call could not be written to " + logdata::LogFileName(book) + "." +
                                  platform::CR + e.what() + platform::CR + platform::CR + "Try again?",
                              common::kMsgNoYes, "");
      // Only Yes goes round again. Any other answer falls through to the message that shows the
      // call for noting by hand, and the function ends with false.
      if (answer == common::kAnswerYes) continue;
    }
    common::ShowMessage("The call was not logged. Please note it by hand:" + platform::CR + platform::CR +
                            Readable(d, extended),
                        common::kMsgOk, "");
    return false;
  }
}

void EndCall(common::Session& session, const CallInfo& call) {
  if (!call.logging) return;
  // The result can be dropped because WriteCallLogLine has already told the user of a failure.
  WriteCallLogLine(session, call);
}

std::string WriteCallLogLineUnasked(const bookdata::Settings& settings, const CallInfo& call) {
  if (!call.logging) return std::string();
  const int book = logdata::LogBookOf(call.book);
  try {
    OpenCallLog(settings, book)
        .Append(logdata::CallLine(logdata::LineDataOf(call), LogMode(settings, book) == 1));
    return std::string();
  } catch (const platform::FileError& e) {
    const bool extended = LogMode(settings, book) == 1;
    // The failure goes back as text instead of a message box, so nothing here waits for an answer
    // while the program ends. Readable adds company, city, state and purpose only for an Extended
    // log.
    return "The call could not be written to " + logdata::LogFileName(book) + ": " + e.what() + platform::CR +
           Readable(logdata::LineDataOf(call), extended);
  }
}

}  // namespace calllog
