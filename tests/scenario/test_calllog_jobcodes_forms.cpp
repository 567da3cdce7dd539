// Adding and deleting job codes through the File menu.
#include <gtest/gtest.h>

#include "calllog_fixture.h"

namespace {

using namespace calllogtest;

// Works the job code commands of the File menu and compares the stored file byte for byte. A
// record is a code padded to 12 characters and a two-byte number, 14 bytes in all. Adding stores a
// code at each More or Done, while deleting collects the picks and rewrites the file only when the
// command ends. OpenAdd insists that its form appears; OpenDelete does not, since without codes a
// message comes instead.
class JobCodeCommands : public CallLogScenario {
 protected:
  void OpenAdd() {
    FileMenu("ja");
    ASSERT_EQ(ActiveName(), "JobCodeIn");
  }
  void OpenDelete() { FileMenu("jd"); }
  std::string Codes() { return h.Dir().Read("DialJbCd.Dat"); }
};

TEST_F(JobCodeCommands, AddAcmeMoreBetaDone) {
  StartWith(Book1({}));
  OpenAdd();
  EXPECT_TRUE(h.ScreenHas("Job Code Data"));
  EXPECT_EQ(h.Form("JobCodeIn").Left(), h.Form("Phone").Left() + 1);
  EXPECT_EQ(h.Form("JobCodeIn").Top(), h.Form("Phone").Top() + 6);
  h.Type("ACME");
  // More stores the code and empties the box for the next one; Done, further down, stores the last
  // code and closes the form.
  h.Alt('M');
  EXPECT_EQ(h.Ctl("JobCodeIn", "JobInTxt").Text(), "");
  EXPECT_TRUE(h.Ctl("JobCodeIn", "JobInTxt").HasFocus());
  h.Type("BETA");
  h.Alt('D');
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Codes(), JobCodeFile({"ACME", "BETA"}));
  EXPECT_EQ(Codes().size(), 28u);

  // A later Add continues after the last code; long codes are cut to 12,
  // a code of blanks is kept as 12 blanks.
  OpenAdd();
  h.Type("CONSOLIDATED-WORKS");
  // The box takes no more than a code holds, so what is seen is stored.
  EXPECT_EQ(h.Ctl("JobCodeIn", "JobInTxt").Text(), "CONSOLIDATED");
  h.Alt('M');
  // Blanks count as text, so this is accepted, whereas a box with nothing in it is refused.
  h.Type("   ");
  h.Alt('D');
  EXPECT_EQ(Codes(), JobCodeFile({"ACME", "BETA", "CONSOLIDATED", "            "}));
}

TEST_F(JobCodeCommands, EmptyTextIsRefusedAndCancelStoresNothing) {
  StartWith(Book1({}));
  OpenAdd();
  h.Alt('M');
  EXPECT_TRUE(Message() == "No Job Code entered");
  h.Enter();
  // Done refuses an empty box just as More does, so an empty form can only be left by another way,
  // here Cancel.
  h.Alt('D');
  EXPECT_TRUE(Message() == "No Job Code entered");
  h.Enter();
  EXPECT_EQ(ActiveName(), "JobCodeIn");  // the form stays
  h.Type("GAMMA");
  h.Alt('C');
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Codes(), "");
}

TEST_F(JobCodeCommands, HelpShowsTheJobCodesTopicAndComesBack) {
  StartWith(Book1({}));
  OpenAdd();
  h.Type("AC");
  h.Alt('H');
  ASSERT_EQ(ActiveName(), "EZHelp");
  EXPECT_TRUE(h.ScreenHas("Job Codes"));
  h.Esc();
  ASSERT_EQ(ActiveName(), "JobCodeIn");
  EXPECT_TRUE(h.Ctl("JobCodeIn", "JobInTxt").HasFocus());
  EXPECT_EQ(h.Ctl("JobCodeIn", "JobInTxt").Text(), "AC");
}

TEST_F(JobCodeCommands, AddReusesAnUnusedLastSlotButNeverAStoredCode) {
  std::string file = JobCodeFile({"ACME"});
  // A last record with a blank code and the number 0 counts as free. BETA must take its place at
  // offset 14, giving 28 bytes; appending would give 42.
  file += std::string(12, ' ') + std::string(2, '\0');  // unused slot
  h.Dir().Write("DialJbCd.Dat", file);
  StartWith(Book1({}));
  OpenAdd();
  h.Type("BETA");
  h.Alt('D');
  EXPECT_EQ(Codes(), JobCodeFile({"ACME", "BETA"}));
}

TEST_F(JobCodeCommands, DeleteOneCodeThenCancel) {
  h.Dir().Write("DialJbCd.Dat", JobCodeFile({"ACME", "BETA", "GAMMA"}));
  StartWith(Book1({}));
  OpenDelete();
  ASSERT_EQ(ActiveName(), "JobCodeList");
  EXPECT_TRUE(h.ScreenHas("Delete Job Codes"));
  EXPECT_EQ(h.Ctl("JobCodeList", "List1").ListCount(), 3);
  h.Type("A");
  h.Enter();
  // The list comes back without the deleted code; the file is not touched
  // until the command ends.
  ASSERT_EQ(ActiveName(), "JobCodeList");
  EXPECT_EQ(h.Ctl("JobCodeList", "List1").ListCount(), 2);
  EXPECT_EQ(Codes(), JobCodeFile({"ACME", "BETA", "GAMMA"}));
  // Escape ends the command without undoing the pick: this is the moment at which ACME leaves the
  // file.
  h.Esc();
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Codes(), JobCodeFile({"BETA", "GAMMA"}));
  EXPECT_FALSE(h.Dir().Exists("Dial.tmp"));
}

TEST_F(JobCodeCommands, DeletingEveryCodeEndsByItself) {
  h.Dir().Write("DialJbCd.Dat", JobCodeFile({"ACME", "BETA"}));
  StartWith(Book1({}));
  OpenDelete();
  h.Type("B");
  h.Enter();
  h.Type("A");
  h.Enter();
  // No Escape is needed: with the last code gone the command closes by itself. The file stays,
  // with a length of zero.
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_TRUE(h.Dir().Exists("DialJbCd.Dat"));
  EXPECT_EQ(Codes(), "");
}

TEST_F(JobCodeCommands, DeleteTrustsPositionsAndFirstOfEqualCodes) {
  // Stored numbers written by another tool, and a code that appears twice.
  std::string file;
  for (const char* code : {"ACME", "BETA", "ACME", "GAMMA"}) {
    std::string r = Field(code, 12);
    // All records carry the number 9, so it cannot tell which one was picked; only the position
    // can.
    platform::PutInt16(r, 12, 9);
    file += r;
  }
  h.Dir().Write("DialJbCd.Dat", file);
  StartWith(Book1({}));
  OpenDelete();
  h.Type("A");
  h.Enter();
  h.Esc();
  // The first ACME is gone and the second keeps its place after BETA. Had the second been removed,
  // the order would be ACME, BETA, GAMMA.
  EXPECT_EQ(Codes(), JobCodeFile({"BETA", "ACME", "GAMMA"}));
}

TEST_F(JobCodeCommands, DeleteWithoutCodes) {
  StartWith(Book1({}));
  OpenDelete();
  EXPECT_TRUE(MessageHas("There are no records in the Job Code file."));
  h.Enter();
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_FALSE(h.Dir().Exists("DialJbCd.Dat"));
}

TEST_F(JobCodeCommands, DeleteKeepsTheMainPickerList) {
  h.Dir().Write("DialJbCd.Dat", JobCodeFile({"ACME", "BETA"}));
  StartWith(Book1({{"Adams", "1", "", "", ""}, {"Brown", "2", "", "", ""}}));
  Choose(1, "A");
  OpenDelete();
  h.Type("A");
  h.Enter();
  h.Esc();
  // Adams is still the current entry, and Next must find Brown in the list of names although a
  // list of job codes was shown in between.
  h.ClickControl("Phone", "NextNameBut");
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "Brown");
}

}  // namespace
