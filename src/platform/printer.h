#pragma once
// Printer ports "LPT1:" to "LPT3". Each maps to TELVOX_LPT1 ... TELVOX_LPT3:
// a file or device path (output appended) or "|command" (output piped to
// the command, split into an argument vector, no shell); otherwise the
// system print spooler "lp" when it is installed. Bytes go out raw.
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
};

PrinterService& GetPrinter();
void SetPrinter(PrinterService* printer);  // nullptr restores the real one

}  // namespace platform
