#pragma once
// Runs a piece of a test as an ordinary user. The tests run as root in CI,
// and root may write any file; the parts of a test that need the rights of
// an ordinary user run in a forked child that has dropped to the "nobody"
// account (or stays the user it is when not root).
#include <sys/resource.h>

#include <functional>
#include <string>

namespace testsupport {

// Runs fn in a child process as an ordinary user and returns what fn
// returned: "" when all was well, else a description of what went wrong
// (or of how the child ended). The current directory is made writable
// for everyone while the child runs, so that the child may work in it.
std::string AsOrdinaryUser(const std::function<std::string()>& fn);

// Runs fn in a forked child as the user the test is (so that a limit set
// there, or an end of the child, cannot touch the test) and returns what
// fn returned, or how the child ended.
std::string InChild(const std::function<std::string()>& fn);

// In such a child: the file-size limit (RLIMIT_FSIZE, its soft limit, so
// that RLIM_INFINITY lifts it again). SIGXFSZ keeps the handling the
// program gives it. False when the limit cannot be set.
bool LimitFileSize(rlim_t bytes);

}  // namespace testsupport
