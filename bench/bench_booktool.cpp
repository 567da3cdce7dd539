// telvox-books importing 30,000 vCards into an empty book 2 and exporting
// them again (a book holds at most 32,767 records, so that an import of more
// is refused): the real program (build/telvox-books) run whole, from a small
// process of its own (telvox_ptymeter run), so that the time is the
// program's and the peak resident size is the program's own and not
// inherited from this one through fork. With a photo in every card the input
// is more than ten times larger; the peak of the import is not.
//
// The floor is abook --convert of the same cards (vCard to abook's file for
// the import, back to vCard for the export), where abook is installed;
// scripts/bench.sh runs both side by side in rounds.
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "bookdata/bookfile.h"

namespace {

constexpr int kCards = 30000;

const std::string kBuild = TELVOX_BUILD_DIR;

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

// The program run by the meter: its figures (wall_s, user_s, sys_s,
// peak_kb, status), empty when the meter could not be run.
std::map<std::string, double> RunMeasured(const std::vector<std::string>& program) {
  std::string command = "'" + kBuild + "/telvox_ptymeter' run --";
  for (const std::string& arg : program) command += " '" + arg + "'";
  std::map<std::string, double> figures;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return figures;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string name;
    double value = 0;
    if (fields >> name >> value) figures[name] = value;
  }
  pclose(pipe);
  return figures;
}

long FileSize(const std::string& name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

void Report(benchmark::State& state, double peak_kb, const std::string& input, const std::string& book) {
  state.counters["input_MB"] = static_cast<double>(FileSize(input)) / 1e6;
  state.counters["book_MB"] = static_cast<double>(FileSize(book)) / 1e6;
  state.counters["peak_MB"] = peak_kb / 1e3;
  state.counters["cards_per_s"] = benchmark::Counter(kCards, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImportCards(benchmark::State& state) {
  bench::StartClean();
  const bool photos = state.range(0) != 0;
  const std::string dir = TempDir();
  const std::string input = dir + "/cards.vcf";
  WriteCards(input, photos);
  const std::string book_dir = dir + "/data";
  double peak_kb = 0;
  for (auto _ : state) {
    RemoveTree(book_dir);
    mkdir(book_dir.c_str(), 0755);
    const auto figures = RunMeasured({kBuild + "/telvox-books", "import", "--book", "2", "--dir", book_dir, input});
    if (!figures.count("status") || figures.at("status") != 0) {
      state.SkipWithError("the import failed");
      break;
    }
    state.SetIterationTime(figures.at("wall_s"));
    peak_kb = std::max(peak_kb, figures.at("peak_kb"));
  }
  Report(state, peak_kb, input, book_dir + "/" + bookdata::BookFileName(2));
  RemoveTree(dir);
}
BENCHMARK(BM_ImportCards)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("photos")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

void BM_ExportCards(benchmark::State& state) {
  bench::StartClean();
  const std::string dir = TempDir();
  const std::string input = dir + "/cards.vcf";
  WriteCards(input, false);
  const std::string book_dir = dir + "/data";
  mkdir(book_dir.c_str(), 0755);
  const auto imported = RunMeasured({kBuild + "/telvox-books", "import", "--book", "2", "--dir", book_dir, input});
  if (!imported.count("status") || imported.at("status") != 0) {
    state.SkipWithError("the import before the export failed");
    RemoveTree(dir);
    return;
  }
  const std::string output = dir + "/export.vcf";
  double peak_kb = 0;
  for (auto _ : state) {
    const auto figures =
        RunMeasured({kBuild + "/telvox-books", "export", "--book", "2", "--dir", book_dir, "-o", output});
    if (!figures.count("status") || figures.at("status") != 0) {
      state.SkipWithError("the export failed");
      break;
    }
    state.SetIterationTime(figures.at("wall_s"));
    peak_kb = std::max(peak_kb, figures.at("peak_kb"));
  }
  Report(state, peak_kb, output, book_dir + "/" + bookdata::BookFileName(2));
  RemoveTree(dir);
}
BENCHMARK(BM_ExportCards)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
