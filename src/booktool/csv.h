#pragma once
// CSV (RFC 4180, UTF-8): the tool's own columns, one per field of the
// record layout, and the exports of phones and mail programs whose
// columns it recognises by their headings.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "booktool/contact.h"

namespace booktool {

// The header row of the tool's own CSV and the row of one entry (record
// order: the thirteen texts, LogIt, JobCode, RecNum, Spare1, Spare2), each
// ended with CR LF.
std::string CsvHeader();
std::string CsvRow(const Contact& contact, int record_number);
// One CSV field, quoted when it must be (a comma, a quote, a line break).
std::string CsvField(const std::string& text);

// How the columns of a header row are read into an entry.
class ColumnMap {
 public:
  // Builds the map from the headings; false (and *error set) when the row
  // does not name the columns of contacts (no name column).
  bool Build(const std::vector<std::string>& headings, std::string* error);
  // Which layout the headings were recognised as ("Telvox", "Outlook",
  // "Google", "Thunderbird" or "generic"), and the headings not used.
  const std::string& Kind() const { return kind_; }
  const std::vector<std::string>& Unused() const { return unused_; }
  // The entry of a data row; notes as with vCards. False when the row has
  // no name.
  bool ContactOfRow(const std::vector<std::string>& row, Contact* contact,
                    std::vector<std::string>* notes) const;

 private:
  int Column(const std::string& key) const;  // by normalised heading; -1 none
  std::string Value(const std::vector<std::string>& row, const std::string& key) const;

  std::vector<std::string> keys_;  // normalised headings by column
  std::string kind_;
  std::vector<std::string> unused_;
  bool own_ = false;
};

// Reads CSV rows from pieces of a file with the RFC 4180 rules (quoted
// fields may hold commas, quotes and line breaks); the delimiter is the
// comma, or the semicolon or tab when the first line has more of them.
// Each row goes to on_row with its number (from 1). A malformed file (a
// quote out of place, a quoted field not closed) throws ToolError.
class CsvReader {
 public:
  explicit CsvReader(std::function<void(std::vector<std::string>&, int)> on_row);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;
  void Feed(std::string_view bytes);
  void Finish();

 private:
  struct Parser;
  static void OnField(void* text, std::size_t length, void* self);
  static void OnRowEnd(int c, void* self);

  std::unique_ptr<Parser> parser_;
  std::function<void(std::vector<std::string>&, int)> on_row_;
  std::vector<std::string> row_;
  std::size_t row_bytes_ = 0;
  int rows_ = 0;
  bool started_ = false;
};

}  // namespace booktool
