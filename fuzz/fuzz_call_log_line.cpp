// Call-log lines of any content, read as the call report reads them, in
// both layouts: a line read as a call gives a date that exists, a time of
// day and minutes no call can pass; written again as the program writes
// its lines, it reads back as the same call, and so does the line as a
// UTF-8 log holds it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "logdata/logline.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  logdata::LayoutOfHeading(line);
  for (const bool extended : {false, true}) {
    logdata::ReadCall call;
    if (!logdata::ParseCallLine(line, extended, &call)) continue;
    if (call.month < 1 || call.month > 12 || call.day < 1 || call.day > 31 || call.hour < 0 ||
        call.hour > 23 || call.minute < 0 || call.minute > 59 || call.minutes < 0 || call.minutes > 9999999)
      __builtin_trap();
    if (call.minutes == 0) continue;  // the program never writes 0: a minute is always added
    logdata::LineData d;
    d.start.year = call.year;
    d.start.month = call.month;
    d.start.day = call.day;
    d.start.hour = call.hour;
    d.start.minute = call.minute;
    d.name = call.name;
    d.number = call.number;
    d.elapsed_seconds = static_cast<double>(call.minutes - 1) * 60;
    d.job_code_asked = !call.job_code.empty();
    d.job_code = call.job_code;
    d.company = call.company;
    d.city = call.city;
    d.state = call.state;
    d.purpose = call.purpose;
    logdata::ReadCall again;
    if (!logdata::ParseCallLine(logdata::CallLine(d, extended), extended, &again)) __builtin_trap();
    // The date column is the day the line is written; the rest is the call's.
    if (again.hour != call.hour || again.minute != call.minute || again.minutes != call.minutes ||
        again.number != platform::RTrim(logdata::CleanText(call.number)) ||
        again.name != platform::RTrim(logdata::CleanText(call.name).substr(0, logdata::kNameColumn)))
      __builtin_trap();
    // The same line in a UTF-8 log (each code-page character in UTF-8)
    // reads by characters as the same call, its texts in UTF-8.
    logdata::ReadCall utf8;
    if (!logdata::ParseCallLine(platform::CodePageToUtf8(line), extended, &utf8,
                                platform::TextEncoding::Utf8) ||
        utf8.minutes != call.minutes || utf8.hour != call.hour ||
        utf8.name != platform::CodePageToUtf8(call.name) ||
        utf8.job_code != platform::CodePageToUtf8(call.job_code) ||
        utf8.purpose != platform::CodePageToUtf8(call.purpose))
      __builtin_trap();
  }
  // Any bytes read as a UTF-8 line: no fault, whatever they are.
  for (const bool extended : {false, true}) {
    logdata::ReadCall call;
    logdata::ParseCallLine(line, extended, &call, platform::TextEncoding::Utf8);
  }
  return 0;
}
