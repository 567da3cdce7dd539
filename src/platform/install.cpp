/*
 * Derives the data directories from the path of the running executable. DataDirectories builds its
 * list afresh on each call, and an unknown executable path leaves it empty. A list set through
 * SetDataDirectories takes precedence and is returned as a copy.
 */
#include "platform/install.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return "";
  std::string result = real;
  free(real);
  return result;
}

std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Matches whole path components, so /a/build2 is not inside /a/build. An empty dir, which RealPath
// gives on failure, contains nothing.
bool Inside(const std::string& path, const std::string& dir) {
  return !dir.empty() && (path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
                                          path[dir.size()] == '/'));
}

// Only the caller's pointer is kept: the vector must stay alive until another pointer is set.
std::atomic<const std::vector<std::string>*> installed_dirs{nullptr};

}  // namespace

void SetDataDirectories(const std::vector<std::string>* dirs) { installed_dirs.store(dirs); }

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::vector<std::string> DataDirectories() {
  if (const std::vector<std::string>* set = installed_dirs.load()) return *set;
  std::vector<std::string> dirs;
  const std::string exe = ExecutablePath();
  if (exe.empty()) return dirs;
  const std::string bin = Parent(exe);
  // Two levels up: /opt/x/bin/telvox gives /opt/x/share/telvox.
  dirs.push_back(Parent(bin) + "/share/telvox");
#if defined(TELVOX_BUILD_DIR) && defined(TELVOX_SOURCE_DATA_DIR)
  if (Inside(RealPath(bin), RealPath(TELVOX_BUILD_DIR))) dirs.push_back(TELVOX_SOURCE_DATA_DIR);
#endif
  return dirs;
}

}  // namespace platform
