/*
 * MemoryModem and the ports it opens share one State and lock its mutex. A port's Write cuts the
 * byte stream into lines, stamps and records them, and queues a scripted reply; Send queues bytes
 * from the test in the same buffer, which ReadAvailable empties. Only one port can be open at a
 * time, and closing it makes room for the next.
 */
#include "support/memory_modem.h"

#include <stdexcept>

namespace testsupport {

// Shared with the ports, so that a port the program still holds when the
// test ends never reaches a modem that is gone.
struct MemoryModem::State {
  mutable std::mutex mutex;
  std::string path;
  std::map<std::string, std::string> script;
  std::vector<Line> lines;
  std::string partial;   // written bytes of a line without its CR yet
  std::string raw;       // every byte written since RawBytes
  std::string received;  // waiting for the program to read
  bool open = false;
  bool held = false;
  int opens = 0;
  std::string open_error, write_error;
};

class MemoryModem::Port : public platform::SerialPort {
 public:
  explicit Port(std::shared_ptr<State> state) : state_(std::move(state)) {}
  ~Port() override { Close(); }

  void Write(const std::string& bytes) override {
    // The clock is read before the lock is taken, so the two are not nested. Lines completed by
    // the same call share this time.
    const platform::Nanos now = platform::GetClock().Monotonic();
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (closed_) throw std::runtime_error("The serial device " + state_->path + " is not open.");
    if (!state_->write_error.empty()) throw std::runtime_error(state_->write_error);
    state_->raw += bytes;
    state_->partial += bytes;
    std::size_t cr;
    // A line may come in pieces, and one call may complete several: "AT" followed by "D1\rATH\r"
    // records "ATD1" and "ATH", with nothing left in partial.
    while ((cr = state_->partial.find('\r')) != std::string::npos) {
      std::string text = state_->partial.substr(0, cr);
      state_->partial.erase(0, cr + 1);
      // After CR LF the line feed is left at the head of the next line, so one is dropped there:
      // "A\r\nB\r" gives "A" and "B".
      if (!text.empty() && text[0] == '\n') text.erase(0, 1);
      const std::string* reply = nullptr;
      std::size_t best = 0;
      for (const auto& [prefix, answer] : state_->script) {
        // With "AT" and "ATD" scripted, "ATD5" gets the reply of "ATD". Testing for no reply yet
        // lets an empty prefix match as a fallback for lines nothing else fits.
        if (text.compare(0, prefix.size(), prefix) == 0 && (!reply || prefix.size() > best)) {
          best = prefix.size();
          reply = &answer;
        }
      }
      if (reply) state_->received += *reply;
      state_->lines.push_back({std::move(text), now});
    }
  }

  std::string ReadAvailable() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::string bytes;
    // The swap hands over the waiting bytes and empties the buffer in one step. A closed port
    // yields an empty text instead of throwing.
    if (!closed_) bytes.swap(state_->received);
    return bytes;
  }

  void Close() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // The destructor closes too, so a port closed earlier must stop here; otherwise destroying it
    // late would mark a newer port as closed.
    if (closed_) return;
    closed_ = true;
    state_->open = false;
  }

 private:
  std::shared_ptr<State> state_;
  bool closed_ = false;
};

MemoryModem::MemoryModem(std::string device_path) : state_(std::make_shared<State>()) {
  state_->path = std::move(device_path);
  platform::SetSerialPorts(this);
}

MemoryModem::~MemoryModem() {
  // Uninstalls only itself, so serial ports installed later stay in place.
  if (&platform::GetSerialPorts() == this) platform::SetSerialPorts(nullptr);
}

// Read without the lock, because the path is set in the constructor and not changed afterwards.
const std::string& MemoryModem::DevicePath() const { return state_->path; }

std::unique_ptr<platform::SerialPort> MemoryModem::Open(const std::string& device_path) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // The same sentences as the real devices give.
  if (device_path != state_->path)
    throw std::runtime_error("The serial device " + device_path + " does not exist.");
  // Refusals are tried in a fixed order: wrong path, set error, then in use. None of them counts
  // as an open or touches the receive buffer.
  if (!state_->open_error.empty()) throw std::runtime_error(state_->open_error);
  if (state_->held || state_->open)
    throw std::runtime_error("The serial device " + device_path + " is in use by another program.");
  state_->open = true;
  ++state_->opens;
  state_->received.clear();  // the receive buffer starts empty
  return std::make_unique<Port>(state_);
}

void MemoryModem::Send(const std::string& text) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->open) state_->received += text;
}

void MemoryModem::ScriptReply(const std::string& prefix, const std::string& reply) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->script[prefix] = reply;
}

void MemoryModem::Hold() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->held = true;
}

void MemoryModem::Release() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->held = false;
}

void MemoryModem::FailOpens(const std::string& error) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->open_error = error;
}

void MemoryModem::FailWrites(const std::string& error) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->write_error = error;
}

std::vector<MemoryModem::Line> MemoryModem::Lines() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->lines;
}

std::vector<std::string> MemoryModem::Texts() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::vector<std::string> texts;
  for (const Line& line : state_->lines) texts.push_back(line.text);
  return texts;
}

std::string MemoryModem::RawBytes() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::string bytes;
  // Takes the bytes and leaves raw empty for the next call; the recorded lines are not affected.
  bytes.swap(state_->raw);
  return bytes;
}

bool MemoryModem::PortOpen() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->open;
}

int MemoryModem::Opens() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->opens;
}

}  // namespace testsupport
