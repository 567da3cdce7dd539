#pragma once
// The tool's commands: export, import, report, find and sync. Each writes what
// it has to say to out (results) and err (warnings), throws ToolError for
// a failure and UsageError for options it cannot take, and returns the
// exit status.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace booktool {

struct ExportOptions {
  std::string dir = ".";
  int book = 0;
  bool csv = false;
  int vcard_version = 4;  // 4 or 3
  std::string output;     // empty or "-": standard output
};
int Export(const ExportOptions& options, std::ostream& out, std::ostream& err);

struct ImportOptions {
  std::string dir = ".";
  int book = 0;
  std::string format;  // "vcard", "csv", or empty: told by the content
  bool dry_run = false;
  std::vector<std::string> files;
};
int Import(const ImportOptions& options, std::ostream& out, std::ostream& err);

struct ReportOptions {
  std::string dir = ".";
  int log = 0;
  int from = 0, to = 0;        // yyyymmdd; 0 for no limit
  std::string by = "jobcode";  // "jobcode", "name" or "day"
  std::string form = "table";  // "table", "csv" or "json"
};
int Report(const ReportOptions& options, std::ostream& out, std::ostream& err);

int Find(const std::string& dir, const std::string& text, std::ostream& out, std::ostream& err);

struct SyncOptions {
  std::string dir = ".";
  int book = 0;
  std::string vdir;  // the directory of one .vcf file per contact
  bool dry_run = false;
  // For tests: called before each write (a card file, the identity file,
  // a book, the state file) with what is about to be written; what it
  // throws ends the sync there, as if the program had been stopped.
  std::function<void(const std::string& what)> before_write;
};
int Sync(const SyncOptions& options, std::ostream& out, std::ostream& err);

// "YYYY-MM-DD" as yyyymmdd, 0 when it is no such date.
int ParseIsoDate(const std::string& text);

}  // namespace booktool
