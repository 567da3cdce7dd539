/*
 * Turns the argument list into checked options and hands them to one of the tool's commands. Run
 * calls RunCommand, which picks a branch by the first argument, lets Args sort the others into
 * options and operands, checks their values, finds the data directory and calls the command. The
 * checks report trouble by throwing, at any depth, and Run turns each kind of exception into a
 * message on err and an exit status. Output and errors go to the streams passed in, not to the
 * global ones.
 */
#include "booktool/cli.h"

#include <algorithm>
#include <exception>

#include "bookdata/bookfile.h"
#include "booktool/commands.h"
#include "booktool/errors.h"
#include "platform/datadir.h"
#include "platform/files.h"

namespace booktool {

namespace {

const std::string kTool = "telvox-books";

// The arguments of one command: options with their values, and the rest.
class Args {
 public:
  // first is the index where the options begin: 1 skips the command name. Flag, Value and Rest
  // have nothing to give until Parse has run.
  Args(const std::vector<std::string>& args, std::size_t first) : args_(args), first_(first) {}

  // Reads the command's options; unknown ones are a usage error.
  void Parse(const std::vector<std::string>& flags, const std::vector<std::string>& valued) {
    // Gathered in locals and moved into the members at the end, so that a usage error thrown
    // halfway leaves the members as they were.
    std::vector<Option> options;
    std::vector<std::string> rest;
    bool rest_only = false;
    for (std::size_t i = first_; i < args_.size(); ++i) {
      const std::string& a = args_[i];
      // A lone "-" and an empty argument are operands, not options. Operands may stand between
      // options, as the loop goes on after each.
      if (rest_only || a == "-" || a.size() < 2 || a[0] != '-') {
        rest.push_back(a);
        continue;
      }
      if (a == "--") {
        // The first "--" is dropped; a later one is kept as an operand, since rest_only is tested
        // before it.
        rest_only = true;
        continue;
      }
      std::string name = a, value;
      bool has_value = false;
      // Only long options are split, and at the first "=": "--dir=a=b" gives the value "a=b". A
      // short one such as "-o=x" stays whole and is then refused as unknown.
      if (const std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
        has_value = true;
      }
      const bool is_flag = std::find(flags.begin(), flags.end(), name) != flags.end();
      const bool is_valued = std::find(valued.begin(), valued.end(), name) != valued.end();
      if (!is_flag && !is_valued) throw UsageError("unknown option " + name + ".");
      if (is_flag && has_value) throw UsageError(name + " takes no value.");
      if (is_valued && !has_value) {
        if (i + 1 >= args_.size()) throw UsageError(name + " needs a value.");
        // The next argument is the value whatever it looks like, which is what lets "-o -" work.
        // Moving i on keeps it from being read again as an option or operand.
        value = args_[++i];
      }
      options.push_back({name, value, true});
    }
    options_ = std::move(options);
    rest_ = std::move(rest);
  }

  // Whether the option was given (a flag, or an option with its value).
  bool Flag(const std::string& name) const {
    // True for an option with an empty value too, which Value alone cannot tell from one left out.
    for (const Option& o : options_)
      if (o.name == name) return true;
    return false;
  }
  // The value of the last use of an option, or fallback.
  std::string Value(const std::string& name, const std::string& fallback = "") const {
    // With "--book 1 --book 2" the result is "2". An empty value that was given also replaces the
    // fallback, so "--format=" does not yield the default.
    std::string v = fallback;
    for (const Option& o : options_)
      if (o.name == name) v = o.value;
    return v;
  }
  const std::vector<std::string>& Rest() const { return rest_; }

 private:
  struct Option {
    std::string name, value;
    bool has_value;
  };
  std::vector<Option> options_;
  std::vector<std::string> rest_;
  std::vector<std::string> args_;
  std::size_t first_ = 0;
};

// Which directory the commands take without --dir, for --help.
std::string DataDirectoryLine() {
  return "\n" + platform::DataDirectoryText(platform::ChooseDataDirectory("", bookdata::BookFileName(1)),
                                            bookdata::BookFileName(1));
}

// The option is required: one left out arrives as an empty string and is refused, with a message
// that then quotes no value. The text is compared exactly, so "01" is refused too.
int Number(const std::string& option, const std::string& value) {
  if (value == "1") return 1;
  if (value == "2") return 2;
  throw UsageError(option + " must be 1 or 2" + (value.empty() ? "" : ", not \"" + value + "\"") + ".");
}

int Date(const std::string& option, const std::string& value) {
  // An option left out must be told apart first, because 0 means "no limit" in ReportOptions but
  // "not a date" from ParseIsoDate.
  if (value.empty()) return 0;
  const int date = ParseIsoDate(value);
  if (date == 0) throw UsageError(option + " \"" + value + "\" is not a date of the form YYYY-MM-DD.");
  return date;
}

// The data directory of a command: --dir, else the rule Telvox follows
// (TELVOX_DIR, the current directory when it holds a book, the usual
// place). Made only for a command that writes there.
std::string DataDirectory(const Args& args, bool make) {
  // Without this an empty value, say from an unset shell variable, would look like no --dir at all
  // and the command would work on the default directory.
  if (args.Flag("--dir") && args.Value("--dir").empty()) throw UsageError("--dir needs a directory.");
  std::string why;
  const std::string dir =
      platform::FindDataDirectory(args.Value("--dir"), bookdata::BookFileName(1), make, &why);
  // An empty result means that no directory was found, with the reason in why. It is a ToolError,
  // so the exit status is 1 and not that of a wrong command line.
  if (dir.empty()) throw ToolError(why);
  return dir;
}

void NoRest(const Args& args, const std::string& command) {
  if (!args.Rest().empty()) throw UsageError(command + " takes no argument \"" + args.Rest().front() + "\".");
}

int RunCommand(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
  if (argv.empty()) throw UsageError("no command given.");
  const std::string& command = argv[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << HelpText() << DataDirectoryLine();
    return kExitOk;
  }
  if (command == "--version") {
    out << kTool << " " << TELVOX_VERSION << "\n";
    return kExitOk;
  }
  // Caught here so that the user learns the right order instead of reading that "--dir" is an
  // unknown command.
  if (command == "--dir" || command.rfind("--dir=", 0) == 0)
    throw UsageError("--dir goes after the command: telvox-books COMMAND --dir DIR ...");
  Args args(argv, 1);
  if (command == "export") {
    args.Parse({"--vcard3", "--help"}, {"--book", "--format", "--dir", "-o", "--output"});
    // The comma operator writes the help and then yields kExitOk as the result. It comes before
    // the checks below, so "export --help" works without --book, but after Parse, so an unknown
    // option is still an error.
    if (args.Flag("--help")) return out << HelpText() << DataDirectoryLine(), kExitOk;
    NoRest(args, command);
    ExportOptions o;
    o.book = Number("--book", args.Value("--book"));
    const std::string format = args.Value("--format", "vcard");
    if (format != "vcard" && format != "csv") throw UsageError("--format must be vcard or csv.");
    o.csv = format == "csv";
    if (args.Flag("--vcard3")) {
      if (o.csv) throw UsageError("--vcard3 is for vCards, not CSV.");
      o.vcard_version = 3;
    }
    // Looked up after the options are checked, so that a wrong command line is reported before any
    // trouble with the directory.
    o.dir = DataDirectory(args, false);
    // -o wins over --output wherever the two stand, because the value of --output is only its
    // fallback. With neither the name is empty, which means standard output.
    o.output = args.Value("-o", args.Value("--output"));
    return Export(o, out, err);
  }
  if (command == "import") {
    args.Parse({"--dry-run", "--help"}, {"--book", "--format", "--dir"});
    if (args.Flag("--help")) return out << HelpText() << DataDirectoryLine(), kExitOk;
    ImportOptions o;
    o.book = Number("--book", args.Value("--book"));
    // Unlike export there is no default: an empty format leaves it to Import to tell the kind by
    // the content.
    o.format = args.Value("--format");
    o.dry_run = args.Flag("--dry-run");
    // A dry run must not leave a new directory behind, so one is made only for a real import.
    o.dir = DataDirectory(args, !o.dry_run);
    o.files = args.Rest();
    return Import(o, out, err);
  }
  if (command == "report") {
    args.Parse({"--csv", "--json", "--help"}, {"--log", "--from", "--to", "--by", "--dir"});
    if (args.Flag("--help")) return out << HelpText() << DataDirectoryLine(), kExitOk;
    NoRest(args, command);
    ReportOptions o;
    o.log = Number("--log", args.Value("--log"));
    o.from = Date("--from", args.Value("--from"));
    o.to = Date("--to", args.Value("--to"));
    o.by = args.Value("--by", "jobcode");
    if (args.Flag("--csv") && args.Flag("--json")) throw UsageError("choose --csv or --json, not both.");
    o.form = args.Flag("--csv") ? "csv" : args.Flag("--json") ? "json" : "table";
    o.dir = DataDirectory(args, false);
    return Report(o, out, err);
  }
  if (command == "find") {
    args.Parse({"--help"}, {"--dir"});
    if (args.Flag("--help")) return out << HelpText() << DataDirectoryLine(), kExitOk;
    // The shell splits an unquoted text at its blanks, so two words arrive as two operands. They
    // are refused rather than joined, as the number of blanks between them is lost.
    if (args.Rest().size() != 1)
      throw UsageError(args.Rest().empty() ? "find needs the text to look for."
                                           : "find takes one text; quote a text with blanks.");
    return Find(DataDirectory(args, false), args.Rest().front(), out, err);
  }
  if (command == "sync") {
    args.Parse({"--dry-run", "--help"}, {"--book", "--vdir", "--dir"});
    if (args.Flag("--help")) return out << HelpText() << DataDirectoryLine(), kExitOk;
    NoRest(args, command);
    SyncOptions o;
    o.book = Number("--book", args.Value("--book"));
    o.vdir = args.Value("--vdir");
    if (o.vdir.empty())
      throw UsageError("sync needs --vdir DIR, the directory that holds one .vcf file per contact.");
    o.dry_run = args.Flag("--dry-run");
    o.dir = DataDirectory(args, !o.dry_run);
    return Sync(o, out, err);
  }
  throw UsageError("unknown command \"" + command + "\".");
}

}  // namespace

std::string HelpText() {
  // This text is written by hand: an option added to or taken from a Parse call in RunCommand has
  // to be changed here as well.
  return "Usage: telvox-books COMMAND [OPTIONS]\n"
         "Exchanges Telvox's address books with vCard and CSV files, and reports on its call logs.\n"
         "\n"
         "  export --book 1|2 [--format vcard|csv] [--vcard3] [--dir DIR] [-o FILE]\n"
         "      Writes every entry of the book as vCard 4.0 (3.0 with --vcard3) or as CSV.\n"
         "  import --book 1|2 [--format vcard|csv] [--dry-run] [--dir DIR] FILE...\n"
         "      Adds the contacts of vCard (2.1, 3.0, 4.0) and CSV files to the book; entries whose\n"
         "      name and number are already there are skipped. --dry-run shows what would happen.\n"
         "  report --log 1|2 [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--by jobcode|name|day]\n"
         "         [--csv | --json] [--dir DIR]\n"
         "      Calls and minutes of a call log per job code, contact or day, with totals.\n"
         "  find [--dir DIR] TEXT\n"
         "      Lists the entries of both books that hold TEXT in any field (any case).\n"
         "  sync --book 1|2 --vdir VDIR [--dry-run] [--dir DIR]\n"
         "      Makes the book and VDIR, a directory of one .vcf file per contact (as vdirsyncer and\n"
         "      khard keep one), alike both ways: what was added, changed or deleted on one side since\n"
         "      the last sync is added, changed or deleted on the other. --dry-run shows the plan.\n"
         "  --help, --version\n"
         "\n"
         "DIR is Telvox's data directory. Without --dir it is the one Telvox takes: the directory\n"
         "that TELVOX_DIR names, else the current directory when it holds DialLst1.Dat, else\n"
         "$XDG_DATA_HOME/telvox (~/.local/share/telvox). A book is not written or exported while\n"
         "Telvox runs there, and no export goes over Telvox's own files.\n"
         "Exit status: 0 done, 1 an error, 2 a wrong command line. See telvox-books(1).\n";
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    // Handlers are tried in order, so the one for std::exception must stay last or it would take
    // the others' exceptions. Only a usage error adds the hint to try --help and returns
    // kExitUsage.
    return RunCommand(args, out, err);
  } catch (const UsageError& e) {
    err << kTool << ": " << e.what() << "\nTry '" << kTool << " --help'.\n";
    return kExitUsage;
  } catch (const ToolError& e) {
    err << kTool << ": " << e.what() << "\n";
    return kExitError;
  } catch (const platform::FileError& e) {
    err << kTool << ": " << e.what() << "\n";
    return kExitError;
  } catch (const std::exception& e) {
    err << kTool << ": " << e.what() << "\n";
    return kExitError;
  }
}

}  // namespace booktool
