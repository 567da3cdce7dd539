// Address books of 100,000 entries (about 31 MB): reading the book whole,
// filling the name picker and deleting 100 entries, each against its floor
// (the least a program must do for the same result: one read into a buffer
// of the file's size, the names sorted in the picker's case-blind order;
// one write of the new book, flushed and renamed into place).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "bookdata/bookfile.h"
#include "bookdata/bookread.h"
#include "books/delete.h"
#include "books/namelist.h"
#include "common/mainwindow.h"
#include "common/session.h"
#include "forms/forms.h"
#include "forms/headless_terminal.h"
#include "platform/descriptor.h"
#include "platform/files.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kDeletes = 100;

std::string RandomName(std::mt19937& rng) {
  static const char* const kFirst[] = {"Adams", "Brown",  "Clark", "Davis", "Evans",  "Smith",
                                       "Jones", "Miller", "Moore", "Young", "walker", "king"};
  std::uniform_int_distribution<int> pick(0, 11), digit(0, 9999);
  return std::string(kFirst[pick(rng)]) + ", " + std::to_string(digit(rng)) + " " +
         static_cast<char>('A' + digit(rng) % 26);
}

// The session the pickers and the book file belong to.
common::Session& BenchSession() {
  static common::Session session;
  return session;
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
    bytes.reserve(static_cast<std::size_t>(kEntries + 2) * bookdata::kRecordLength);
    for (int k = 1; k <= kEntries + 2; ++k) {
      bookdata::Record rec;
      if (k > 2) {
        rec.Set(bookdata::kName, RandomName(rng));
        rec.Set(bookdata::kNumber, "555-" + std::to_string(k));
        rec.Set(bookdata::kCity, "Springfield");
      }
      rec.SetInt(bookdata::kRecNumOffset, static_cast<std::int16_t>(k));
      bytes += rec.Bytes();
    }
    original_ = bytes;
    Restore();
  }
  ~BigBook() {
    BenchSession().book.Close();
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

// The main window the picker opens beside: a window of the program's size
// whose controls stand for the ones the books reach.
class BenchPhone : public forms::Form, public common::MainWindow {
 public:
  BenchPhone() : forms::Form("Phone") {}
  void Build() override {
    Move(0, 0, 80, 24);
    SetCaption("Telvox");
    Add(forms::Kind::TextBox, "NameDisplay", 2, 2, 30, 1);
    Add(forms::Kind::TextBox, "NumberDisplay", 2, 4, 30, 1);
    Add(forms::Kind::Label, "Status", 2, 6, 30, 1, "No Call in Progress");
    for (int i = 0; i <= 16; ++i)
      AddAt(forms::Kind::CommandButton, "DialKey", i, 40 + (i % 4) * 8, 2 + i / 4 * 2, 6, 1);
  }
  forms::Form& Window() override { return *this; }
  forms::Control& NameDisplay() override { return (*this)("NameDisplay"); }
  forms::Control& NumberDisplay() override { return (*this)("NumberDisplay"); }
  forms::Control& PadKey(int index) override { return (*this)("DialKey", index); }
  forms::Control& PrevButton() override { return (*this)("Status"); }
  forms::Control& NextButton() override { return (*this)("Status"); }
  forms::Control& ElapsedWindow() override { return (*this)("Status"); }
  forms::Control& CallStatus() override { return (*this)("Status"); }
  forms::Control& ModemStatus() override { return (*this)("Status"); }
  forms::Control& PasswordStatus() override { return (*this)("Status"); }
  forms::Control& DateWindow() override { return (*this)("Status"); }
  forms::Control& TimeWindow() override { return (*this)("Status"); }
  void Clear() override {
    NameDisplay().SetText("");
    NumberDisplay().SetText("");
  }
  void Colour() override {}
};

// The forms run time on a headless terminal of 80 by 25 with the main
// window shown, so that a picker can be loaded, shown and drawn.
forms::HeadlessTerminal& AttachRuntime() {
  static std::unique_ptr<forms::HeadlessTerminal> terminal;
  static std::unique_ptr<BenchPhone> phone;
  if (!terminal) {
    terminal = std::make_unique<forms::HeadlessTerminal>(80, 25);
    forms::Runtime::Get().Attach(terminal.get());
    phone = std::make_unique<BenchPhone>();
    BenchSession().SetMain(phone.get());
    phone->Show();
  }
  return *terminal;
}

// The picker's order: ASCII letters compared as capitals, other bytes as
// they are, a shorter name first; equal names keep the book's order.
bool LessNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    const int x = up(static_cast<unsigned char>(a[i])), y = up(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// The whole file in one read into a buffer of its size.
std::string ReadOnce(const char* name) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) throw std::runtime_error("cannot read the book");
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + have, bytes.size() - have);
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(have);
  return bytes;
}

// The bytes written to a new file, flushed, and renamed over the old one.
void WriteOnce(const char* name, const std::string& bytes) {
  const std::string temp = std::string(".") + name + ".bench";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || platform::WriteAll(fd, bytes) != 0 || fsync(fd) != 0)
    throw std::runtime_error("cannot write the book");
  close(fd);
  if (rename(temp.c_str(), name) != 0) throw std::runtime_error("cannot rename the book");
}

// Floor of reading the book whole.
void BM_ReadBookFloor(benchmark::State& state) {
  Book();
  bench::StartClean();
  for (auto _ : state) benchmark::DoNotOptimize(ReadOnce("DialLst1.Dat").data());
}
BENCHMARK(BM_ReadBookFloor)->Unit(benchmark::kMillisecond);

// The program's whole-file read of the same book.
void BM_ReadWholeBook(benchmark::State& state) {
  Book();
  bench::StartClean();
  for (auto _ : state) benchmark::DoNotOptimize(platform::ReadWholeFile("DialLst1.Dat").data());
}
BENCHMARK(BM_ReadWholeBook)->Unit(benchmark::kMillisecond);

// Floor of filling the picker: the file read once, its names taken with
// their record positions and put in the picker's order.
void BM_ReadAndSortNames(benchmark::State& state) {
  Book();
  bench::StartClean();
  for (auto _ : state) {
    const std::string bytes = ReadOnce("DialLst1.Dat");
    std::vector<std::pair<std::string, long>> names;
    names.reserve(kEntries);
    long position = 3;
    for (std::size_t at = 2 * bookdata::kRecordLength; at + bookdata::kRecordLength <= bytes.size();
         at += bookdata::kRecordLength)
      names.emplace_back(bytes.substr(at, 25), position++);
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return LessNoCase(a.first, b.first); });
    benchmark::DoNotOptimize(names.data());
  }
}
BENCHMARK(BM_ReadAndSortNames)->Unit(benchmark::kMillisecond);

// The picker as the Book1 command fills it: open the book, read the names
// with their record positions, fill the sorted list in one go.
void BM_FillNamePicker(benchmark::State& state) {
  Book();
  AttachRuntime();
  books::NameListForm picker(BenchSession(), "BenchList");
  picker.Load();
  bench::StartClean();
  for (auto _ : state) {
    BenchSession().book.Close();
    if (!books::FillNameList(BenchSession(), picker, 1, 0)) state.SkipWithError("empty book");
    benchmark::DoNotOptimize(picker.Count());
  }
  BenchSession().book.Close();
  state.counters["names"] = picker.Count();
}
BENCHMARK(BM_FillNamePicker)->Unit(benchmark::kMillisecond);

// Floor of deleting: the book read once, and the new book (100 records
// shorter) written once, flushed and renamed into place.
void BM_CopyBookOnce(benchmark::State& state) {
  Book();
  bench::StartClean();
  for (auto _ : state) {
    const std::string bytes = ReadOnce("DialLst1.Dat");
    WriteOnce("DialLst1.Dat", bytes.substr(0, bytes.size() - kDeletes * bookdata::kRecordLength));
    state.PauseTiming();
    Book().Restore();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyBookOnce)->Unit(benchmark::kMillisecond);

// Deleting 100 entries with Delete Name itself (books::DeleteNames on the
// headless terminal): the book read once, the picker filled and shown,
// each pick reached by keys as a user reaches it (Home, a number of Page
// Downs) and taken with Enter, the picker drawn again without it; Escape
// ends the picking and the book is rebuilt and put in place.
void BM_Delete100Entries(benchmark::State& state) {
  Book();
  forms::HeadlessTerminal& terminal = AttachRuntime();
  bench::StartClean();
  std::mt19937 rng(11);
  const auto key = [&](int code, std::uint8_t ch = 0) {
    forms::InputEvent event;
    event.key_code = code;
    event.ch = ch;
    terminal.Push(event);
  };
  for (auto _ : state) {
    state.PauseTiming();
    Book().Restore();
    BenchSession().book.Close();
    for (int i = 0; i < kDeletes; ++i) {
      key(forms::kKeyHome);
      for (int pages = std::uniform_int_distribution<int>(0, 5)(rng); pages > 0; --pages)
        key(forms::kKeyPageDown);
      key(forms::kKeyReturn, forms::kKeyReturn);
    }
    key(forms::kKeyEscape, 27);  // Escape: the picking is over
    state.ResumeTiming();
    books::DeleteNames(BenchSession(), 1);
    state.PauseTiming();
    if (BenchSession().book.OpenNumber() != 0) BenchSession().book.Close();
    if (static_cast<long>(platform::FileLength("DialLst1.Dat").value_or(0)) !=
        static_cast<long>(kEntries + 2 - kDeletes) * bookdata::kRecordLength)
      state.SkipWithError("the book was not rewritten without the 100 picks");
    state.ResumeTiming();
  }
  Book().Restore();
}
BENCHMARK(BM_Delete100Entries)->Unit(benchmark::kMillisecond);

// Keyboard navigation in the filled list: End, Page Up, a first-letter jump
// that has to pass most of the list, Home.
void BM_ListNavigation(benchmark::State& state) {
  Book();
  AttachRuntime();
  books::NameListForm picker(BenchSession(), "BenchKeys");
  BenchSession().book.Close();
  books::FillNameList(BenchSession(), picker, 1, 0);
  BenchSession().book.Close();
  bench::StartClean();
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
