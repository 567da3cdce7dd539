#pragma once
// Readable names for the cases of parameterised tests: the words of a
// case's description as one identifier ("OK, Esc" gives "OK_Esc"), so
// that test names never show raw bytes.
#include <cctype>
#include <string>

namespace testsupport {

inline std::string CaseName(const std::string& description) {
  std::string name;
  bool gap = false;
  for (const unsigned char c : description) {
    if (std::isalnum(c)) {
      if (gap && !name.empty()) name += '_';
      name += static_cast<char>(c);
      gap = false;
    } else {
      gap = true;
    }
  }
  return name.empty() ? "blank" : name;
}

// For a gtest name generator: the case's `what` field.
struct ByWhat {
  template <class Info>
  std::string operator()(const Info& info) const {
    return CaseName(info.param.what);
  }
};

}  // namespace testsupport
