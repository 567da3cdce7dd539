#pragma once
// A printer for tests: keeps the bytes of every finished job. Printing to
// a file writes the real file (in the test's directory) unless told to fail.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace testsupport {

class FakePrinter : public platform::PrinterService {
 public:
  struct Job {
    std::string port;   // as the program named it ("LPT1:")
    std::string bytes;  // everything written before Finish
  };

  std::unique_ptr<platform::PrinterJob> Open(const std::string& port_name) override;
  void PrintToFile(const std::string& path, const std::string& bytes, bool replace) override;

  // Open throws std::runtime_error with this text while it is not empty.
  void FailOpen(const std::string& message);
  // Write throws std::runtime_error with this text while it is not empty.
  void FailWrite(const std::string& message);
  // PrintToFile throws std::runtime_error with this text while it is not
  // empty, and the file is left alone.
  void FailFile(const std::string& message);
  int FileWrites() const;  // successful PrintToFile calls

  std::vector<Job> Jobs() const;  // finished jobs, oldest first
  std::string AllBytes() const;   // of every finished job, in order
  int OpenCount() const;          // successful Open calls
  void Clear();

  // Finished jobs, oldest first; read it while the program is idle (or
  // use Jobs()).
  std::vector<Job> jobs;

 private:
  friend class FakePrinterJob;
  void Finished(Job job);
  std::string WriteFailure() const;

  mutable std::mutex mutex_;
  std::string fail_open_, fail_write_, fail_file_;
  int opened_ = 0;
  int file_writes_ = 0;
};

}  // namespace testsupport
