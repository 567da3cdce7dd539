#pragma once
// The data directory: where Telvox and telvox-books keep the books, the
// job codes, the logs, the notes and the settings files. Both programs
// choose it by one rule:
//
//   1. the directory named on the command line (--dir DIR), else
//   2. the directory named by the environment variable TELVOX_DIR, else
//   3. the current directory when it holds a book ("DialLst1.Dat", in any
//      case), so that a directory used before keeps working, else
//   4. $XDG_DATA_HOME/telvox, XDG_DATA_HOME being an absolute path, else
//   5. ~/.local/share/telvox (the home directory from HOME when it is an
//      absolute path, else from the system's user database).
//
// A relative DIR or TELVOX_DIR is taken from the current directory. The
// directory is made on first use, with the parents it lacks; a directory
// made here is given mode 0700, as the user's data directories are.
#include <string>

namespace platform {

inline const std::string kDataDirectoryVariable = "TELVOX_DIR";

enum class DataDirectorySource { kOption, kEnvironment, kCurrent, kXdgDataHome, kHome };

struct DataDirectoryChoice {
  std::string path;  // absolute; empty when none could be named
  DataDirectorySource source = DataDirectorySource::kOption;
  std::string error;  // a sentence when path is empty (no home directory)
};

// The rule above, from the option (empty when not given), the environment
// and the current directory; `book` is the name of the file that keeps the
// current directory ("DialLst1.Dat"). Makes nothing.
DataDirectoryChoice ChooseDataDirectory(const std::string& option, const std::string& book);

// The choice as the programs' --help tell it: "Data directory: PATH (named
// by --dir)", with where it came from, and a second line when it is not
// made yet; the error sentence when no directory could be named.
std::string DataDirectoryText(const DataDirectoryChoice& choice, const std::string& book);

// Makes the directory (and the parents it lacks) when it does not exist,
// each one it makes with mode 0700, and checks that it is a directory the
// user may read and enter, and write unless it holds the book already (a
// directory of books kept read-only may still be looked at). Returns its
// real path (symbolic links resolved), or an empty string with a sentence
// in *error.
std::string MakeDataDirectory(const std::string& path, const std::string& book, std::string* error);

// The rule and the making together, as both programs use it: the data
// directory's real path, or an empty string with a sentence in *error.
// With make false nothing is made, and a directory that does not exist is
// given as chosen (a reader then finds no files there).
std::string FindDataDirectory(const std::string& option, const std::string& book, bool make,
                              std::string* error);

// Makes the data directory the current one, so that the program's files
// are found there by their names, and remembers the directory the program
// was started in. False with a sentence in *error.
bool EnterDataDirectory(const std::string& path, std::string* error);

// The directory the program was started in: the current directory until
// EnterDataDirectory moved the program into its data directory.
std::string StartDirectory();
// Forgets it again, as a program that has not entered its data directory
// (for tests that run the program more than once in one process).
void ForgetStartDirectory();

}  // namespace platform
