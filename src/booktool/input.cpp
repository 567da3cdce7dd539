/*
 * Reads a file or standard input piece by piece and cuts the pieces into lines. Fill appends one
 * read to the buffer and rejects text it cannot accept; Peek looks at that buffer and Next hands
 * it out, so peeked bytes are still delivered. Lines drives Next until it returns an empty piece,
 * feeds a LineSplitter and then calls Finish for a last line without a line end.
 */
#include "booktool/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "booktool/errors.h"

namespace booktool {

namespace {

constexpr std::size_t kPiece = 64 * 1024;
constexpr std::size_t kLongestLine = 16u << 20;

}  // namespace

InputFile::InputFile(const std::string& name) : name_(name) {
  // Standard input may be a pipe, so it skips the regular-file test, and the destructor leaves it
  // open.
  if (name == "-") {
    fd_ = STDIN_FILENO;
    own_fd_ = false;
    name_ = "standard input";
    return;
  }
  fd_ = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw ToolError("Cannot read " + name + ": " + std::strerror(errno) + ".");
  struct stat st {};
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The destructor does not run when a constructor throws, so the descriptor has to be closed
    // here.
    close(fd_);
    fd_ = -1;
    throw ToolError("Cannot read " + name + ": it is not a regular file.");
  }
  // A regular file never blocks; reads go on as usual.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

InputFile::~InputFile() {
  if (fd_ >= 0 && own_fd_) close(fd_);
}

void InputFile::Fill() {
  if (eof_) return;
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kPiece);
  ssize_t n;
  do {
    n = read(fd_, buffer_.data() + old, kPiece);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    const int err = errno;
    buffer_.resize(old);
    throw ToolError("Cannot read " + name_ + ": " + std::strerror(err) + ".");
  }
  buffer_.resize(old + static_cast<std::size_t>(n));
  if (n == 0) eof_ = true;
  const std::string_view fresh(buffer_.data() + old, static_cast<std::size_t>(n));
  if (total_ == 0 && fresh.size() >= 2 &&
      ((fresh[0] == '\xFF' && fresh[1] == '\xFE') || (fresh[0] == '\xFE' && fresh[1] == '\xFF'))) {
    throw ToolError(name_ + " is UTF-16 text; save it as UTF-8 and try again.");
  }
  if (fresh.find('\0') != std::string_view::npos) {
    throw ToolError(name_ + " is not a text file (it holds zero bytes).");
  }
  total_ += static_cast<std::size_t>(n);
}

const std::string& InputFile::Peek() {
  while (!eof_ && buffer_.size() < kPiece) Fill();
  return buffer_;
}

std::string_view InputFile::Next() {
  // The piece handed out stays valid until the next call.
  static thread_local std::string piece;
  if (buffer_.empty()) Fill();
  // Swapping hands over the bytes without copying. The static piece is shared by all InputFile
  // objects of a thread, so Next on another one also ends this view.
  piece.swap(buffer_);
  buffer_.clear();
  return piece;
}

void LineSplitter::Feed(std::string_view piece) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = piece.find('\n', start);
    if (lf == std::string_view::npos) {
      line_.append(piece.substr(start));
      if (line_.size() > kLongestLine)
        throw ToolError(name_ + " has a line longer than 16 MB: it is not a text file of contacts or calls.");
      return;
    }
    line_.append(piece.substr(start, lf - start));
    // The CR is dropped only once the line is whole, so a CR LF split between pieces works: "ab\r"
    // then "\ncd" gives "ab".
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    on_line_(line_);
    line_.clear();
    start = lf + 1;
  }
}

void LineSplitter::Finish() {
  // Text that ends in a line end leaves nothing here, so no extra empty line is reported.
  if (line_.empty()) return;
  if (line_.back() == '\r') line_.pop_back();
  on_line_(line_);
  line_.clear();
}

void InputFile::Lines(const std::function<void(std::string&)>& on_line) {
  LineSplitter lines(name_, on_line);
  for (;;) {
    const std::string_view piece = Next();
    if (piece.empty()) break;
    lines.Feed(piece);
  }
  lines.Finish();
}

}  // namespace booktool
