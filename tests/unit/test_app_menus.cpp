// The main window's menu tree against the commands the modules register:
// every item that is no menu and no separator runs a command, every
// command has its item, and every one of them is registered, so that no
// item can say that its function is not available yet.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/modules.h"
#include "app/phone.h"
#include "common/commands.h"
#include "common/session.h"
#include "forms/forms.h"
#include "forms/headless_terminal.h"

namespace {

struct Leaf {
  std::string path;  // "FileMenu/Other/SetPwMenu"
  const forms::MenuItem* item;
};

void Walk(const forms::MenuItem& menu, const std::string& path, std::vector<Leaf>& leaves) {
  for (const auto& child : menu.Items()) {
    const std::string here = path.empty() ? child->Name() : path + "/" + child->Name();
    if (child->IsSeparator()) continue;
    if (child->Items().empty())
      leaves.push_back({here, child.get()});
    else
      Walk(*child, here, leaves);
  }
}

class MainMenuTree : public ::testing::Test {
 protected:
  MainMenuTree() : terminal_(80, 25) { forms::Runtime::Get().Attach(&terminal_); }
  ~MainMenuTree() override {
    session_.reset();
    forms::Runtime::Get().Detach();
  }

  // The modules' commands on a session and its main window built, as
  // start-up makes them (nothing shown, nothing run).
  app::PhoneForm& Registered() {
    app::PhoneForm& phone = app::Phone(*session_);
    app::RegisterAllCommands(*session_);
    phone.Load();
    return phone;
  }

  forms::HeadlessTerminal terminal_;
  std::unique_ptr<common::Session> session_ = std::make_unique<common::Session>();
};

TEST_F(MainMenuTree, EveryItemRunsARegisteredCommandAndEveryCommandHasItsItem) {
  app::PhoneForm& phone = Registered();
  std::vector<Leaf> leaves;
  Walk(phone.Menu(), "", leaves);
  ASSERT_FALSE(leaves.empty());

  std::set<common::Command> bound;
  for (const Leaf& leaf : leaves) {
    const std::optional<common::Command> command = phone.CommandOf(*leaf.item);
    ASSERT_TRUE(command.has_value()) << leaf.path << " runs no command";
    EXPECT_TRUE(session_->commands.Has(*command)) << leaf.path << " runs a command nobody registered";
    EXPECT_TRUE(bound.insert(*command).second) << leaf.path << " runs a command another item runs";
  }
  EXPECT_EQ(bound.size(), common::kCommandCount) << "a command without an item of the menu tree";
  // The tree as the main window shows it: the menu bar and a sample of
  // the items under it.
  EXPECT_EQ(leaves.size(), common::kCommandCount);
  EXPECT_EQ(phone.CommandOf(phone.MenuNamed("Bk1AddMenu")), common::Command::Bk1Add);
  EXPECT_EQ(phone.CommandOf(phone.MenuNamed("HlpAboutMenu")), common::Command::About);
  EXPECT_EQ(phone.CommandOf(phone.MenuNamed("FileMenu")), std::nullopt);
}

TEST_F(MainMenuTree, AnItemRunsItsCommandFromTheSessionsTable) {
  app::PhoneForm& phone = Registered();
  int runs = 0;
  session_->commands.Register(common::Command::PrintLog2, [&runs] { ++runs; });
  forms::MenuItem& item = phone.MenuNamed("PrntLg2Menu");
  ASSERT_TRUE(item.OnClick);
  item.OnClick();
  EXPECT_EQ(runs, 1);
}

}  // namespace
