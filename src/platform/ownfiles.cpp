// The program's own files, which nothing may print, save or export over.
#include "platform/ownfiles.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/install.h"
#include "platform/instance.h"
#include "platform/text.h"

namespace platform {

namespace {

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return "";
  return buffer;
}

}  // namespace

const std::vector<std::string>& ProgramDataFiles() {
  static const std::vector<std::string> files = {"DialLst1.Dat",
                                                 "DialLst2.Dat",
                                                 "DialLst1.uid",
                                                 "DialLst2.uid",
                                                 "DialLst1.sync",
                                                 "DialLst2.sync",
                                                 "DialJbCd.Dat",
                                                 "Dial.tmp",
                                                 "DialNote.txt",
                                                 "Telvox1.txt",
                                                 "Telvox2.txt",
                                                 "FoneHelp.hlp",
                                                 "FoneRead.hlp",
                                                 "FoneHlp1.hlp",
                                                 "FonEdit.ini",
                                                 "FonCtrlP.ini",
                                                 kDirectoryLockName};
  return files;
}

bool IsProgramFile(const std::string& file, const std::string& data_dir) {
  const std::string target = ResolveName(file);
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  struct stat st {};
  const bool exists = stat(target.c_str(), &st) == 0;
  const std::string real_dir = RealPath(dir);
  // Where each file is: the data directory, and for the help files also
  // the directories the program finds its installed ones in.
  std::vector<std::string> homes = {data_dir.empty() ? std::string(".") : data_dir};
  for (const std::string& d : DataDirectories())
    if (!d.empty()) homes.push_back(d);
  for (const std::string& own : ProgramDataFiles()) {
    const bool help_file = own.size() > 4 && EqualNoCase(own.substr(own.size() - 4), ".hlp");
    for (std::size_t h = 0; h < (help_file ? homes.size() : 1); ++h) {
      // By name in that directory, and by identity wherever the name
      // leads (a link to a book is a book).
      const std::string home = RealPath(homes[h]);
      if (!home.empty() && home == real_dir && EqualNoCase(base, own)) return true;
      if (!exists) continue;
      struct stat own_st {};
      const std::string own_path = ResolveName(homes[h] + "/" + own);
      if (stat(own_path.c_str(), &own_st) == 0 && own_st.st_dev == st.st_dev && own_st.st_ino == st.st_ino)
        return true;
    }
  }
  return false;
}

}  // namespace platform
