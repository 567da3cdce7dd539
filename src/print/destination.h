#pragma once
// The printer destination every print of the program goes to, and the
// printer object that collects one document and sends it there.
//
// The destination is a printer port ("LPT1:", "LPT2:", "LPT3") or a file,
// and says which: a file whose name contains "LPT" is still a file. It is
// set by the Print window and stays until the Print window sets it again.
// A file chosen with "Replace" is emptied by the first document that
// reaches it (a print given up before that leaves it whole); later
// documents of the same choice are added to it.
#include <string>
#include <vector>

namespace common {
class Session;
}

namespace print {

enum class TargetKind { kPort, kFile };

struct Destination {
  TargetKind kind = TargetKind::kPort;
  int port = 1;                  // 1 to 3 for a port
  std::string file;              // the file name as the user typed it
  bool replace_pending = false;  // the next document replaces the file

  bool IsPrinter() const { return kind == TargetKind::kPort; }
  // "LPT1:", "LPT2:", "LPT3" (the third without a colon), or the file name.
  std::string Name() const;
  // A printer port 1 to 3 (another number is port 1).
  void SetPort(int port);
  // A file, added to or, with replace, emptied by the next document.
  void SetFile(const std::string& file, bool replace);
};

// The destination in effect for the run ("LPT1:" until the Print window
// sets one).
Destination& PrinterDestination(common::Session& session);

// Why a file may not be printed or saved to: empty when it may, else a
// sentence for the user. Refused are an empty name, a name in a directory
// that does not exist or cannot be written, something that is not a
// regular file, a file that cannot be written, and the program's own files
// (IsProgramFile). `replace` asks for the rights of a rewrite through a temporary
// file in the directory; otherwise those of an append.
std::string RefusedTarget(const std::string& file, bool replace);

// Control bytes (0 to 31 and 127) of printed data as blanks, so that text
// from a book or a log can never reach the printer as a control sequence.
std::string PrintableText(const std::string& text);

// The bytes of the PCL printer set-up and reset, as the printed layouts
// use them.
inline const std::string kEsc = "\x1b";
inline const std::string kFormFeed = "\x0c";

// The printer object of one document: lines ending in CR LF, new pages
// (a form feed) and raw bytes are collected, and EndDoc sends the whole
// document to the destination in one job. A failure leaves the document
// collected, so that EndDoc may be tried again.
class PrinterOutput {
 public:
  void Print(const std::string& line = "");  // the line and CR LF
  void Write(const std::string& bytes);      // as they are
  void NewPage();                            // a form feed
  // Sends the document to the destination and starts an empty one. Throws
  // std::runtime_error with a sentence naming what went wrong.
  void EndDoc(Destination& destination);
  void Discard() { bytes_.clear(); }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Sends one whole document to the destination; throws std::runtime_error.
void SendDocument(Destination& destination, const std::string& bytes);
// The same to the run's destination.
void SendDocument(common::Session& session, const std::string& bytes);

// Whole-number rounding of the program's layouts: the nearest whole
// number, a half going to the even neighbour.
int RoundHalfEven(double value);

}  // namespace print
