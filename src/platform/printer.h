#pragma once
// Printer ports "LPT1:" to "LPT3". Each maps to TELVOX_LPT1 ... TELVOX_LPT3:
// a file or device path (output appended) or "|command" (output piped to
// the command, split into an argument vector, no shell); otherwise the
// system print spooler "lp" when it is installed. Bytes go out raw.
//
// Printing to a file (the Print window's "File:") goes through the same
// service, so that a test printer can see it fail.
#include <memory>
#include <string>

namespace platform {

class PrinterJob {
 public:
  virtual ~PrinterJob() = default;
  virtual void Write(const std::string& bytes) = 0;  // throws std::runtime_error
  virtual void Finish() = 0;                         // ends the document; throws std::runtime_error
};

class PrinterService {
 public:
  virtual ~PrinterService() = default;
  // Starts a job on "LPT1:" (or "LPT1", "LPT2:", ...). Throws
  // std::runtime_error with a sentence when the printer cannot be reached.
  virtual std::unique_ptr<PrinterJob> Open(const std::string& port_name) = 0;
  // Writes one whole printed document to a file (WritePrintFile below).
  virtual void PrintToFile(const std::string& path, const std::string& bytes, bool replace);
};

// A printed document into a file, found without regard to case. With
// replace the file's content becomes the bytes, through a temporary file
// and a rename, so that a failure leaves the old file whole; otherwise the
// bytes are added at its end, and a failed append is cut back to the old
// length. Only a regular file (or a new one) is written: a directory, a
// device or a pipe is refused before anything is opened for writing, and
// nothing blocks. Throws std::runtime_error with a sentence naming the file
// and the system's reason.
void WritePrintFile(const std::string& path, const std::string& bytes, bool replace);

PrinterService& GetPrinter();
void SetPrinter(PrinterService* printer);  // nullptr restores the real one

}  // namespace platform
