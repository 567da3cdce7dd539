// Address books of 100,000 entries (about 31 MB): filling the name picker
// against reading the file and sorting its names in one pass, and deleting
// 100 entries against copying the file once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "books/bookfile.h"
#include "books/bookread.h"
#include "books/delete.h"
#include "books/namelist.h"
#include "forms/forms.h"
#include "forms/headless_terminal.h"
#include "platform/files.h"

namespace {

constexpr int kEntries = 100000;

std::string RandomName(std::mt19937& rng) {
  static const char* const kFirst[] = {"Adams", "Brown",  "Clark", "Davis", "Evans",  "Smith",
                                       "Jones", "Miller", "Moore", "Young", "walker", "king"};
  std::uniform_int_distribution<int> pick(0, 11), digit(0, 9999);
  return std::string(kFirst[pick(rng)]) + ", " + std::to_string(digit(rng)) + " " +
         static_cast<char>('A' + digit(rng) % 26);
}

// A directory holding a book 1 of two settings records and kEntries entries.
class BigBook {
 public:
  BigBook() {
    char tmpl[] = "/tmp/telvox-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::mt19937 rng(5);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(kEntries + 2) * books::kRecordLength);
    for (int k = 1; k <= kEntries + 2; ++k) {
      books::Record rec;
      if (k > 2) {
        rec.Set(books::kName, RandomName(rng));
        rec.Set(books::kNumber, "555-" + std::to_string(k));
        rec.Set(books::kCity, "Springfield");
      }
      rec.SetInt(books::kRecNumOffset, static_cast<std::int16_t>(k));
      bytes += rec.Bytes();
    }
    original_ = bytes;
    Restore();
  }
  ~BigBook() {
    books::CloseBook();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  void Restore() const { platform::ReplaceFile("DialLst1.Dat", original_); }

 private:
  std::string dir_, original_;
  std::filesystem::path old_;
};

BigBook& Book() {
  static BigBook book;
  return book;
}

// The forms run time on a headless terminal, so that a picker can be filled.
void AttachRuntime() {
  static std::unique_ptr<forms::HeadlessTerminal> terminal;
  if (!terminal) {
    terminal = std::make_unique<forms::HeadlessTerminal>(80, 25);
    forms::Runtime::Get().Attach(terminal.get());
  }
}

// Baseline: the file read in one go, its names taken and sorted.
void BM_ReadAndSortNames(benchmark::State& state) {
  Book();
  for (auto _ : state) {
    const std::string bytes = platform::ReadWholeFile("DialLst1.Dat");
    std::vector<std::string> names;
    names.reserve(kEntries);
    for (std::size_t at = 2 * books::kRecordLength; at + books::kRecordLength <= bytes.size();
         at += books::kRecordLength)
      names.push_back(bytes.substr(at, 25));
    std::stable_sort(names.begin(), names.end());
    benchmark::DoNotOptimize(names.data());
  }
}
BENCHMARK(BM_ReadAndSortNames)->Unit(benchmark::kMillisecond);

// The picker as the Book1 command fills it: open the book, read the names
// with their record positions, fill the sorted list in one go.
void BM_FillNamePicker(benchmark::State& state) {
  Book();
  AttachRuntime();
  books::NameListForm picker("BenchList");
  picker.Load();
  for (auto _ : state) {
    books::CloseBook();
    if (!books::FillNameList(picker, 1, 0)) state.SkipWithError("empty book");
    benchmark::DoNotOptimize(picker.Count());
  }
  books::CloseBook();
  state.counters["names"] = picker.Count();
}
BENCHMARK(BM_FillNamePicker)->Unit(benchmark::kMillisecond);

// Baseline for deleting: the file read once and written once, safely.
void BM_CopyBookOnce(benchmark::State& state) {
  Book();
  for (auto _ : state) {
    const std::string bytes = platform::ReadWholeFile("DialLst1.Dat");
    platform::ReplaceFile("DialLst1.Dat", bytes);
  }
}
BENCHMARK(BM_CopyBookOnce)->Unit(benchmark::kMillisecond);

// Deleting 100 entries: the book read once, the 100 picks taken out of the
// picker list one by one, the book rebuilt and put in place.
void BM_Delete100Entries(benchmark::State& state) {
  Book();
  AttachRuntime();
  books::NameListForm picker("BenchDelete");
  std::mt19937 rng(11);
  for (auto _ : state) {
    state.PauseTiming();
    Book().Restore();
    books::CloseBook();
    state.ResumeTiming();
    books::OpenBook(1);
    const std::int64_t count = books::RecordCount(1);
    const std::string image = books::ReadBookImage(count);
    std::vector<std::string> names;
    std::vector<long> positions;
    for (std::int64_t k = 3; k <= count; ++k) {
      names.push_back(image.substr(static_cast<std::size_t>(k - 1) * books::kRecordLength, 25));
      positions.push_back(static_cast<long>(k));
    }
    picker.Fill(std::move(names), std::move(positions));
    forms::Control& list = picker("List1");
    std::vector<std::int64_t> deleted;
    for (int i = 0; i < 100; ++i) {
      const int at = std::uniform_int_distribution<int>(0, list.ListCount() - 1)(rng);
      list.SetListIndex(at);
      deleted.push_back(list.ItemData(at));
      list.RemoveItem(at);
    }
    if (!books::CommitDeletions(1, image, count, deleted)) state.SkipWithError("not replaced");
  }
  Book().Restore();
}
BENCHMARK(BM_Delete100Entries)->Unit(benchmark::kMillisecond);

// Keyboard navigation in the filled list: End, Page Up, a first-letter jump
// that has to pass most of the list, Home.
void BM_ListNavigation(benchmark::State& state) {
  Book();
  AttachRuntime();
  books::NameListForm picker("BenchKeys");
  books::CloseBook();
  books::FillNameList(picker, 1, 0);
  books::CloseBook();
  forms::Control& list = picker("List1");
  for (auto _ : state) {
    list.HandleKey(forms::kKeyEnd, 0, 0);
    list.HandleKey(forms::kKeyPageUp, 0, 0);
    list.HandleKey(forms::kKeyHome, 0, 0);
    list.HandleKey(forms::kKeyPageDown, 0, 0);
    list.HandleKey(0, 0, 'y');  // "Young": near the end of the sorted list
    benchmark::DoNotOptimize(list.ListIndex());
  }
}
BENCHMARK(BM_ListNavigation)->Unit(benchmark::kMicrosecond);

}  // namespace
