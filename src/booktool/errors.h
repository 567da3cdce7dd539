#pragma once
// How the tool fails: a ToolError ends a command with exit status 1, a
// UsageError (a command line it cannot take) with status 2. Both carry
// the sentence shown to the user.
#include <stdexcept>

namespace booktool {

class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kExitOk = 0, kExitError = 1, kExitUsage = 2;

}  // namespace booktool
