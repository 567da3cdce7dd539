// telvox-books: Telvox's companion tool for exchanging address books and
// reporting on call logs.
#include <iostream>
#include <string>
#include <vector>

#include "booktool/cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = booktool::Run(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
