// The printer destination and the printer object.
#include "print/destination.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "help/helpfile.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/printer.h"

namespace print {

namespace {

Destination& State() {
  static Destination destination;
  return destination;
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    const unsigned char ux = (x >= 'a' && x <= 'z') ? x - 32 : x;
    const unsigned char uy = (y >= 'a' && y <= 'z') ? y - 32 : y;
    if (ux != uy) return false;
  }
  return true;
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return "";
  return buffer;
}

}  // namespace

std::string Destination::Name() const {
  if (kind == TargetKind::kFile) return file;
  return "LPT" + std::to_string(port) + (port == 3 ? "" : ":");
}

const Destination& PrinterDestination() { return State(); }

void SetPortDestination(int port) {
  Destination& d = State();
  d = Destination{};
  d.port = port < 1 || port > 3 ? 1 : port;
}

void SetFileDestination(const std::string& file, bool replace) {
  Destination& d = State();
  d = Destination{};
  d.kind = TargetKind::kFile;
  d.file = file;
  d.replace_pending = replace;
}

void ResetDestination() { State() = Destination{}; }

const std::vector<std::string>& ProgramDataFiles() {
  static const std::vector<std::string> files = {"DialLst1.Dat",
                                                 "DialLst2.Dat",
                                                 "DialJbCd.Dat",
                                                 "Dial.tmp",
                                                 "DialNote.txt",
                                                 "Telvox1.txt",
                                                 "Telvox2.txt",
                                                 "FoneHelp.hlp",
                                                 "FoneRead.hlp",
                                                 "FoneHlp1.hlp",
                                                 "FonEdit.ini",
                                                 "FonCtrlP.ini",
                                                 platform::kDirectoryLockName};
  return files;
}

bool IsProgramFile(const std::string& file, const std::string& data_dir) {
  const std::string target = platform::ResolveName(file);
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  struct stat st {};
  const bool exists = stat(target.c_str(), &st) == 0;
  const std::string real_dir = RealPath(dir);
  // Where each file is: the data directory, and for the help files also
  // the directories the program finds its installed ones in.
  std::vector<std::string> homes = {data_dir.empty() ? std::string(".") : data_dir};
  for (const std::string& d : help::HelpDataDirectories())
    if (!d.empty()) homes.push_back(d);
  for (const std::string& own : ProgramDataFiles()) {
    const bool help_file = own.size() > 4 && SameNoCase(own.substr(own.size() - 4), ".hlp");
    for (std::size_t h = 0; h < (help_file ? homes.size() : 1); ++h) {
      // By name in that directory, and by identity wherever the name
      // leads (a link to a book is a book).
      const std::string home = RealPath(homes[h]);
      if (!home.empty() && home == real_dir && SameNoCase(base, own)) return true;
      if (!exists) continue;
      struct stat own_st {};
      const std::string own_path = platform::ResolveName(homes[h] + "/" + own);
      if (stat(own_path.c_str(), &own_st) == 0 && own_st.st_dev == st.st_dev && own_st.st_ino == st.st_ino)
        return true;
    }
  }
  return false;
}

std::string RefusedTarget(const std::string& file, bool replace) {
  if (file.find_first_not_of(' ') == std::string::npos) return "Please give the name of a file.";
  const std::string target = platform::ResolveName(file);
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string shown_dir = slash == std::string::npos ? "the current directory" : dir;

  struct stat dir_st {};
  if (stat(dir.c_str(), &dir_st) != 0 || !S_ISDIR(dir_st.st_mode))
    return "The directory " + dir + " does not exist.";
  struct stat st {};
  const bool exists = stat(target.c_str(), &st) == 0;
  if (base.empty() || base == "." || base == ".." || (exists && S_ISDIR(st.st_mode)))
    return file + " is a directory, not a file.";
  if (exists && !S_ISREG(st.st_mode)) return file + " is not a regular file.";

  if (IsProgramFile(file)) return file + " is one of Telvox's own files. Please choose another name.";

  if (exists && access(target.c_str(), W_OK) != 0)
    return "Cannot write to " + file + ": " + std::strerror(errno) + ".";
  if ((replace || !exists) && access(dir.c_str(), W_OK | X_OK) != 0)
    return "Cannot write in " + shown_dir + ": " + std::strerror(errno) + ".";
  return "";
}

std::string PrintableText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = ' ';
  }
  return out;
}

void PrinterOutput::Print(const std::string& line) { bytes_ += line + "\r\n"; }

void PrinterOutput::Write(const std::string& bytes) { bytes_ += bytes; }

void PrinterOutput::NewPage() { bytes_ += kFormFeed; }

void PrinterOutput::EndDoc() {
  if (bytes_.empty()) return;
  SendDocument(bytes_);
  bytes_.clear();
}

void SendDocument(const std::string& bytes) {
  Destination& d = State();
  if (d.IsPrinter()) {
    std::unique_ptr<platform::PrinterJob> job = platform::GetPrinter().Open(d.Name());
    job->Write(bytes);
    job->Finish();
    return;
  }
  // Looked at again: the directory may have gone since it was chosen.
  const std::string why = RefusedTarget(d.file, d.replace_pending);
  if (!why.empty()) throw std::runtime_error(why);
  platform::GetPrinter().PrintToFile(d.file, bytes, d.replace_pending);
  d.replace_pending = false;
}

int RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  if (value > 2e9) return 2000000000;
  if (value < -2e9) return -2000000000;
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace print
