/*
 * Defines the looks of the control panel as data and moves them to and from the settings file. A
 * look is 21 numbers: the 18 screen settings, then the wallpaper, text colour and background
 * colour, and the tables here refer to it by those places. Reading goes from ReadStoredLook
 * through ParseLookFile to ValidLook, and a file error or bad content on the way ends in Sample 1.
 * StoreLook writes what LookFileText formats and lets file errors reach its caller. BrickRows
 * stands apart and works out the characters of the drawn wallpaper.
 */
#include "accessories/look.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace accessories {

namespace {
// Large enough for any file this program writes, with room for blanks.
constexpr std::size_t kFileLimit = 4096;
}  // namespace

// The position in this table is both the combo row and the number kept in the settings file, so
// reordering would change what stored files mean. "Bricks" must stay at kBricks.
const std::array<Wallpaper, kWallpaperCount>& Wallpapers() {
  static const std::array<Wallpaper, kWallpaperCount> table = {{
      {"Shading 1", 176},
      {"Shading 2", 177},
      {"Shading 3", 178},
      {"Bricks", 0},
      {"Faces", 2},
      {"Dots", 254},
      {"Hearts", 3},
      {"Diamonds", 4},
      {"Clubs", 5},
      {"Spades", 6},
      {"Musical notes", 13},
      {"Up arrows", 24},
      {"?", 63},
  }};
  return table;
}

int WallpaperPattern(int index) {
  if (index < 0 || index >= kWallpaperCount) return 0;
  return Wallpapers()[static_cast<std::size_t>(index)].pattern;
}

// The rows follow the order of a look, and entry 7 has to agree with the wallpaper in entry 18:
// Sample 2 has pattern 178 for wallpaper 2. A number outside 2 to 4 gives Sample 1.
common::Look Sample(int number) {
  static const common::Look kOthers[3] = {
      {12, 5, 11, -1, 15, 0, 5, 178, 3, 7, 0, 8, 15, 7, 0, -1, 8, 11, 2, 11, 5},
      {12, 11, 0, -1, 0, 1, 9, 178, 7, 9, 15, 11, 0, 7, 0, -1, 11, 0, 2, 15, 3},
      {12, 8, 7, -1, 3, 7, 3, 0, 7, 3, 8, 8, 15, 7, 0, -1, 8, 15, 3, 11, 4},
  };
  if (number >= 2 && number <= kSampleCount) return kOthers[number - 2];
  return common::Sample1();
}

const std::array<ScreenElement, kElementCount>& ScreenElements() {
  static const std::array<ScreenElement, kElementCount> table = {{
      {"AccessKey", 0, -1},
      {"Active Border", 2, 1},
      {"Command Button", 4, -1},
      {"Desktop", 6, 5},
      {"Disabled Items", 8, -1},
      {"Menus", 10, 9},
      {"Menu Selected Items", 12, 11},
      {"Scrollbars", 14, 13},
      {"Title Bar", 17, 16},
      {"Telvox Forms", kLookText, kLookBack},
  }};
  return table;
}

bool ValidLook(const common::Look& look) {
  for (int i = 0; i < kLookSize; ++i) {
    const int v = look[static_cast<std::size_t>(i)];
    bool ok;
    if (i == 3 || i == 15)
      ok = v == -1 || v == 0;
    else if (i == 7)
      ok = v >= 0 && v <= 255;
    else if (i == kLookWallpaper)
      ok = v >= 0 && v < kWallpaperCount;
    else
      ok = v >= 0 && v <= 15;
    if (!ok) return false;
  }
  return true;
}

std::optional<common::Look> ParseLookFile(const std::string& bytes) {
  common::Look look{};
  // The numbers are gathered apart and the look takes them only when
  // there are exactly 21: whatever the file holds, nothing is written
  // past the look's values.
  std::vector<int> values;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  for (;;) {
    while (i < n && separator(bytes[i])) ++i;
    if (i == n) break;
    if (values.size() == look.size()) return std::nullopt;  // more than the 21 numbers
    bool negative = false;
    if (bytes[i] == '-' || bytes[i] == '+') negative = bytes[i++] == '-';
    long value = 0;
    std::size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(bytes[i]))) {
      // Six digits at most keep value below 1,000,000, so it cannot overflow; leading zeros count
      // as digits too.
      if (++digits > 6) return std::nullopt;  // no value in range is that long
      value = value * 10 + (bytes[i++] - '0');
    }
    // Turns away a sign without digits and a number that runs into other characters, such as "12x"
    // or "1.5".
    if (digits == 0 || (i < n && !separator(bytes[i]))) return std::nullopt;
    values.push_back(static_cast<int>(negative ? -value : value));
  }
  if (values.size() != look.size()) return std::nullopt;
  std::copy(values.begin(), values.end(), look.begin());
  if (!ValidLook(look)) return std::nullopt;
  return look;
}

std::string LookFileText(const common::Look& look) {
  std::string text;
  for (int v : look) text += platform::NumberText(v) + " " + platform::CRLF;
  return text;
}

common::Look ReadStoredLook() {
  std::string bytes;
  try {
    std::optional<std::string> stored = platform::ReadFileCappedIfThere(kControlPanelFile, kFileLimit);
    if (!stored) return common::Sample1();
    bytes = std::move(*stored);
  } catch (const platform::FileError&) {
    return common::Sample1();
  }
  if (bytes.size() > kFileLimit) return common::Sample1();
  return ParseLookFile(bytes).value_or(common::Sample1());
}

void StoreLook(const common::Look& look) {
  platform::ReplaceFile(platform::ResolveName(kControlPanelFile), LookFileText(look));
}

std::vector<std::string> BrickRows(int screen_height) {
  std::string line(6, static_cast<char>(196));
  for (int k = 0; k < 9; ++k) line += static_cast<char>(194) + std::string(7, static_cast<char>(196));
  line += static_cast<char>(194) + std::string(5, static_cast<char>(196));
  // line is 84 characters: a row of the wall and, shifted by four, the next.
  const std::string upper = line.substr(0, 80), lower = line.substr(4, 80);
  // Counted from 1, character 194 stands at columns 7, 15 and so on to 79 in the upper row, and at
  // 3, 11 and so on to 75 in the lower. joints puts 193 at the columns where the other row has
  // 194, so the joints line up from row to row.
  auto joints = [](std::string row, int first_column) {
    for (int c = first_column; c <= 80; c += 8) row[static_cast<std::size_t>(c - 1)] = static_cast<char>(193);
    return row;
  };
  std::vector<std::string> rows(static_cast<std::size_t>(std::max(0, screen_height)));
  for (int r = 1; r <= screen_height - 1; r += 2) {
    rows[static_cast<std::size_t>(r - 1)] = joints(upper, 3);
    rows[static_cast<std::size_t>(r)] = joints(lower, 7);
  }
  // With an odd height such as 25 the loop ends after index 23, and this fills index 24. From 50
  // rows up, an odd last row stays empty.
  if (screen_height > 0 && screen_height < 50) rows.back() = joints(upper, 3);
  return rows;
}

}  // namespace accessories
