#include "app/commandline.h"

#include <cstdio>
#include <sstream>

#include "app/telvox.h"
#include "app/version.h"

namespace app {

namespace {

const char* const kUsage = "Usage: telvox [--help | --version]\n";

const char* const kHelp =
    "Telvox is a phone dialer and call logger for the text terminal.\n"
    "\n"
    "Start it in the directory that holds (or is to hold) its data files: the\n"
    "address books DialLst1.Dat and DialLst2.Dat, the job codes DialJbCd.Dat,\n"
    "the call logs Telvox1.txt and Telvox2.txt, the notes DialNote.txt and the\n"
    "settings FonEdit.ini and FonCtrlP.ini.\n"
    "\n"
    "  --help      show this text and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Keys: F10 or Alt with a letter opens the menus; F6, Ctrl+F6 or Ctrl+Tab\n"
    "moves to the next window.\n"
    "\n"
    "Environment: TELVOX_COM1 to TELVOX_COM4 name the modem's serial device\n"
    "(default /dev/ttyS0 to /dev/ttyS3; a USB modem is usually /dev/ttyACM0);\n"
    "TELVOX_LPT1 to TELVOX_LPT3 name a printer file, device or |command\n"
    "(default: the print spooler lp); SHELL is the command shell.\n"
    "\n"
    "See telvox(1) for more.\n";

}  // namespace

CommandLineResult ReadCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return {true, 0};
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage << "\n" << kHelp;
    return {false, 0};
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << kProgramName << " " << kVersion << "\n";
    return {false, 0};
  }
  // Only printable ASCII of the argument is shown, so that no terminal
  // control sequence reaches the screen through it.
  std::string shown;
  for (const char c : args[0]) shown += (c >= 32 && c < 127) ? c : '?';
  err << "telvox: " << (args[0].rfind("-", 0) == 0 ? "unknown option" : "unexpected argument") << " '" << shown
      << "'\n"
      << kUsage;
  return {false, 2};
}

int Main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // The streams only when there is something to read: a plain start sets
  // up no stream (and with it none of the locale machinery of the C++
  // library, which would cost every start).
  CommandLineResult result{true, 0};
  if (!args.empty()) {
    std::ostringstream out, err;
    result = ReadCommandLine(args, out, err);
    std::fputs(out.str().c_str(), stdout);
    std::fputs(err.str().c_str(), stderr);
  }
  if (!result.run) return result.status;
  return RunTelvox();
}

}  // namespace app
