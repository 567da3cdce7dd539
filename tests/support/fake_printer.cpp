/*
 * Open hands out a job that gathers bytes in its own memory, and Finish passes them to the
 * printer's list, so a job dropped before Finish leaves nothing there. Jobs reach the printer
 * through WriteFailure and Finished, which take the same mutex as the test's accessors. Failure
 * texts are looked up at each call, so a test can switch them while a job is open.
 */
#include "support/fake_printer.h"

#include <stdexcept>

namespace testsupport {

class FakePrinterJob : public platform::PrinterJob {
 public:
  FakePrinterJob(FakePrinter& printer, std::string port) : printer_(printer), port_(std::move(port)) {}
  void Write(const std::string& bytes) override {
    // A set failure text is checked before the ended state, so it wins when both apply; either way
    // the bytes are not added.
    const std::string failure = printer_.WriteFailure();
    if (!failure.empty()) throw std::runtime_error(failure);
    if (finished_) throw std::runtime_error("The print job has already ended.");
    bytes_ += bytes;
  }
  void Finish() override {
    // A repeated Finish stops here, so a job is listed once.
    if (finished_) return;
    finished_ = true;
    printer_.Finished({port_, bytes_});
  }

 private:
  // A plain reference, so the printer must outlive the jobs it hands out.
  FakePrinter& printer_;
  std::string port_, bytes_;
  bool finished_ = false;
};

std::unique_ptr<platform::PrinterJob> FakePrinter::Open(const std::string& port_name) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fail_open_.empty()) throw std::runtime_error(fail_open_);
    ++opened_;
  }
  return std::make_unique<FakePrinterJob>(*this, port_name);
}

void FakePrinter::PrintToFile(const std::string& path, const std::string& bytes, bool replace) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fail_file_.empty()) throw std::runtime_error(fail_file_);
  }
  // Written without holding the lock. If this throws, the count below is not reached.
  platform::WritePrintFile(path, bytes, replace);
  std::lock_guard<std::mutex> lock(mutex_);
  ++file_writes_;
}

void FakePrinter::FailFile(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  fail_file_ = message;
}

int FakePrinter::FileWrites() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return file_writes_;
}

void FakePrinter::FailOpen(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  fail_open_ = message;
}

void FakePrinter::FailWrite(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  fail_write_ = message;
}

std::vector<FakePrinter::Job> FakePrinter::Jobs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs;
}

std::string FakePrinter::AllBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string all;
  for (const Job& job : jobs) all += job.bytes;
  return all;
}

int FakePrinter::OpenCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opened_;
}

void FakePrinter::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs.clear();
  opened_ = 0;
  file_writes_ = 0;
}

void FakePrinter::Finished(Job job) {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs.push_back(std::move(job));
}

std::string FakePrinter::WriteFailure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fail_write_;
}

}  // namespace testsupport
