#include "platform/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& name, int err) {
  throw FileError(what + " " + name + ": " + std::strerror(err) + ".");
}

bool SameNameNoCase(const std::string& a, const std::string& b) { return EqualNoCase(a, b); }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The new content in a temporary file beside the real file, on disk, with
// the old file's mode; returns its path.
std::string WriteTemporary(const std::string& real, const std::string& name, const std::string& content,
                           const struct stat* old) {
  static std::atomic<unsigned> counter{0};
  const std::string dir = DirectoryOf(real), base = BaseOf(real);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir + "." + base + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) Fail("Cannot write to file", name, errno);
  if (old != nullptr) {
    if (geteuid() == 0 && fchown(fd, old->st_uid, old->st_gid) != 0) {
      // The owner stays root's; the content is what matters.
    }
    fchmod(fd, old->st_mode & 07777);
  }
  int err = WriteAll(fd, content);
  bool ok = err == 0;
  if (ok) {
    err = SyncFile(fd, temp);
    ok = err == 0;
  }
  if (close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    unlink(temp.c_str());
    Fail("Cannot write to file", name, err == ENOSPC || err == EFBIG ? ENOSPC : err);
  }
  return temp;
}

// The backup as a copy of the old content, written safely itself (for a
// backup in another file system than the file a link points to).
void CopyToBackup(const std::string& real, const std::string& backup, const std::string& backup_shown,
                  const struct stat& old) {
  const std::string bytes = ReadWholeFile(real);
  const std::string temp = WriteTemporary(backup, backup_shown, bytes, &old);
  if (const int err = MoveIntoPlace(temp, backup); err != 0) {
    unlink(temp.c_str());
    Fail("Cannot write the backup file", backup_shown, err);
  }
}

}  // namespace

void ReplaceFileKeepingBackup(const std::string& name, const std::string& content,
                              const std::string& backup) {
  const std::string target = ResolveName(name);
  struct stat link_st {};
  if (lstat(target.c_str(), &link_st) != 0) {
    if (errno != ENOENT) Fail("Cannot write to file", name, errno);
    // A new file: nothing to keep.
    ReplaceFile(name, content);
    return;
  }
  // The file itself: a link is followed, so that the link stays.
  std::string real = target;
  const bool is_link = S_ISLNK(link_st.st_mode);
  if (is_link) {
    char buffer[PATH_MAX];
    if (realpath(target.c_str(), buffer) == nullptr) Fail("Cannot write to file", name, errno);
    real = buffer;
  }
  struct stat st {};
  if (stat(real.c_str(), &st) != 0) Fail("Cannot write to file", name, errno);
  if (!S_ISREG(st.st_mode)) throw FileError("Cannot write to file " + name + ": it is not a regular file.");
  if (faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) != 0) Fail("Cannot write to file", name, errno);

  const std::string kept = backup.empty() ? std::string() : ResolveName(backup);
  // No backup, or one whose name is the file's own in any case: the file
  // is rewritten as every file is.
  if (kept.empty() || SameNameNoCase(kept, target)) {
    ReplaceFile(name, content);
    return;
  }

  // 1. The new content, on disk.
  const std::string temp = WriteTemporary(real, name, content, &st);
  auto give_up = [&temp](const std::string& what, const std::string& file, int err) {
    unlink(temp.c_str());
    Fail(what, file, err);
  };

  // 2. The old file under the backup name.
  bool moved_aside = false;
  {
    struct stat bst {};
    if (lstat(kept.c_str(), &bst) == 0) {
      if (S_ISDIR(bst.st_mode)) give_up("Cannot replace the backup file", backup, EISDIR);
      if (unlink(kept.c_str()) != 0) give_up("Cannot replace the backup file", backup, errno);
    } else if (errno != ENOENT) {
      give_up("Cannot replace the backup file", backup, errno);
    }
    if (link(real.c_str(), kept.c_str()) != 0) {
      const int err = errno;
      if (err == EEXIST || err == ENOENT || err == EACCES || err == ENOSPC || err == EROFS)
        give_up("Cannot write the backup file", backup, err);
      // No second names here (or the link points elsewhere): the old file
      // is moved, or for a link copied, to the backup name.
      if (!is_link) {
        if (const int err = MoveIntoPlace(real, kept); err != 0)
          give_up("Cannot write the backup file", backup, err);
        moved_aside = true;
      } else {
        try {
          CopyToBackup(real, kept, backup, st);
        } catch (const FileError&) {
          unlink(temp.c_str());
          throw;
        }
      }
    }
  }

  // 3. The new file in its place.
  if (const int err = MoveIntoPlace(temp, real); err != 0) {
    if (moved_aside && MoveIntoPlace(kept, real) != 0) {
      // The old content stays under the backup name; the message says the
      // file could not be written.
    }
    give_up("Cannot write to file", name, err);
  }
  SyncDirectoryOf(real);
  if (DirectoryOf(kept) != DirectoryOf(real)) SyncDirectoryOf(kept);
}

}  // namespace platform
