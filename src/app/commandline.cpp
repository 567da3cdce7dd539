#include "app/commandline.h"

#include <cstdio>
#include <sstream>

#include "app/telvox.h"
#include "app/version.h"
#include "bookdata/bookfile.h"
#include "platform/datadir.h"

namespace app {

namespace {

const char* const kUsage = "Usage: telvox [--dir DIR] [--help | --version]\n";

const char* const kHelp =
    "Telvox is a phone dialer and call logger for the text terminal.\n"
    "\n"
    "It keeps its files in one data directory: the address books DialLst1.Dat\n"
    "and DialLst2.Dat, the job codes DialJbCd.Dat, the call logs Telvox1.txt\n"
    "and Telvox2.txt, the notes DialNote.txt and the settings FonEdit.ini and\n"
    "FonCtrlP.ini. The data directory is DIR of --dir, else the directory that\n"
    "TELVOX_DIR names, else the current directory when it holds DialLst1.Dat,\n"
    "else $XDG_DATA_HOME/telvox (~/.local/share/telvox); it is made when it\n"
    "does not exist.\n"
    "\n"
    "  --dir DIR   keep the data in DIR\n"
    "  --help      show this text and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Keys: F10 or Alt with a letter opens the menus; F6, Ctrl+F6 or Ctrl+Tab\n"
    "moves to the next window.\n"
    "\n"
    "Environment: TELVOX_DIR names the data directory; TELVOX_COM1 to\n"
    "TELVOX_COM4 name the modem's serial device (default /dev/ttyS0 to\n"
    "/dev/ttyS3; a USB modem is usually /dev/ttyACM0); TELVOX_LPT1 to\n"
    "TELVOX_LPT3 name a printer file, device or |command (default: the print\n"
    "spooler lp); SHELL is the command shell.\n"
    "\n"
    "See telvox(1) for more.\n";

// Only printable ASCII of an argument is shown, so that no terminal
// control sequence reaches the screen through it.
std::string Shown(const std::string& arg) {
  std::string shown;
  for (const char c : arg) shown += (c >= 32 && c < 127) ? c : '?';
  return shown;
}

CommandLineResult UsageError(const std::string& what, std::ostream& err) {
  err << "telvox: " << what << "\n" << kUsage;
  return {false, 2, ""};
}

}  // namespace

CommandLineResult ReadCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string action, dir;
  bool dir_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--dir" || arg.rfind("--dir=", 0) == 0) {
      if (dir_given) return UsageError("--dir is given more than once.", err);
      dir_given = true;
      if (arg == "--dir") {
        if (i + 1 >= args.size()) return UsageError("--dir needs a directory.", err);
        dir = args[++i];
      } else {
        dir = arg.substr(6);
      }
      if (dir.empty()) return UsageError("--dir needs a directory.", err);
    } else if (arg == "--help" || arg == "-h" || arg == "--version") {
      if (!action.empty()) return UsageError("choose --help or --version, not both.", err);
      action = arg == "--version" ? "version" : "help";
    } else {
      return UsageError(std::string(arg.rfind("-", 0) == 0 ? "unknown option" : "unexpected argument") +
                            " '" + Shown(arg) + "'",
                        err);
    }
  }
  if (action == "version") {
    out << "telvox " << kRelease << "\n";
    return {false, 0, dir};
  }
  if (action == "help") {
    out << kUsage << "\n" << kHelp << "\n";
    out << platform::DataDirectoryText(platform::ChooseDataDirectory(dir, bookdata::BookFileName(1)),
                                       bookdata::BookFileName(1));
    return {false, 0, dir};
  }
  return {true, 0, dir};
}

int Main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // The streams only when there is something to read: a plain start sets
  // up no stream (and with it none of the locale machinery of the C++
  // library, which would cost every start).
  CommandLineResult result{true, 0, ""};
  if (!args.empty()) {
    std::ostringstream out, err;
    result = ReadCommandLine(args, out, err);
    std::fputs(out.str().c_str(), stdout);
    std::fputs(err.str().c_str(), stderr);
  }
  if (!result.run) return result.status;
  // The data directory, made on first use, is where Telvox works from
  // now on; one that cannot be used is said before the screen is touched.
  std::string why;
  const std::string dir = platform::FindDataDirectory(result.dir, bookdata::BookFileName(1), true, &why);
  if (dir.empty() || !platform::EnterDataDirectory(dir, &why)) {
    std::fprintf(stderr, "Telvox cannot start: %s\n", why.c_str());
    return 1;
  }
  return RunTelvox();
}

}  // namespace app
