#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include "platform/text.h"
#include "platform/descriptor.h"

namespace platform {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool LessNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = Lower(a[i]), y = Lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// A write beyond the file-size limit (EFBIG) is a full disk to the user.
std::string Reason(int err) { return std::strerror(err == EFBIG ? ENOSPC : err); }

[[noreturn]] void Fail(const std::string& what, const std::string& name, int err) {
  throw FileError(what + " " + name + ": " + Reason(err) + ".");
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Splits "dir/name" into "dir/" (with its slash, maybe empty) and "name".
void SplitPath(const std::string& path, std::string& dir, std::string& base) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir.clear();
    base = path;
  } else {
    dir = path.substr(0, slash + 1);
    base = path.substr(slash + 1);
  }
}

// The entry of the directory whose name equals name ignoring case; the
// exact spelling wins, else the first in sorted order.
std::optional<std::string> FindNoCase(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (!EqualNoCase(entry, name)) continue;
    if (entry == name) {
      found = entry;
      break;
    }
    if (!found || entry < *found) found = entry;
  }
  closedir(d);
  return found;
}

// Reads a regular file whole, or up to cap bytes. The file is opened
// without blocking, so that a FIFO or a device named in its place cannot
// hold the program; the buffer is sized from the file's length, so that a
// large file takes one read.
// Opens a regular file for reading, without blocking; *st its status.
// missing: when given, a file that is not there sets it and gives -1
// instead of throwing.
int OpenRegularFile(const std::string& name, struct stat* st, bool* missing = nullptr) {
  const std::string resolved = ResolveName(name);
  const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0 && errno == ENOENT && missing) {
    *missing = true;
    return -1;
  }
  if (fd < 0) Fail("Cannot read file", name, errno);
  if (fstat(fd, st) != 0) {
    const int err = errno;
    close(fd);
    Fail("Cannot read file", name, err);
  }
  if (!S_ISREG(st->st_mode)) {
    close(fd);
    if (S_ISDIR(st->st_mode)) Fail("Cannot read file", name, EISDIR);
    throw FileError("Cannot read file " + name + ": it is not a regular file.");
  }
  return fd;
}

std::string ReadRegularFile(const std::string& name, std::optional<std::size_t> cap, bool* missing = nullptr) {
  struct stat st {};
  const int fd = OpenRegularFile(name, &st, missing);
  if (fd < 0) return {};
  const std::size_t want = cap ? *cap : std::numeric_limits<std::size_t>::max();
  const std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  std::string content;
  try {
    // One byte more than the length, so that the end shows in one read.
    content.resize(std::min(want, size == std::numeric_limits<std::size_t>::max() ? size : size + 1));
  } catch (const std::bad_alloc&) {
    close(fd);
    throw FileError("Cannot read file " + name + ": it does not fit in memory.");
  }
  std::size_t have = 0;
  for (;;) {
    if (have == content.size()) {
      if (content.size() >= want) break;
      // The file grew since it was measured: read on in steps.
      content.resize(std::min(want, content.size() + 65536));
    }
    const ssize_t n = read(fd, content.data() + have, content.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      Fail("Cannot read file", name, err);
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  close(fd);
  content.resize(have);
  return content;
}

bool Match(const char* p, const char* n) {
  // Iterative glob match with backtracking on the last "*".
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p == '?' || (*p && Lower(*p) == Lower(*n))) {
      ++p;
      ++n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

bool IsDirEntry(const std::string& dir, const dirent* e) {
  if (e->d_type == DT_DIR) return true;
  if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) return false;
  return IsDirectory(dir + e->d_name);
}

}  // namespace

std::string ResolveName(const std::string& name) {
  if (name.empty() || Exists(name)) return name;
  // Walk the path one component at a time, taking the spelling found on
  // disk for every component that does not exist as written.
  std::string resolved;
  std::size_t pos = 0;
  if (name[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos <= name.size()) {
    std::size_t slash = name.find('/', pos);
    const bool last = slash == std::string::npos;
    if (last) slash = name.size();
    const std::string part = name.substr(pos, slash - pos);
    std::string next;
    if (part.empty() || part == "." || part == "..") {
      next = part;
    } else if (Exists(resolved + part)) {
      next = part;
    } else if (auto found = FindNoCase(resolved, part)) {
      next = *found;
    } else {
      // Nothing on disk: the rest stays as given.
      return resolved + name.substr(pos);
    }
    resolved += next;
    if (last) break;
    resolved += '/';
    pos = slash + 1;
  }
  return resolved;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (Match(pattern.c_str(), name.c_str())) return true;
  // As on DOS, "NAME.*" also matches a name without an extension.
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos) {
    return Match(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  }
  return false;
}

std::vector<std::string> ListDirectory(const std::string& dir, const std::string& pattern, bool dirs_only,
                                       bool files_only) {
  std::vector<std::string> names;
  std::string prefix = dir.empty() ? std::string() : ResolveName(dir);
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  DIR* d = opendir(prefix.empty() ? "." : prefix.c_str());
  if (!d) return names;
  const bool want_hidden = !pattern.empty() && pattern[0] == '.';
  while (dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // Names starting with a dot are hidden unless the pattern asks for them.
    if (entry[0] == '.' && !want_hidden) continue;
    if (!pattern.empty() && !WildcardMatch(pattern, entry)) continue;
    if (dirs_only || files_only) {
      const bool is_dir = IsDirEntry(prefix, e);
      if (dirs_only && !is_dir) continue;
      if (files_only && is_dir) continue;
    }
    names.push_back(entry);
  }
  closedir(d);
  std::sort(names.begin(), names.end(), LessNoCase);
  return names;
}

int FileExists(const std::string& pattern) {
  std::string dir, base;
  SplitPath(pattern, dir, base);
  if (base.empty()) return 0;
  return static_cast<int>(ListDirectory(dir, base, false, true).size());
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::int64_t> FileLength(const std::string& name) {
  struct stat st {};
  if (stat(ResolveName(name).c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

std::string CurrentDirectory() {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.c_str();
}

bool ChangeDirectory(const std::string& path, std::string* error) {
  const std::string resolved = ResolveName(path);
  if (chdir(resolved.c_str()) == 0) return true;
  if (error) *error = "Cannot change to the directory " + path + ": " + Reason(errno) + ".";
  return false;
}

void DeleteFile(const std::string& name) {
  const std::string resolved = ResolveName(name);
  if (unlink(resolved.c_str()) != 0) Fail("Cannot delete file", name, errno);
}

void RenameFile(const std::string& from, const std::string& to) {
  const std::string source = ResolveName(from);
  const std::string target = ResolveName(to);
  struct stat a {
  }, b{};
  if (lstat(source.c_str(), &a) != 0) {
    throw FileError("Cannot rename file " + from + " to " + to + ": " + Reason(errno) + ".");
  }
  // Renaming never replaces another file (a change of case is allowed).
  if (lstat(target.c_str(), &b) == 0 && !(a.st_dev == b.st_dev && a.st_ino == b.st_ino)) {
    throw FileError("Cannot rename file " + from + " to " + to + ": a file named " + to + " already exists.");
  }
  // A new name that differs only in case keeps its own spelling.
  const std::string new_name = (target == source) ? to : target;
  if (rename(source.c_str(), new_name.c_str()) != 0) {
    throw FileError("Cannot rename file " + from + " to " + to + ": " + Reason(errno) + ".");
  }
}

std::string ReadWholeFile(const std::string& name) { return ReadRegularFile(name, std::nullopt); }

std::string ReadFileCapped(const std::string& name, std::size_t limit) {
  const std::size_t cap = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
  return ReadRegularFile(name, cap);
}

std::optional<std::string> ReadFileCappedIfThere(const std::string& name, std::size_t limit) {
  const std::size_t cap = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
  bool missing = false;
  std::string bytes = ReadRegularFile(name, cap, &missing);
  if (missing) return std::nullopt;
  return bytes;
}

std::vector<std::string> ReadLines(const std::string& name) { return SplitLines(ReadWholeFile(name)); }

namespace {

const ReplaceFileHooks* replace_hooks = nullptr;

void AtStep(const char* step) {
  if (replace_hooks && replace_hooks->at_step) replace_hooks->at_step(step);
}

std::mutex observer_mutex;
std::function<void(const std::string&)>& Observer() {
  static std::function<void(const std::string&)> observer;
  return observer;
}

void Observe(const std::string& call) {
  std::function<void(const std::string&)> observer;
  {
    std::lock_guard<std::mutex> lock(observer_mutex);
    observer = Observer();
  }
  if (observer) observer(call);
}

// The file a name stands for once every symbolic link on its last
// component is followed; a link to nothing gives the name it points to.
std::string FollowLinks(const std::string& name, const std::string& shown) {
  std::string path = name;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (hops >= 40) Fail("Cannot write to file", shown, ELOOP);
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) Fail("Cannot write to file", shown, errno);
    link.resize(static_cast<std::size_t>(n));
    if (link.empty()) Fail("Cannot write to file", shown, ENOENT);
    if (link[0] == '/') {
      path = link;
    } else {
      std::string dir, base;
      SplitPath(path, dir, base);
      path = dir + link;
    }
  }
}

// The temporary name of a rewrite of base by this process: "." base "."
// process id "." count ".tmp", beside the file.
std::string TemporaryName(const std::string& dir, const std::string& base) {
  static std::atomic<unsigned> counter{0};
  return dir + "." + base + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
}

// The process id in a temporary name of a rewrite of base (of any file
// when base is empty), or 0 when the entry is not one.
pid_t TemporaryNameOwner(const std::string& entry, const std::string& base) {
  const std::string tail = ".tmp";
  if (entry.size() <= tail.size() || entry[0] != '.' ||
      entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0)
    return 0;
  std::string rest = entry.substr(0, entry.size() - tail.size());
  // Takes the digits after the last dot off the end.
  auto take_number = [&rest](std::size_t max_digits, std::string* digits) {
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot + 1 == rest.size() || rest.size() - dot - 1 > max_digits)
      return false;
    *digits = rest.substr(dot + 1);
    for (const char c : *digits)
      if (c < '0' || c > '9') return false;
    rest.resize(dot);
    return true;
  };
  std::string count, pid;
  if (!take_number(10, &count) || !take_number(9, &pid)) return 0;
  // What is left is "." and the name of the file being rewritten.
  if (rest.size() < 2 || (!base.empty() && rest != "." + base)) return 0;
  return static_cast<pid_t>(std::stol(pid));
}

bool ProcessGone(pid_t pid) { return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

// Removes the temporary files of rewrites of base (of any file when base
// is empty) in dir whose process has ended.
int RemoveStaleTemporaries(const std::string& dir, const std::string& base) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return 0;
  std::vector<std::string> stale;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] != '.') continue;
    if (ProcessGone(TemporaryNameOwner(e->d_name, base))) stale.push_back(e->d_name);
  }
  closedir(d);
  int removed = 0;
  for (const std::string& entry : stale) {
    const std::string path = (dir.empty() ? std::string() : dir) + entry;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

// Gives the written file its name: a file made with O_TMPFILE is linked
// under a temporary name first (a name cannot be linked over another).
bool LinkUnnamed(int fd, const std::string& dir, const std::string& base, std::string* temp, int* err) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = TemporaryName(dir, base);
    if (linkat(fd, "", AT_FDCWD, temp->c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == ENOENT || errno == EPERM || errno == EINVAL) {
      // Linking by descriptor needs a privilege; the link in /proc does not.
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp->c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    }
    if (errno != EEXIST) {
      *err = errno;
      return false;
    }
  }
  *err = EEXIST;
  return false;
}

// Writes the content beside the target and renames it into place; 0, or
// the error that stopped it (the target is then untouched and nothing is
// left behind). *fall_back is set when a file without a name cannot be
// made or named here, so that a temporary name is to be used instead.
int WriteReplacement(const std::string& target, const std::string& dir, const std::string& base,
                     const struct stat* old, const std::function<void(const ContentSink&)>& produce,
                     bool unnamed, bool* fall_back) {
  std::string temp;
  int fd = -1;
  if (unnamed) {
    fd = open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
      *fall_back = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
      return errno;
    }
  } else {
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temp = TemporaryName(dir, base);
      fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return errno;
  }
  if (old) {
    // Owner and mode of the file being replaced, where the system allows
    // it (the owner first: changing it clears the set-id bits).
    if (fchown(fd, old->st_uid, old->st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
      // Not allowed: the new file belongs to the user who writes it.
    }
    fchmod(fd, old->st_mode & 07777);
  }
  int err = 0;
  try {
    produce([&](std::string_view piece) {
      if (err == 0) err = WriteAll(fd, piece);
    });
  } catch (...) {
    close(fd);
    if (!temp.empty()) unlink(temp.c_str());
    throw;
  }
  bool ok = err == 0;
  if (ok) {
    err = SyncFile(fd, unnamed ? dir + base + " (new content)" : temp);
    ok = err == 0;
  }
  if (ok) AtStep("written");
  if (ok && unnamed) {
    ok = LinkUnnamed(fd, dir, base, &temp, &err);
    if (ok) {
      AtStep("linked");
    } else {
      temp.clear();
      // No /proc to link through, or a file system that will not link.
      *fall_back = err == ENOENT || err == EPERM || err == EOPNOTSUPP;
    }
  }
  if (close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (ok) {
    err = MoveIntoPlace(temp, target);
    ok = err == 0;
  }
  if (!ok && !temp.empty()) unlink(temp.c_str());
  return ok ? 0 : err;
}

}  // namespace

void SetReplaceFileHooks(const ReplaceFileHooks* hooks) { replace_hooks = hooks; }

void SetFileCallObserver(std::function<void(const std::string& call)> observer) {
  std::lock_guard<std::mutex> lock(observer_mutex);
  Observer() = std::move(observer);
}

int SyncFile(int fd, const std::string& what) {
  Observe("fsync " + what);
  while (fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int MoveIntoPlace(const std::string& from, const std::string& to) {
  Observe("rename " + from + " " + to);
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void SyncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SyncFile(fd, dir + "/");
  close(fd);
}

int RemoveStaleTemporaryFiles(const std::string& dir) {
  std::string prefix = dir;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  return RemoveStaleTemporaries(prefix, "");
}

void ReplaceFile(const std::string& name, const std::string& content) {
  ReplaceFileWith(name, [&](const ContentSink& sink) { sink(content); });
}

void ReplaceFileWith(const std::string& name, const std::function<void(const ContentSink& sink)>& produce) {
  // A symbolic link stays: the file it points to is replaced, in its own
  // directory.
  const std::string target = FollowLinks(ResolveName(name), name);
  struct stat old {};
  const bool exists = lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) Fail("Cannot write to file", name, errno);
  if (exists) {
    if (S_ISDIR(old.st_mode)) Fail("Cannot write to file", name, EISDIR);
    if (!S_ISREG(old.st_mode))
      throw FileError("Cannot write to file " + name + ": it is not a regular file.");
    // The file's own permission decides, not only the directory's.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) Fail("Cannot write to file", name, errno);
  }
  std::string dir, base;
  SplitPath(target, dir, base);
  // Left by a rewrite that was cut short (the program killed between the
  // link and the rename, or where O_TMPFILE is missing).
  RemoveStaleTemporaries(dir, base);

  // The new content goes to a file without a name where the file system
  // allows it, so that nothing is left behind by a crash while writing;
  // else (or where it cannot be given a name) under a temporary name.
  const bool try_unnamed = !(replace_hooks && replace_hooks->no_unnamed_files);
  int err = 0;
  for (const bool unnamed : {true, false}) {
    if (unnamed && !try_unnamed) continue;
    bool fall_back = false;
    err = WriteReplacement(target, dir, base, exists ? &old : nullptr, produce, unnamed, &fall_back);
    if (!fall_back) break;
  }
  if (err != 0) Fail("Cannot write to file", name, err);
  SyncDirectoryOf(target);
}

FileReader::FileReader(const std::string& name) : name_(name) {
  struct stat st {};
  fd_ = OpenRegularFile(name, &st);
  length_ = static_cast<std::int64_t>(st.st_size);
}

FileReader::~FileReader() {
  if (fd_ >= 0) close(fd_);
}

void FileReader::ReadAt(std::int64_t offset, std::size_t length, std::string* out) const {
  out->resize(length);
  std::size_t have = 0;
  while (have < length) {
    const ssize_t n =
        pread(fd_, out->data() + have, length - have, static_cast<off_t>(offset) + static_cast<off_t>(have));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read file", name_, errno);
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  out->resize(have);
}

void AppendToFile(const std::string& name, const std::string& content) {
  const std::string resolved = ResolveName(name);
  struct stat there {};
  const bool existed = lstat(resolved.c_str(), &there) == 0;
  // Opened without blocking, and only a regular file is written: a FIFO
  // or a device named in its place cannot hold the program or swallow
  // the text.
  const int fd =
      open(resolved.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    if (errno == ENXIO) throw FileError("Cannot write to file " + name + ": it is not a regular file.");
    Fail("Cannot write to file", name, errno);
  }
  // A failed append (a disk that fills up half-way) is cut back to the old
  // length, so that no half-written tail is left behind.
  struct stat before {};
  if (fstat(fd, &before) != 0) {
    const int err = errno;
    close(fd);
    Fail("Cannot write to file", name, err);
  }
  if (!S_ISREG(before.st_mode)) {
    close(fd);
    throw FileError("Cannot write to file " + name + ": it is not a regular file.");
  }
  int err = WriteAll(fd, content);
  bool ok = err == 0;
  if (ok) {
    err = SyncFile(fd, resolved);
    ok = err == 0 || err == EINVAL || err == EROFS;
    if (ok) err = 0;
  }
  if (!ok && ftruncate(fd, before.st_size) != 0) {
    // Nothing more can be done; the error below names the first cause.
  }
  if (close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  // A file this append made goes again: an empty file is not a new one
  // (a log made later would miss its header block).
  if (!ok && !existed) unlink(resolved.c_str());
  if (!ok) Fail("Cannot write to file", name, err);
}

std::int16_t GetInt16(const std::string& bytes, std::size_t offset) {
  const unsigned lo = offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0;
  const unsigned hi = offset + 1 < bytes.size() ? static_cast<unsigned char>(bytes[offset + 1]) : 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

void PutInt16(std::string& bytes, std::size_t offset, std::int16_t value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, '\0');
  const auto u = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<char>(u & 0xFF);
  bytes[offset + 1] = static_cast<char>(u >> 8);
}

std::string FixedField(const std::string& text, std::size_t width) {
  if (text.size() >= width) return text.substr(0, width);
  return text + std::string(width - text.size(), ' ');
}

std::string RTrim(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

// ---------------------------------------------------------------- RecordFile

RecordFile::RecordFile(const std::string& name, std::size_t record_length) { Open(name, record_length); }

RecordFile::~RecordFile() {
  if (fd_ >= 0) close(fd_);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      record_length_(other.record_length_),
      write_error_(other.write_error_) {
  other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    record_length_ = other.record_length_;
    write_error_ = other.write_error_;
    other.fd_ = -1;
  }
  return *this;
}

void RecordFile::Open(const std::string& name, std::size_t record_length) {
  Close();
  if (record_length == 0) throw FileError("Cannot open file " + name + ": the record length is 0.");
  const std::string resolved = ResolveName(name);
  write_error_ = 0;
  // Opened without blocking: a FIFO or a device named in its place is
  // refused below instead of holding the program.
  constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = open(resolved.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    // A file that may only be read is opened for reading; writing to it
    // reports why it cannot be written.
    write_error_ = errno;
    fd = open(resolved.c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno == ENOENT) errno = write_error_;
  }
  if (fd < 0 && errno == ENXIO) throw FileError("Cannot open file " + name + ": it is not a regular file.");
  if (fd < 0) Fail("Cannot open file", name, errno);
  struct stat st {};
  if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    close(fd);
    if (S_ISDIR(st.st_mode)) Fail("Cannot open file", name, EISDIR);
    throw FileError("Cannot open file " + name + ": it is not a regular file.");
  }
  fd_ = fd;
  name_ = resolved;
  record_length_ = record_length;
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0 && errno != EINTR) Fail("Cannot write to file", name_, errno);
}

std::int64_t RecordFile::Length() const {
  if (fd_ < 0) throw FileError("The file " + name_ + " is not open.");
  struct stat st {};
  if (fstat(fd_, &st) != 0) Fail("Cannot read from file", name_, errno);
  return static_cast<std::int64_t>(st.st_size);
}

std::string RecordFile::Read(std::int64_t record) const { return ReadRecords(record, 1); }

std::string RecordFile::ReadRecords(std::int64_t first, std::int64_t count) const {
  if (fd_ < 0) throw FileError("The file " + name_ + " is not open.");
  if (first < 1) throw FileError("Bad record number " + std::to_string(first) + " in file " + name_ + ".");
  if (count <= 0) return std::string();
  const std::size_t length = static_cast<std::size_t>(count) * record_length_;
  std::string bytes(length, '\0');
  const off_t offset = static_cast<off_t>((first - 1) * static_cast<std::int64_t>(record_length_));
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = pread(fd_, bytes.data() + done, length - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read from file", name_, errno);
    }
    if (n == 0) break;  // past the end: the rest stays zero
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

void RecordFile::Write(std::int64_t record, const std::string& bytes) {
  if (fd_ < 0) throw FileError("The file " + name_ + " is not open.");
  if (record < 1) throw FileError("Bad record number " + std::to_string(record) + " in file " + name_ + ".");
  if (write_error_ != 0) Fail("Cannot write to file", name_, write_error_);
  std::string data = bytes.substr(0, std::min(bytes.size(), record_length_));
  data.resize(record_length_, '\0');
  const off_t offset = static_cast<off_t>((record - 1) * static_cast<std::int64_t>(record_length_));
  // A write that fails half-way (a full disk) leaves the file as it was:
  // the bytes it overwrote are put back and what it added is cut off.
  struct stat before {};
  if (fstat(fd_, &before) != 0) Fail("Cannot write to file", name_, errno);
  std::string old;
  if (offset < before.st_size) {
    old.resize(std::min<std::size_t>(data.size(), static_cast<std::size_t>(before.st_size - offset)));
    std::size_t got = 0;
    while (got < old.size()) {
      const ssize_t n = pread(fd_, old.data() + got, old.size() - got, offset + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    old.resize(got);
  }
  const int err = WriteAll(fd_, data, AtOffset(offset));
  if (err == 0) return;
  if (!old.empty()) WriteAll(fd_, old, AtOffset(offset));
  if (S_ISREG(before.st_mode) && offset + static_cast<off_t>(data.size()) > before.st_size &&
      ftruncate(fd_, before.st_size) != 0) {
    // Nothing more can be done; the error below names the first cause.
  }
  Fail("Cannot write to file", name_, err);
}

void RecordFile::Flush() {
  if (fd_ < 0 || write_error_ != 0) return;
  const int err = SyncFile(fd_, name_);
  if (err != 0 && err != EINVAL) Fail("Cannot write to file", name_, err);
}

}  // namespace platform
