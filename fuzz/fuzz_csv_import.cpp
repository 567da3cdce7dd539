// CSV files of any content, read as telvox-books import reads them, in two
// pieces split where the first byte says: the header row and its columns,
// the entry of every row and its record. The tool's own CSV of each record
// read back must give the record again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bookdata/bookfile.h"
#include "booktool/contact.h"
#include "booktool/csv.h"
#include "booktool/errors.h"

namespace {

std::string Fields(const bookdata::Record& rec) {
  return rec.Bytes().substr(0, bookdata::kRecordLength - 10) + std::to_string(rec.GetInt(bookdata::kLogItOffset)) +
         "/" + std::to_string(rec.GetInt(bookdata::kJobCodeOffset));
}

std::vector<std::vector<std::string>> Rows(std::string_view text, std::size_t split) {
  std::vector<std::vector<std::string>> rows;
  booktool::CsvReader reader([&rows](std::vector<std::string>& row, int) { rows.push_back(row); });
  split = std::min(split, text.size());
  reader.Feed(text.substr(0, split));
  reader.Feed(text.substr(split));
  reader.Finish();
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t split = size > 0 ? data[0] * size / 256 : 0;
  std::vector<std::vector<std::string>> rows;
  try {
    rows = Rows(text, split);
  } catch (const booktool::ToolError&) {
    return 0;  // a malformed file is refused with a sentence
  }
  if (rows.empty()) return 0;
  booktool::ColumnMap map;
  std::string error;
  if (!map.Build(rows[0], &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (std::size_t i = 1; i < rows.size(); ++i) {
    booktool::Contact contact;
    std::vector<std::string> notes;
    if (!map.ContactOfRow(rows[i], &contact, &notes)) continue;
    if (booktool::BlankName(contact[booktool::Text::kName])) __builtin_trap();
    const bookdata::Record rec = booktool::RecordOfContact(contact);
    // The tool's own CSV of the record, read back.
    const std::string own = booktool::CsvHeader() + booktool::CsvRow(booktool::ContactOfRecord(rec), 3);
    const std::vector<std::vector<std::string>> back = Rows(own, own.size() / 2);
    booktool::ColumnMap own_map;
    booktool::Contact again;
    if (back.size() != 2 || !own_map.Build(back[0], &error) ||
        !own_map.ContactOfRow(back[1], &again, nullptr))
      __builtin_trap();
    if (Fields(booktool::RecordOfContact(again)) != Fields(rec)) __builtin_trap();
  }
  return 0;
}
