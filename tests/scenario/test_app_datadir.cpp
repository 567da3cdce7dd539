// Telvox working in a data directory other than the one it was started
// in: the program's files go to the data directory, while the editor's
// file windows and the command shell start where the user started it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/datadir.h"
#include "platform/files.h"
#include "support/harness.h"

namespace {

class StartedElsewhere : public ::testing::Test {
 protected:
  // The harness's directory is the data directory; Telvox was started in
  // its subdirectory "work", which holds the user's letter.
  void SetUp() override {
    data_ = h.Dir().Path();
    start_ = data_ + "/work";
    ASSERT_EQ(mkdir(start_.c_str(), 0700), 0);
    h.Dir().Write("work/letter.txt", "Dear Ann\r\n");
    ASSERT_EQ(chdir(start_.c_str()), 0);
    std::string error;
    ASSERT_TRUE(platform::EnterDataDirectory(data_, &error)) << error;
    h.StartTelvox();
  }
  void TearDown() override { platform::ForgetStartDirectory(); }

  std::string Active() {
    forms::Form* f = h.ActiveForm();
    return f ? f->Name() : std::string();
  }

  testsupport::Harness h;
  std::string data_, start_;
};

TEST_F(StartedElsewhere, TheEditorsFileWindowStartsWhereTelvoxWasStarted) {
  EXPECT_TRUE(h.Dir().Exists("DialLst1.Dat"));
  EXPECT_FALSE(h.Dir().Exists("work/DialLst1.Dat"));
  h.Alt('E');
  h.Alt('F');
  h.Type("o");
  ASSERT_EQ(Active(), "frmCmnDlg");
  EXPECT_EQ(h.Ctl("frmCmnDlg", "filOpenList").Path(), start_);
  forms::Control& name = h.Ctl("frmCmnDlg", "txtOpenFile");
  name.SetSelStart(0);
  name.SetSelLength(static_cast<int>(name.Text().size()));
  h.Type("letter.txt");
  h.Enter();
  ASSERT_EQ(Active(), "frmSDINotePad");
  EXPECT_EQ(h.Form("frmSDINotePad").Caption(), "Editor: letter.txt");
  h.Type("P.S. ");
  h.Ctrl('S');
  EXPECT_EQ(h.Dir().Read("work/letter.txt"), "P.S. Dear Ann\r\n");
}

TEST_F(StartedElsewhere, TheShellStartsWhereTelvoxWasStartedAndTelvoxComesBack) {
  std::string shell_directory;
  h.Processes().on_run = [&](const std::vector<std::string>&) {
    shell_directory = platform::CurrentDirectory();
  };
  h.Ctrl('S');
  ASSERT_EQ(Active(), "MymsgboxForm");
  h.Enter();
  ASSERT_EQ(h.Processes().Calls().size(), 1u);
  EXPECT_EQ(shell_directory, start_);
  EXPECT_EQ(platform::CurrentDirectory(), data_);
}

}  // namespace
