#pragma once
// A fresh temporary directory as the current directory for each test, and
// environment variables set for one test only.
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace platformtest {

class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    std::string templ = (std::filesystem::temp_directory_path() / "telvox-platform-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // The scratch directory is the data directory of whatever a test runs
    // (telvox-books, the directory rule): nothing reaches the home of the
    // user who runs the tests.
    Env("TELVOX_DIR", dir_.c_str());
  }

  void TearDown() override {
    for (auto& [name, value] : saved_env_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    (void)!chdir(old_cwd_.c_str());
    nftw(
        dir_.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }

  // Sets (or with nullptr removes) an environment variable until the test ends.
  void Env(const std::string& name, const char* value) {
    if (!saved_env_.count(name)) {
      const char* old = getenv(name.c_str());
      saved_env_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }

  static void WriteBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  static std::string ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  std::string dir_;

 private:
  std::string old_cwd_;
  std::map<std::string, std::optional<std::string>> saved_env_;
};

}  // namespace platformtest
