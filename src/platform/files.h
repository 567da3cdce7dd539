#pragma once
// Files in the current directory as the program sees them: DOS-style names
// matched without regard to case, wildcard counting, random-access files of
// fixed-length records, CR LF text files, and safe whole-file replacement.
//
// Errors that callers do not expect to handle are thrown as FileError,
// whose what() is a sentence naming the file and the system's reason.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Resolves a DOS-style name in the current directory (or a path) to the
// entry that exists with that name in any case; returns the name as given
// when none exists, so that a new file is created under the given spelling.
std::string ResolveName(const std::string& name);

// Number of directory entries of the current directory (or of the directory
// part of the pattern) matching the pattern, which may hold "*" and "?";
// matched without regard to case.
int FileExists(const std::string& pattern);

// Case-insensitive DOS wildcard match of one name ("*.TXT", "My*.hlp").
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Names (not paths) of the entries of a directory that match the pattern,
// sorted without regard to case. dirs_only / files_only select the kind.
// "." and ".." are never listed; names starting with a dot (hidden files)
// only when the pattern starts with a dot. FileExists counts files only.
std::vector<std::string> ListDirectory(const std::string& dir, const std::string& pattern, bool dirs_only,
                                       bool files_only);

bool IsDirectory(const std::string& path);
std::optional<std::int64_t> FileLength(const std::string& name);
std::string CurrentDirectory();
bool ChangeDirectory(const std::string& path, std::string* error);

// Delete and rename; throw FileError on failure.
void DeleteFile(const std::string& name);
void RenameFile(const std::string& from, const std::string& to);

// Whole text files: lines split at CR LF, LF or CR; written with CR LF.
// The bytes are kept as they are (code-page text).
// Reads a regular file whole, in one read of its length. Throws FileError
// for a file that is missing, unreadable or not a regular file (a FIFO or
// a device named in its place is refused without waiting on it).
std::string ReadWholeFile(const std::string& name);
// Reads a regular file (opened without blocking, so that a FIFO or a
// device cannot hold the program) up to limit + 1 bytes, so that the caller
// can tell a file longer than its limit. Throws FileError for a file that
// is missing, unreadable or not a regular file.
std::string ReadFileCapped(const std::string& name, std::size_t limit);
// The same, with nullopt for a file that is not there (a file a program
// reads at every start if the user made it), which throws nothing.
std::optional<std::string> ReadFileCappedIfThere(const std::string& name, std::size_t limit);
std::vector<std::string> ReadLines(const std::string& name);  // throws FileError
// Replaces a file's whole content safely: the new content is written to a
// file without a name in the target's directory (O_TMPFILE; a temporary
// name where the file system lacks it), flushed to disk, and put in the
// target's place in one rename, so that a failure or a crash at any point
// leaves the old file whole. A symbolic link is followed: the file it
// points to is replaced in its own directory, and the link stays. A target
// the user may not write is refused with the system's reason; the owner
// and mode of the old file are kept where the system allows. Temporary
// files of earlier rewrites of the same file whose process has ended are
// removed first. Throws FileError; a file-size limit reads as a full disk.
void ReplaceFile(const std::string& name, const std::string& content);
// The same for content too large to hold at once: produce hands the new
// content to the sink it is given, a piece at a time. It may be called a
// second time (where the file system cannot give the first file written a
// name) and must then give the same content again. An exception it
// throws leaves the old file as it was, and nothing behind.
using ContentSink = std::function<void(std::string_view piece)>;
void ReplaceFileWith(const std::string& name, const std::function<void(const ContentSink& sink)>& produce);
// A regular file read a piece at a time (opened without blocking, so that
// a FIFO or a device named in its place cannot hold the program; only a
// regular file is taken). Errors throw FileError.
class FileReader {
 public:
  explicit FileReader(const std::string& name);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  std::int64_t Length() const { return length_; }  // when opened
  // Up to length bytes from offset into *out (fewer only at the end).
  void ReadAt(std::int64_t offset, std::size_t length, std::string* out) const;

 private:
  int fd_ = -1;
  std::string name_;
  std::int64_t length_ = 0;
};

// Appends to a regular file (a FIFO or a device is refused without
// waiting on it), flushed to disk; a failed append is cut back to the old
// length (a file it made is removed again). Throws FileError.
void AppendToFile(const std::string& name, const std::string& content);

// Removes, from a directory ("" for the current one), the temporary files
// of rewrites whose process has ended; returns how many.
int RemoveStaleTemporaryFiles(const std::string& dir);

// For tests of ReplaceFile: at_step is called with "written" once the new
// content is on disk, and with "linked" once it has its temporary name
// (just before the rename); no_unnamed_files takes the path of file
// systems without O_TMPFILE. nullptr removes the hooks.
struct ReplaceFileHooks {
  std::function<void(const char* step)> at_step;
  bool no_unnamed_files = false;
};
void SetReplaceFileHooks(const ReplaceFileHooks* hooks);

// The calls that make a rewrite durable go through these, so that a test
// can see them in their order (the new content on disk before the rename
// that puts it in place). Each returns 0 or the error.
int SyncFile(int fd, const std::string& what);                      // fsync
int MoveIntoPlace(const std::string& from, const std::string& to);  // rename
void SyncDirectoryOf(const std::string& path);                      // fsync of the directory holding path
// For tests: sees "fsync WHAT", "rename FROM TO" as they are made;
// an empty function takes it away.
void SetFileCallObserver(std::function<void(const std::string& call)> observer);

// Little-endian 16-bit integers inside record bytes.
std::int16_t GetInt16(const std::string& bytes, std::size_t offset);
void PutInt16(std::string& bytes, std::size_t offset, std::int16_t value);
// Fixed-width text field: cut on the right or padded with blanks.
std::string FixedField(const std::string& text, std::size_t width);
// The text without trailing blanks.
std::string RTrim(const std::string& text);

// A random-access file of fixed-length records, numbered from 1. Opening
// creates the file when it does not exist; only a regular file is taken
// (a FIFO or a device is refused without waiting on it). A record only
// partly present at the end reads as zero-padded. Errors throw FileError.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const std::string& name, std::size_t record_length);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;

  void Open(const std::string& name, std::size_t record_length);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }
  std::size_t RecordLength() const { return record_length_; }

  std::int64_t Length() const;                  // bytes
  std::string Read(std::int64_t record) const;  // record_length bytes
  // Records first .. first + count - 1 in one read (a record only partly
  // present, or past the end, reads zero-padded).
  std::string ReadRecords(std::int64_t first, std::int64_t count) const;
  // Padded or cut to the record length. A write that fails (a full disk)
  // leaves the file as it was before it.
  void Write(std::int64_t record, const std::string& bytes);
  void Flush();  // to disk

 private:
  int fd_ = -1;
  std::string name_;
  std::size_t record_length_ = 0;
  int write_error_ = 0;  // why writing is impossible when opened read-only
};

}  // namespace platform
