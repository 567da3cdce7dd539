// The data directory that Telvox and telvox-books choose by one rule: each
// branch of it, the directory made on first use (with its parents, mode
// 0700), directories that cannot be made or used, and the tool finding
// the books where Telvox keeps them.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "booktool/cli.h"
#include "platform/datadir.h"
#include "support/book_builder.h"
#include "support/unprivileged.h"
#include "unit/platform_fixture.h"

namespace {

using platform::DataDirectorySource;

const std::string kBook = "DialLst1.Dat";

class DataDirectory : public platformtest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // Nothing of the caller's own environment takes part.
    Env("TELVOX_DIR", nullptr);
    Env("XDG_DATA_HOME", nullptr);
    Env("HOME", (dir_ + "/home").c_str());
    old_mask_ = umask(022);
  }
  void TearDown() override {
    umask(old_mask_);
    ScratchDirTest::TearDown();
  }
  // "@" at the start of a path stands for the scratch directory.
  std::string At(const std::string& path) const { return path[0] == '@' ? dir_ + path.substr(1) : path; }
  static int Mode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  }
  std::string Find(const std::string& option, bool make, std::string* error) {
    return platform::FindDataDirectory(option, kBook, make, error);
  }

  mode_t old_mask_ = 0;
};

TEST_F(DataDirectory, EachBranchOfTheRule) {
  passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const std::string user_home = user->pw_dir;
  struct Case {
    std::string what;
    std::string option;
    const char* telvox_dir;  // nullptr: not set
    bool book_here;          // the current directory holds a book
    const char* xdg;
    const char* home;
    std::string path;
    DataDirectorySource source;
  };
  const std::vector<Case> cases = {
      {"--dir before everything", "phone", "/srv/other", true, "/xdg", "@/home", "@/phone",
       DataDirectorySource::kOption},
      {"--dir absolute", "/srv/phone/", nullptr, false, nullptr, "@/home", "/srv/phone",
       DataDirectorySource::kOption},
      {"TELVOX_DIR before a book here", "", "/srv/tv", true, "/xdg", "@/home", "/srv/tv",
       DataDirectorySource::kEnvironment},
      {"TELVOX_DIR relative", "", "rel/./d", false, nullptr, "@/home", "@/rel/d",
       DataDirectorySource::kEnvironment},
      {"TELVOX_DIR empty counts as not set", "", "", false, "/xdg", "@/home", "/xdg/telvox",
       DataDirectorySource::kXdgDataHome},
      {"a book here keeps the current directory", "", nullptr, true, "/xdg", "@/home", "@",
       DataDirectorySource::kCurrent},
      {"XDG_DATA_HOME", "", nullptr, false, "/xdg/", "@/home", "/xdg/telvox",
       DataDirectorySource::kXdgDataHome},
      {"XDG_DATA_HOME not absolute is ignored", "", nullptr, false, "xdg", "@/home",
       "@/home/.local/share/telvox", DataDirectorySource::kHome},
      {"HOME", "", nullptr, false, nullptr, "@/home", "@/home/.local/share/telvox",
       DataDirectorySource::kHome},
      {"HOME not absolute: the user database's", "", nullptr, false, nullptr, "home",
       user_home + "/.local/share/telvox", DataDirectorySource::kHome},
  };
  for (const Case& c : cases) {
    Env("TELVOX_DIR", c.telvox_dir);
    Env("XDG_DATA_HOME", c.xdg);
    Env("HOME", c.home ? At(c.home).c_str() : nullptr);
    if (c.book_here) WriteBytes("diallst1.dat", testsupport::Book1File({}));  // any case
    const platform::DataDirectoryChoice choice = platform::ChooseDataDirectory(At(c.option), kBook);
    EXPECT_EQ(choice.path, At(c.path)) << c.what;
    EXPECT_EQ(choice.source, c.source) << c.what;
    EXPECT_EQ(choice.error, "") << c.what;
    unlink("diallst1.dat");
  }
  // Nothing was made on the way.
  EXPECT_EQ(access("phone", F_OK), -1);
  EXPECT_EQ(access("home", F_OK), -1);
}

TEST_F(DataDirectory, MadeOnFirstUseWithItsParents) {
  std::string error;
  // The usual place of a new user: every directory made is the user's own.
  EXPECT_EQ(Find("", true, &error), dir_ + "/home/.local/share/telvox") << error;
  for (const char* made : {"/home", "/home/.local", "/home/.local/share", "/home/.local/share/telvox"})
    EXPECT_EQ(Mode(dir_ + made), 0700) << made;
  // A directory that exists is taken as it is, a symbolic link as the
  // directory it leads to.
  ASSERT_EQ(mkdir("kept", 0755), 0);
  EXPECT_EQ(Find("kept", true, &error), dir_ + "/kept");
  EXPECT_EQ(Mode("kept"), 0755);
  ASSERT_EQ(symlink((dir_ + "/kept").c_str(), "link"), 0);
  EXPECT_EQ(Find("link", true, &error), dir_ + "/kept");
  // Without making, a directory not there yet is named as chosen.
  EXPECT_EQ(Find("later", false, &error), dir_ + "/later");
  EXPECT_EQ(access("later", F_OK), -1);
}

TEST_F(DataDirectory, ADirectoryThatCannotBeMadeOrUsedIsSaid) {
  WriteBytes("file", "not a directory");
  struct Case {
    std::string dir;
    bool make;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"file/sub", true, " cannot be made: Not a directory."},
      {"file", true, " is not a directory."},
      {"file", false, " is not a directory."},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Find(c.dir, c.make, &error), "") << c.dir;
    EXPECT_EQ(error, "The data directory " + dir_ + "/" + c.dir + c.error) << c.dir;
  }
  // An ordinary user may neither make a directory in one that is not
  // theirs nor begin a book there, nor use one they may not read; books
  // kept read-only may still be looked at.
  ASSERT_EQ(mkdir("locked", 0555), 0);
  ASSERT_EQ(mkdir("unreadable", 0311), 0);
  ASSERT_EQ(mkdir("kept", 0755), 0);
  WriteBytes("kept/" + kBook, testsupport::Book1File({}));
  ASSERT_EQ(chmod("kept", 0555), 0);
  const std::string at = dir_ + "/";
  EXPECT_EQ(testsupport::AsOrdinaryUser([&]() -> std::string {
              std::string error;
              if (!Find(at + "locked/sub", true, &error).empty()) return "locked/sub was made";
              if (error != "The data directory " + at + "locked/sub cannot be made: Permission denied.")
                return error;
              for (const std::string refused : {"locked", "unreadable"}) {
                if (!Find(at + refused, true, &error).empty()) return refused + " was taken";
                if (error != "The data directory " + at + refused + " cannot be used: Permission denied.")
                  return error;
              }
              if (Find(at + "kept", true, &error) != at + "kept") return "kept was refused: " + error;
              return "";
            }),
            "");
}

TEST_F(DataDirectory, TheToolFindsTheBooksWhereTelvoxKeepsThem) {
  auto tool_finds = [](std::vector<std::string> args) {
    std::ostringstream out, err;
    args.insert(args.begin(), "find");
    args.push_back("555");
    const int status = booktool::Run(args, out, err);
    return status == 0 ? out.str() : "status " + std::to_string(status) + ": " + err.str();
  };
  auto book_in = [this](const std::string& dir, const std::string& name) {
    WriteBytes(dir + "/" + kBook, testsupport::Book1File({}, {{.name = name, .number = "555-0100"}}));
  };
  // Telvox's first start in an empty directory makes the usual place and
  // keeps its book there; the tool, run from another directory, finds it.
  Env("XDG_DATA_HOME", (dir_ + "/xdg").c_str());
  std::string error;
  const std::string usual = Find("", true, &error);
  ASSERT_EQ(usual, dir_ + "/xdg/telvox") << error;
  book_in(usual, "Miller");
  ASSERT_EQ(mkdir("elsewhere", 0700), 0);
  ASSERT_EQ(chdir("elsewhere"), 0);
  EXPECT_NE(tool_finds({}).find("Miller"), std::string::npos) << tool_finds({});
  // TELVOX_DIR and --dir name other directories, for both programs alike.
  ASSERT_EQ(mkdir((dir_ + "/named").c_str(), 0700), 0);
  book_in(dir_ + "/named", "Named");
  Env("TELVOX_DIR", (dir_ + "/named").c_str());
  EXPECT_NE(tool_finds({}).find("Named"), std::string::npos) << tool_finds({});
  EXPECT_NE(tool_finds({"--dir", usual}).find("Miller"), std::string::npos);
  // A directory that holds a book keeps working without either.
  Env("TELVOX_DIR", nullptr);
  book_in(".", "Here");
  EXPECT_NE(tool_finds({}).find("Here"), std::string::npos) << tool_finds({});
  EXPECT_EQ(tool_finds({"--dir", ""}).rfind("status 2: telvox-books: --dir needs a directory.", 0), 0u);
}

}  // namespace
