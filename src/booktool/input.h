#pragma once
// Files the tool reads: opened without blocking (a FIFO or a device named
// by mistake cannot hold it), regular files only (or "-" for standard
// input), read in pieces so that a file of any size takes little memory,
// and refused when they hold zero bytes (binary data, or UTF-16 text).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace booktool {

// The lines of a text handed over in pieces, each without its line end
// (LF or CR LF); the callback may take the line's bytes (swap them out).
// Throws ToolError for a line longer than 16 MB, naming the file.
class LineSplitter {
 public:
  LineSplitter(std::string name, std::function<void(std::string&)> on_line)
      : name_(std::move(name)), on_line_(std::move(on_line)) {}
  void Feed(std::string_view piece);
  void Finish();  // the last line, when the text does not end in a line end

 private:
  std::string name_;
  std::function<void(std::string&)> on_line_;
  std::string line_;
};

class InputFile {
 public:
  // Opens the file; throws ToolError with a sentence naming it.
  explicit InputFile(const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& Name() const { return name_; }
  // The first bytes of the file (up to 64 KB) without taking them, to
  // tell its kind.
  const std::string& Peek();
  // The next piece of the file, empty at its end. Throws ToolError for a
  // read error or a zero byte.
  std::string_view Next();
  // Every line, without its line end (LF or CR LF), in order. The
  // callback may take the line's bytes (swap them out).
  void Lines(const std::function<void(std::string&)>& on_line);
  std::size_t BytesRead() const { return total_; }

 private:
  void Fill();

  std::string name_;
  int fd_ = -1;
  bool own_fd_ = true;
  std::string buffer_;  // read but not yet handed out
  bool eof_ = false;
  std::size_t total_ = 0;
};

}  // namespace booktool
