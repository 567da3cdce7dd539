#pragma once
// A modem stand-in on a real pseudo-terminal pair: the program opens the
// slave side (through TELVOX_COM1) as its serial port; the test keeps the
// master, reads the command lines the program sent and answers with
// result codes.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace testsupport {

class PtyModem {
 public:
  struct Line {
    std::string text;      // without the CR that ended it
    platform::Nanos time;  // the stamp given to the Drain that read it
  };

  PtyModem();  // throws std::runtime_error when no pseudo-terminal is available
  ~PtyModem();
  PtyModem(const PtyModem&) = delete;
  PtyModem& operator=(const PtyModem&) = delete;

  const std::string& SlavePath() const { return slave_path_; }
  const std::string& DevicePath() const { return slave_path_; }  // the program's port

  // Reads everything waiting on the master without blocking, splits it at
  // CR into lines (a line feed after the CR is dropped) and records every
  // complete line with the stamp; an unfinished line waits for its CR.
  // Lines that start with a key of script get its reply sent (the longest
  // matching key wins). Returns the number of new lines.
  int Drain(platform::Nanos stamp);
  // Bytes the program wrote since the last Drain or RawBytes call, as they
  // came (Drain keeps them too).
  std::string RawBytes();
  // Writes a reply (such as "7\r") for the program to read.
  void Send(const std::string& text);

  // Opens and locks the slave as another program would; Release undoes it.
  void Hold();
  void Release();

  std::vector<Line> Lines() const;
  std::vector<std::string> Texts() const;  // only the texts of Lines()

  // Adds an automatic reply: a drained line starting with prefix gets it.
  void ScriptReply(const std::string& prefix, const std::string& reply);

  // Automatic replies: line prefix to reply text; set before the program
  // runs (or through ScriptReply while it runs).
  std::map<std::string, std::string> script;
  // Every line read so far; read it while the program is idle (or use Lines()).
  std::vector<Line> lines;

 private:
  mutable std::mutex mutex_;
  int master_ = -1;
  int keeper_ = -1;  // keeps the slave alive between the program's opens
  int holder_ = -1;
  std::string slave_path_;
  std::string partial_;
  std::string raw_;
};

}  // namespace testsupport
