// The call report: calls and minutes of a call log per job code, per
// contact or per day, as a table, CSV or JSON.
#include <algorithm>
#include <cstdio>
#include <map>

#include "booktool/bookimage.h"
#include "booktool/commands.h"
#include "booktool/csv.h"
#include "booktool/errors.h"
#include "booktool/input.h"
#include "booktool/text.h"
#include "logdata/logline.h"
#include "platform/files.h"
#include "platform/utf8.h"

namespace booktool {

namespace {

// A line of a log as UTF-8: a UTF-8 log's lines are, a code-page log's
// are written in UTF-8. Each line tells by its own bytes.
platform::TextEncoding EncodingOfLine(const std::string& line) { return platform::EncodingOfText(line); }

// The texts of a call line read from a line in that encoding, as UTF-8.
void TextsToUtf8(logdata::ReadCall& c, platform::TextEncoding encoding) {
  // UTF-8 texts need no change; otherwise each text field is converted in place, so grouping and
  // output see UTF-8 only.
  if (encoding == platform::TextEncoding::Utf8) return;
  for (std::string* text : {&c.name, &c.number, &c.job_code, &c.company, &c.city, &c.state, &c.purpose})
    *text = ToUtf8(*text);
}

// A rule is a line of at least ten equals signs and nothing else but trailing blanks; nine signs,
// or a gap between them, do not count.
bool IsRule(const std::string& line) {
  const std::string t = platform::RTrim(line);
  return t.size() >= 10 && t.find_first_not_of('=') == std::string::npos;
}

std::string IsoDate(int y, int m, int d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

std::string Clock(int h, int m) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", h, m);
  return text;
}

std::string Json(const std::string& utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Display width of UTF-8 text: one column per character.
std::size_t Width(const std::string& utf8) {
  // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter such as C3 A9
  // counts once.
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string PadRight(const std::string& utf8, std::size_t width) {
  const std::size_t w = Width(utf8);
  return utf8 + std::string(w < width ? width - w : 0, ' ');
}

// Pads by bytes, not characters, which is enough for the digits and ASCII headings given to it
// here.
std::string PadLeft(const std::string& text, std::size_t width) {
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

struct Call {
  logdata::ReadCall line;
  int date = 0;  // yyyymmdd
};

struct Total {
  long calls = 0;
  long long minutes = 0;
};

}  // namespace

// Turns yyyy-mm-dd into the number yyyymmdd, or 0 for a malformed text or a day that does not
// exist: 2024-02-29 gives 20240229, 2023-02-29 gives 0. Report takes 0 as no limit, so a caller
// must check for it before passing the result on.
int ParseIsoDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return 0;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9') return 0;
  const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)),
            d = std::stoi(text.substr(8, 2));
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it is used as an index into kDays.
  if (m < 1 || m > 12 || d < 1) return 0;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > (m == 2 && leap ? 29 : kDays[m - 1])) return 0;
  return y * 10000 + m * 100 + d;
}

// Checks the options, reads the log into calls within the date range, totals them by group and
// writes the chosen form to out. Notes and complaints go to err, so out holds the report alone.
// Unreadable lines do not stop the report, but they make the result kExitError.
int Report(const ReportOptions& o, std::ostream& out, std::ostream& err) {
  if (o.log != 1 && o.log != 2) throw UsageError("--log must be 1 or 2.");
  if (o.by != "jobcode" && o.by != "name" && o.by != "day")
    throw UsageError("--by must be jobcode, name or day.");
  if (o.from != 0 && o.to != 0 && o.from > o.to)
    throw UsageError("--from is after --to: no day lies between them.");
  const std::string path = platform::ResolveName(InDir(o.dir, logdata::LogFileName(o.log)));
  // Tested before the file is opened, so that a missing log is reported by its book number and not
  // as a plain read error.
  if (!platform::FileLength(path))
    throw ToolError("There is no call log of book " + std::to_string(o.log) + ": " + path +
                    " does not exist.");

  InputFile in(path);
  std::vector<std::string> head;  // the first lines, to find the header block
  std::vector<Call> calls;
  std::vector<int> damaged;
  int header = -1;  // the layout its header block names; -1 none
  std::string title;
  int number = 0;
  // Takes one line of the log: blank lines are passed over, unreadable ones are noted by number,
  // and calls within the range are kept. A layout of 1 is Extended, 0 Normal, and a negative one
  // leaves the choice to the line's length.
  auto take = [&](const std::string& line, int n, int layout) {
    if (platform::RTrim(line).empty()) return;
    // Without a header block, a line's own length tells its layout: an
    // Extended line has columns past the Normal line's 77 (characters: a
    // UTF-8 log's columns count them).
    const platform::TextEncoding encoding = EncodingOfLine(line);
    std::size_t length = line.size();
    if (encoding == platform::TextEncoding::Utf8) {
      // Counts characters, not bytes: a Normal line of 77 characters, four of them two bytes long,
      // has 81 bytes and would otherwise pass for Extended.
      length = 0;
      for (std::size_t i = 0; i < line.size(); i += platform::Utf8Step(line, i)) ++length;
    }
    const bool extended = layout >= 0 ? layout == 1 : length > 80;
    Call call;
    if (!logdata::ParseCallLine(line, extended, &call.line, encoding)) {
      // Noted before the date test, since an unreadable line has no date to go by; it counts as
      // damaged whatever range was asked for.
      damaged.push_back(n);
      return;
    }
    TextsToUtf8(call.line, encoding);
    // Packed this way, dates compare as plain numbers: 20240131 is less than 20240201. Both ends
    // of the range are included.
    call.date = call.line.year * 10000 + call.line.month * 100 + call.line.day;
    if ((o.from && call.date < o.from) || (o.to && call.date > o.to)) return;
    calls.push_back(std::move(call));
  };
  // Decides whether the held lines start with a header block, which is five lines with rules as
  // the third and fifth and a known heading between them. The lines after the block, or all of
  // them when there is none, then go through take.
  auto flush_head = [&]() {
    const bool block =
        head.size() >= 5 && IsRule(head[2]) && IsRule(head[4]) && logdata::LayoutOfHeading(head[3]) >= 0;
    std::size_t first = 0;
    if (block) {
      header = logdata::LayoutOfHeading(head[3]);
      title = platform::RTrim(head[0]);
      if (EncodingOfLine(title) != platform::TextEncoding::Utf8) title = ToUtf8(title);
      title.erase(
          0, title.find_first_not_of(' ') == std::string::npos ? title.size() : title.find_first_not_of(' '));
      first = 5;
    }
    // The index plus one is the line's number in the file, so damaged lines are numbered rightly
    // even after a skipped header block.
    for (std::size_t i = first; i < head.size(); ++i) take(head[i], static_cast<int>(i) + 1, header);
    head.clear();
  };
  bool head_done = false;
  in.Lines([&](const std::string& line) {
    ++number;
    if (!head_done) {
      head.push_back(line);
      // Lines are held back until the layout is known, because take needs it; from the seventh
      // line on they go straight through.
      if (head.size() == 6) {
        flush_head();
        head_done = true;
      }
      return;
    }
    take(line, number, header);
  });
  // A log of fewer than six lines never filled the head, so its lines are still waiting here.
  if (!head_done) flush_head();
  if (header < 0 && number > 0)
    err << path << " has no header block; each line is read in the layout its length shows.\n";

  // Group and total.
  auto key_of = [&](const Call& c) -> std::string {
    // ISO dates sort as text in the order of time, so the map lists days chronologically; names
    // and job codes come in byte order, and those differing only in case stay apart.
    if (o.by == "day") return IsoDate(c.line.year, c.line.month, c.line.day);
    if (o.by == "name") return c.line.name.empty() ? "(no name)" : c.line.name;
    return c.line.job_code.empty() ? "(no job code)" : c.line.job_code;
  };
  std::map<std::string, Total> groups;
  Total total;
  for (const Call& c : calls) {
    Total& g = groups[key_of(c)];
    ++g.calls;
    g.minutes += c.line.minutes;
    ++total.calls;
    total.minutes += c.line.minutes;
  }
  const std::string heading = o.by == "day" ? "Day" : o.by == "name" ? "Name" : "Job Code";
  const std::string layout = header == 1 ? "Extended" : header == 0 ? "Normal" : "unknown";

  if (o.form == "csv") {
    out << CsvField(heading) << ",Calls,Minutes\r\n";
    for (const auto& [key, g] : groups) out << CsvField(key) << "," << g.calls << "," << g.minutes << "\r\n";
    // The last row is the sum of the others, so a program that adds up the column must leave it
    // out.
    out << "Total," << total.calls << "," << total.minutes << "\r\n";
  } else if (o.form == "json") {
    // The limits are unpacked from yyyymmdd: 20240305 gives 2024, then 3, then 5. A limit that was
    // not set is written as null.
    out << "{\n  \"log\": " << Json(path) << ",\n  \"title\": " << Json(title)
        << ",\n  \"layout\": " << Json(layout) << ",\n  \"from\": "
        << (o.from ? Json(IsoDate(o.from / 10000, o.from / 100 % 100, o.from % 100)) : "null")
        << ",\n  \"to\": " << (o.to ? Json(IsoDate(o.to / 10000, o.to / 100 % 100, o.to % 100)) : "null")
        << ",\n  \"calls\": [";
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const logdata::ReadCall& c = calls[i].line;
      out << (i ? ",\n    {" : "\n    {") << "\"date\": " << Json(IsoDate(c.year, c.month, c.day))
          << ", \"time\": " << Json(Clock(c.hour, c.minute)) << ", \"name\": " << Json(c.name)
          << ", \"number\": " << Json(c.number) << ", \"minutes\": " << c.minutes
          << ", \"job_code\": " << Json(c.job_code);
      // With an Extended header every call has these four keys, empty or not; otherwise only a
      // call that has a text in one of them does.
      if (header == 1 || !c.company.empty() || !c.city.empty() || !c.state.empty() || !c.purpose.empty()) {
        out << ", \"company\": " << Json(c.company) << ", \"city\": " << Json(c.city)
            << ", \"state\": " << Json(c.state) << ", \"purpose\": " << Json(c.purpose);
      }
      out << "}";
    }
    out << (calls.empty() ? "],\n" : "\n  ],\n") << "  \"by\": " << Json(o.by) << ",\n  \"groups\": [";
    // The comma goes before each element but the first, since JSON allows none after the last.
    bool first = true;
    for (const auto& [key, g] : groups) {
      out << (first ? "\n    " : ",\n    ") << "{\"key\": " << Json(key) << ", \"calls\": " << g.calls
          << ", \"minutes\": " << g.minutes << "}";
      first = false;
    }
    out << (groups.empty() ? "],\n" : "\n  ],\n") << "  \"total\": {\"calls\": " << total.calls
        << ", \"minutes\": " << total.minutes << "},\n  \"unreadable_lines\": [";
    for (std::size_t i = 0; i < damaged.size(); ++i) out << (i ? ", " : "") << damaged[i];
    out << "]\n}\n";
  } else {
    // Any form other than csv or json is written as a table. The first column is at least 5 wide,
    // to hold the word Total.
    std::size_t width = std::max<std::size_t>(Width(heading), 5);
    for (const auto& [key, g] : groups) width = std::max(width, Width(key));
    std::string range;
    if (o.from || o.to) {
      range = ", " +
              (o.from ? IsoDate(o.from / 10000, o.from / 100 % 100, o.from % 100) : std::string("start")) +
              " to " + (o.to ? IsoDate(o.to / 10000, o.to / 100 % 100, o.to % 100) : std::string("end"));
    }
    out << "Calls in " << path << (title.empty() ? "" : " (" + title + ")") << range << "\n\n";
    out << PadRight(heading, width) << "  " << PadLeft("Calls", 7) << "  " << PadLeft("Minutes", 9) << "\n";
    for (const auto& [key, g] : groups)
      out << PadRight(key, width) << "  " << PadLeft(std::to_string(g.calls), 7) << "  "
          << PadLeft(std::to_string(g.minutes), 9) << "\n";
    // The 20 is the rest of a row: two gaps of 2, plus columns of 7 and 9.
    out << std::string(width + 20, '-') << "\n";
    out << PadRight("Total", width) << "  " << PadLeft(std::to_string(total.calls), 7) << "  "
        << PadLeft(std::to_string(total.minutes), 9) << "\n";
  }
  if (!damaged.empty()) {
    err << damaged.size() << (damaged.size() == 1 ? " line" : " lines") << " of " << path
        << " could not be read and " << (damaged.size() == 1 ? "is" : "are") << " not counted: line";
    if (damaged.size() > 1) err << "s";
    // At most 20 line numbers are listed, so 23 damaged lines show 20 and then "and 3 more"; the
    // JSON form lists them all.
    const std::size_t shown = std::min<std::size_t>(damaged.size(), 20);
    for (std::size_t i = 0; i < shown; ++i) err << (i ? ", " : " ") << damaged[i];
    if (shown < damaged.size()) err << " and " << damaged.size() - shown << " more";
    err << ".\n";
    return kExitError;
  }
  return kExitOk;
}

}  // namespace booktool
