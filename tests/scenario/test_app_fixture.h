#pragma once
// The whole program on the headless terminal, with a way to run a piece
// of code on the program's thread as a menu command would.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "common/commands.h"
#include "common/session.h"
#include "forms/forms.h"
#include "support/harness.h"

namespace apptest {

class AppTest : public ::testing::Test {
 protected:
  testsupport::Harness h;

  // Runs fn on the program thread through the Notes item of the menu bar
  // and returns when the program is idle again (for example with a modal
  // box open that fn showed).
  void OnProgramThread(std::function<void()> fn) {
    h.Session().commands.Register(common::Command::Notes, std::move(fn));
    ChooseFromMenuBar('N');
  }

  // Chooses an item of the menu bar that has no menu below it by its
  // access key.
  void ChooseFromMenuBar(char letter) {
    h.Alt(letter);
    if (forms::Runtime::Get().MenuOpen()) h.Enter();
  }

  // A mouse press alone (a click that ends the program leaves no one to
  // take the release).
  void Press(int x, int y) {
    forms::InputEvent e;
    e.type = forms::InputType::MouseDown;
    e.x = x;
    e.y = y;
    h.Terminal().Push(e);
    h.WaitIdle();
  }

  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(h.Screen());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Screen cell of the first place the text shows; (-1, -1) when it does not.
  std::pair<int, int> Where(const std::string& text) {
    const auto lines = Lines();
    for (std::size_t y = 0; y < lines.size(); ++y) {
      const auto x = lines[y].find(text);
      if (x != std::string::npos) return {static_cast<int>(x), static_cast<int>(y)};
    }
    return {-1, -1};
  }

  // The record bytes of a book file.
  std::string RecordOf(const std::string& file, int record) {
    return h.Dir().Read(file).substr(static_cast<std::size_t>(record - 1) * 309, 309);
  }
};

}  // namespace apptest
