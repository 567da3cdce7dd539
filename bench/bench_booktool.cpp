// telvox-books importing 100,000 vCards into an empty book 2, the whole
// real path (reading the file, unfolding and decoding the cards, the
// mapping, the duplicate check, the rewrite of the book). The peak of the
// resident memory of the import (run in a child process) is reported
// beside the sizes of the input and of the book: with a photo in every
// card the input is more than ten times larger, the peak is not.
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "bookdata/bookfile.h"
#include "booktool/cli.h"

namespace {

constexpr int kCards = 100000;

std::string TempDir() {
  char tmpl[] = "/tmp/telvox-bench-books-XXXXXX";
  return mkdtemp(tmpl);
}

void RemoveTree(const std::string& dir) {
  nftw(
      dir.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

// Cards as a phone writes them, written to the file a card at a time.
void WriteCards(const std::string& name, bool photos) {
  std::ofstream out(name, std::ios::binary);
  std::string photo;
  if (photos) {
    for (int line = 0; line < 50; ++line) photo += " " + std::string(74, 'A' + line % 26) + "\r\n";
  }
  for (int i = 0; i < kCards; ++i) {
    const std::string n = std::to_string(i);
    out << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Person" << n << ";Pat;;;\r\nFN:Pat Person" << n
        << "\r\nORG:Example Widgets\r\nTEL;TYPE=CELL,PREF:+1 555 " << 1000000 + i
        << "\r\nTEL;TYPE=WORK,FAX:+1 555 0100\r\nEMAIL;TYPE=INTERNET:pat" << n
        << "@example.org\r\nADR;TYPE=WORK:;;" << n << " Main Street;Springfield;IL;62701;USA\r\n"
        << "NOTE:Met at the trade fair\\, booth " << n << "\r\n";
    if (photos) out << "PHOTO;ENCODING=b;TYPE=JPEG:\r\n" << photo;
    out << "END:VCARD\r\n";
  }
}

// Runs the import in a child process, so that the child's peak resident
// size is the import's own; returns the exit status and the peak.
int ImportInChild(const std::string& dir, const std::string& input, long* peak_kb) {
  const pid_t pid = fork();
  if (pid == 0) {
    // What the tool tells goes nowhere, as to /dev/null.
    std::ostream out(nullptr), err(nullptr);
    _exit(booktool::Run({"import", "--book", "2", "--dir", dir, input}, out, err));
  }
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
  *peak_kb = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

void BM_ImportCards(benchmark::State& state) {
  const bool photos = state.range(0) != 0;
  const std::string dir = TempDir();
  const std::string input = dir + "/cards.vcf";
  WriteCards(input, photos);
  const std::string book_dir = dir + "/data";
  long peak_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveTree(book_dir);
    mkdir(book_dir.c_str(), 0755);
    state.ResumeTiming();
    long peak = 0;
    const int status = ImportInChild(book_dir, input, &peak);
    if (status != 0) state.SkipWithError("the import failed");
    peak_kb = std::max(peak_kb, peak);
  }
  std::ifstream in(input, std::ios::binary | std::ios::ate);
  std::ifstream book(book_dir + "/" + bookdata::BookFileName(2), std::ios::binary | std::ios::ate);
  state.counters["input_MB"] = static_cast<double>(in.tellg()) / 1e6;
  state.counters["book_MB"] = static_cast<double>(book.tellg()) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1e3;
  state.counters["start_MB"] = static_cast<double>(ResidentKb()) / 1e3;  // what the child began with
  state.counters["cards_per_s"] = benchmark::Counter(kCards, benchmark::Counter::kIsIterationInvariantRate);
  RemoveTree(dir);
}
BENCHMARK(BM_ImportCards)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("photos")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
