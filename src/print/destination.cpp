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

#include "common/session.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/ownfiles.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "platform/numeric.h"

namespace print {

namespace {

// The destination of the run.
struct DestinationInUse {
  Destination destination;
};

}  // namespace

std::string Destination::Name() const {
  // For a port this is also the name SendDocument opens the printer with; for a file it is the
  // text as typed, not the resolved path.
  if (kind == TargetKind::kFile) return file;
  return "LPT" + std::to_string(port) + (port == 3 ? "" : ":");
}

// A reference, so that SendDocument can clear replace_pending in the run's own destination and not
// in a copy.
Destination& PrinterDestination(common::Session& session) {
  return session.Get<DestinationInUse>().destination;
}

void Destination::SetPort(int number) {
  Destination& d = *this;
  // Starting afresh drops the file name and a pending replace of an earlier choice.
  d = Destination{};
  d.port = number < 1 || number > 3 ? 1 : number;
}

void Destination::SetFile(const std::string& name, bool replace) {
  Destination& d = *this;
  d = Destination{};
  d.kind = TargetKind::kFile;
  d.file = name;
  d.replace_pending = replace;
}

std::string RefusedTarget(const std::string& file, bool replace) {
  // Also refuses a name made only of blanks.
  if (file.find_first_not_of(' ') == std::string::npos) return "Please give the name of a file.";
  const std::string target = platform::ResolveName(file);
  const std::size_t slash = target.rfind('/');
  // "a/b.txt" gives the directory "a"; "/b.txt" gives "/", since the part before its slash is
  // empty; "b.txt" gives ".".
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string shown_dir = slash == std::string::npos ? "the current directory" : dir;

  struct stat dir_st {};
  if (stat(dir.c_str(), &dir_st) != 0 || !S_ISDIR(dir_st.st_mode))
    return "The directory " + dir + " does not exist.";
  struct stat st {};
  const bool exists = stat(target.c_str(), &st) == 0;
  // An empty base means the name ends in a slash. This test stands before the next one, because a
  // directory is not a regular file either and would get the vaguer sentence.
  if (base.empty() || base == "." || base == ".." || (exists && S_ISDIR(st.st_mode)))
    return file + " is a directory, not a file.";
  if (exists && !S_ISREG(st.st_mode)) return file + " is not a regular file.";

  if (platform::IsProgramFile(file)) return file + " is one of Telvox's own files. Please choose another name.";

  if (exists && access(target.c_str(), W_OK) != 0)
    return "Cannot write to " + file + ": " + std::strerror(errno) + ".";
  // Creating a file or putting another in its place changes the directory, so it needs write and
  // search rights there; adding to an existing file does not.
  if ((replace || !exists) && access(dir.c_str(), W_OK | X_OK) != 0)
    return "Cannot write in " + shown_dir + ": " + std::strerror(errno) + ".";
  return "";
}

std::string PrintableText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Compared as unsigned, since a signed char would make bytes from 128 on negative and blank
    // them too. One blank replaces one byte, so the length stays the same.
    if (b < 32 || b == 127) c = ' ';
  }
  return out;
}

void PrinterOutput::Print(const std::string& line) { bytes_ += line + "\r\n"; }

void PrinterOutput::Write(const std::string& bytes) { bytes_ += bytes; }

void PrinterOutput::NewPage() { bytes_ += kFormFeed; }

void PrinterOutput::EndDoc(Destination& destination) {
  // An empty document sends nothing and so leaves a pending replace in force.
  if (bytes_.empty()) return;
  SendDocument(destination, bytes_);
  // Not reached when SendDocument throws, which keeps the document for another try.
  bytes_.clear();
}

void SendDocument(common::Session& session, const std::string& bytes) {
  SendDocument(PrinterDestination(session), bytes);
}

void SendDocument(Destination& d, const std::string& bytes) {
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
  // Cleared only after the file was written: a failed print still replaces next time, while a
  // second document is added to the first.
  d.replace_pending = false;
}

int RoundHalfEven(double value) {
  // NaN and infinities give 0, and the limits below keep the value within int, as converting a
  // larger double would be undefined.
  if (!std::isfinite(value)) return 0;
  if (value > 2e9) return 2000000000;
  if (value < -2e9) return -2000000000;
  return static_cast<int>(platform::RoundHalfEven(value));
}

}  // namespace print
