/*
 * Decides where the data lives, makes that directory when asked and moves the process into it.
 * FindDataDirectory passes the choice on to MakeDataDirectory, or with make false only checks it
 * and creates nothing. Failures come back as an empty path or false, with a sentence in *error
 * when the caller gave a pointer. Relative names are resolved against the current directory, which
 * EnterDataDirectory changes for the whole process, so the choice has to be made before entering.
 */
#include "platform/datadir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

// A path without "." parts, doubled or trailing slashes; ".." is kept, as
// only the system knows where it leads past a symbolic link.
std::string Clean(const std::string& path) {
  std::string out;
  std::size_t at = 0;
  // The parts of "/a//./b/" are "", "a", "", ".", "b" and "", which gives "/a/b".
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    // Each kept part brings its own slash, so the result is absolute whatever came in; callers
    // must pass an absolute path.
    if (!part.empty() && part != ".") out += "/" + part;
    at = end + 1;
  }
  return out.empty() ? "/" : out;
}

// A path the user named, taken from the current directory when relative
// (and left relative when the current directory has no name any more).
std::string Absolute(const std::string& path) {
  if (path[0] == '/') return Clean(path);
  const std::string here = CurrentDirectory();
  // Clean would put a slash before a relative path and make it name another place, so without an
  // absolute base the path stays untouched.
  return here.empty() || here[0] != '/' ? path : Clean(here + "/" + path);
}

// An unset variable and an empty one look the same to callers: both give "".
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The user's home directory: HOME when it is an absolute path, else the
// user database's; empty when neither names one.
std::string HomeDirectory() {
  const std::string home = Variable("HOME");
  if (!home.empty() && home[0] == '/') return home;
  // The strings that entry points to live in this buffer, so pw_dir has to be copied into the
  // returned string before the function ends.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with found left null, so both are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return "";
}

// mkdir -p: 0 when the directory is there, else the errno of the part that
// could not be made.
int MakeDirectories(const std::string& path) {
  // The full path is tried first and the parents only after ENOENT. With only /h there, "/h/a/b"
  // fails, the call for "/h/a" succeeds, and the second mkdir below makes "/h/a/b".
  if (mkdir(path.c_str(), 0700) == 0) return 0;
  const int first = errno;
  // EEXIST is also the answer when a plain file has the name.
  if (first == EEXIST) return IsDirectory(path) ? 0 : ENOTDIR;
  if (first != ENOENT) return first;
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return first;
  if (const int parent = MakeDirectories(path.substr(0, slash)); parent != 0) return parent;
  // Another process may have made the directory since the first try; that counts as success.
  if (mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectory(path))) return 0;
  return errno;
}

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out = real;
  std::free(real);
  return out;
}

// A flag of its own is needed because the remembered start directory may itself be empty.
bool& Entered() {
  static bool entered = false;
  return entered;
}

std::string& Started() {
  static std::string started;
  return started;
}

}  // namespace

DataDirectoryChoice ChooseDataDirectory(const std::string& option, const std::string& book) {
  if (!option.empty()) return {Absolute(option), DataDirectorySource::kOption, ""};
  if (const std::string named = Variable(kDataDirectoryVariable.c_str()); !named.empty())
    return {Absolute(named), DataDirectorySource::kEnvironment, ""};
  if (!ListDirectory(".", book, false, true).empty())
    return {CurrentDirectory(), DataDirectorySource::kCurrent, ""};
  // A relative XDG_DATA_HOME is passed over, and the home directory decides.
  if (const std::string xdg = Variable("XDG_DATA_HOME"); !xdg.empty() && xdg[0] == '/')
    return {Clean(xdg + "/telvox"), DataDirectorySource::kXdgDataHome, ""};
  const std::string home = HomeDirectory();
  if (home.empty())
    return {"", DataDirectorySource::kHome,
            "No home directory is known (HOME names none), so there is no usual place for the data: name "
            "the data directory with --dir or " +
                kDataDirectoryVariable + "."};
  return {Clean(home + "/.local/share/telvox"), DataDirectorySource::kHome, ""};
}

std::string DataDirectoryText(const DataDirectoryChoice& choice, const std::string& book) {
  if (choice.path.empty()) return choice.error + "\n";
  std::string why;
  switch (choice.source) {
    case DataDirectorySource::kOption:
      why = "named by --dir";
      break;
    case DataDirectorySource::kEnvironment:
      why = "named by " + kDataDirectoryVariable;
      break;
    case DataDirectorySource::kCurrent:
      why = "the current directory, which holds " + book;
      break;
    case DataDirectorySource::kXdgDataHome:
      why = "$XDG_DATA_HOME/telvox";
      break;
    case DataDirectorySource::kHome:
      why = "the usual place, ~/.local/share/telvox";
      break;
  }
  std::string text = "Data directory: " + choice.path + " (" + why + ")\n";
  if (!IsDirectory(choice.path)) text += "It is not there yet: Telvox makes it when it first starts.\n";
  return text;
}

std::string MakeDataDirectory(const std::string& path, const std::string& book, std::string* error) {
  if (const int made = MakeDirectories(path); made != 0) {
    // ENOTDIR also comes when a parent is a file. Then stat on the path itself fails too, and the
    // general message is used.
    struct stat st {};
    if (error)
      *error = made == ENOTDIR && stat(path.c_str(), &st) == 0
                   ? "The data directory " + path + " is not a directory."
                   : "The data directory " + path + " cannot be made: " + std::strerror(made) + ".";
    return "";
  }
  // Books kept read-only may still be read (and a write into them is then
  // refused by the directory's lock); a directory without a book must be
  // one a book can be begun in.
  const bool holds_book = !ListDirectory(path, book, false, true).empty() ||
                          !ListDirectory(path, "DialLst?.Dat", false, true).empty();
  // The message below reports the errno of the access call that failed, so no other call belongs
  // in between.
  const bool usable =
      access(path.c_str(), R_OK | X_OK) == 0 && (holds_book || access(path.c_str(), W_OK) == 0);
  if (!usable) {
    if (error) *error = "The data directory " + path + " cannot be used: " + std::strerror(errno) + ".";
    return "";
  }
  return RealPath(path);
}

std::string FindDataDirectory(const std::string& option, const std::string& book, bool make,
                              std::string* error) {
  const DataDirectoryChoice choice = ChooseDataDirectory(option, book);
  if (choice.path.empty()) {
    if (error) *error = choice.error;
    return "";
  }
  if (make) return MakeDataDirectory(choice.path, book, error);
  struct stat st {};
  // What cannot be found has no links to resolve, so the chosen path goes back as it is, without
  // an error.
  if (stat(choice.path.c_str(), &st) != 0) return choice.path;
  if (!S_ISDIR(st.st_mode)) {
    if (error) *error = "The data directory " + choice.path + " is not a directory.";
    return "";
  }
  return RealPath(choice.path);
}

bool EnterDataDirectory(const std::string& path, std::string* error) {
  // Read before chdir, as afterwards it would name the data directory; stored only once chdir has
  // succeeded, so a failure leaves the record alone.
  const std::string started = CurrentDirectory();
  if (chdir(path.c_str()) != 0) {
    if (error) *error = "The data directory " + path + " cannot be entered: " + std::strerror(errno) + ".";
    return false;
  }
  Started() = started;
  Entered() = true;
  return true;
}

std::string StartDirectory() { return Entered() ? Started() : CurrentDirectory(); }

// Clears the record only. The process stays where it is, and StartDirectory reports the current
// directory again.
void ForgetStartDirectory() {
  Entered() = false;
  Started().clear();
}

}  // namespace platform
