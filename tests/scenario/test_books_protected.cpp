// Books the user may not write, and books that are links to a shared
// book: Delete Name refuses the first with a message and leaves the file,
// and rewrites the second where it lies, keeping the link.
#include <sys/stat.h>
#include <unistd.h>

#include "support/unprivileged.h"
#include "test_books_fixture.h"

namespace bookstest {
namespace {

// Deletes the named entry of book 1 through the File menu, then closes
// the picker.
void DeleteEntry(testsupport::Harness& h, const std::string& name) {
  h.Alt('F');
  h.Type("D1");
  forms::Control& list = h.Ctl("NameList", "List1");
  int at = -1;
  for (int i = 0; i < list.ListCount(); ++i)
    if (platform::RTrim(list.List(i)) == name) at = i;
  h.Key(forms::kKeyHome);
  for (int i = 0; i < at; ++i) h.Key(forms::kKeyDown);
  h.Enter();
  h.Esc();
}

TEST(BooksProtected, DeleteNameOnABookTheUserMayNotWriteRefusesWithAMessage) {
  testsupport::TempDir outer;  // the ordinary user's working place
  // Run as an ordinary user: root may write any file.
  const std::string result = testsupport::AsOrdinaryUser([] {
    testsupport::Harness h;
    const std::string bytes = BookBytes(1, {{"Alice", "1"}, {"Bob", "2"}});
    h.Dir().Write("DialLst1.Dat", bytes);
    if (chmod((h.Dir().Path() + "/DialLst1.Dat").c_str(), 0444) != 0) return std::string("chmod failed");
    h.StartTelvox();
    DeleteEntry(h, "Bob");
    std::string wrong;
    forms::Form* top = h.ActiveForm();
    const std::string message =
        top && top->Name() == "MymsgboxForm" ? h.Ctl("MymsgboxForm", "Label1").Caption() : "(no message)";
    if (message !=
        "The names could not be deleted.\rCannot write to file DialLst1.Dat: Permission denied.\r"
        "The file DialLst1.Dat is unchanged.")
      wrong += "the message was: " + message + "; ";
    if (top && top->Name() == "MymsgboxForm") h.Enter();
    if (h.Dir().Read("DialLst1.Dat") != bytes) wrong += "the book changed; ";
    if (!h.Running()) wrong += "the program ended; ";
    return wrong;
  });
  EXPECT_EQ(result, "");
}

TEST(BooksProtected, DeleteNameOnALinkedBookRewritesTheSharedBookAndKeepsTheLink) {
  testsupport::Harness h;
  const std::string shared = h.Dir().Path() + "/shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  h.Dir().Write("shared/Phones.Dat", BookBytes(1, {{"Alice", "1"}, {"Bob", "2"}, {"Carol", "3"}}));
  ASSERT_EQ(symlink("shared/Phones.Dat", (h.Dir().Path() + "/DialLst1.Dat").c_str()), 0);
  h.StartTelvox();
  DeleteEntry(h, "Bob");
  ASSERT_EQ(h.ActiveForm()->Name(), "Phone");
  struct stat st {};
  ASSERT_EQ(lstat((h.Dir().Path() + "/DialLst1.Dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Names(h.Dir().Read("shared/Phones.Dat"), 3), (std::vector<std::string>{"Alice", "Carol"}));
  EXPECT_EQ(platform::ListDirectory(shared, "*", false, false), std::vector<std::string>{"Phones.Dat"});
}

}  // namespace
}  // namespace bookstest

namespace bookstest {
namespace {

TEST(BooksProtected, AddNameOnABookTheUserMayNotWriteKeepsTheFormAndTheBook) {
  testsupport::TempDir outer;
  const std::string result = testsupport::AsOrdinaryUser([] {
    testsupport::Harness h;
    const std::string bytes = BookBytes(1, {{"Alice", "1"}});
    h.Dir().Write("DialLst1.Dat", bytes);
    if (chmod((h.Dir().Path() + "/DialLst1.Dat").c_str(), 0444) != 0) return std::string("chmod failed");
    h.StartTelvox();
    h.Alt('F');
    h.Type("A1");
    std::string wrong;
    if (!h.ActiveForm() || h.ActiveForm()->Name() != "NameIn") return std::string("no NameIn form");
    h.Type("Bob");
    h.ClickControl("NameIn", "OkBut");
    forms::Form* top = h.ActiveForm();
    const std::string message =
        top && top->Name() == "MymsgboxForm" ? h.Ctl("MymsgboxForm", "Label1").Caption() : "(no message)";
    if (message != "The name could not be added to DialLst1.Dat.\rCannot write to file DialLst1.Dat: "
                   "Permission denied.\r\rIt is still in the form.")
      wrong += "the message was: " + message + "; ";
    if (top && top->Name() == "MymsgboxForm") h.Enter();
    if (!h.ActiveForm() || h.ActiveForm()->Name() != "NameIn") wrong += "the form closed; ";
    else if (h.Ctl("NameIn", "NameInTxt").Text() != "Bob") wrong += "the typed name is gone; ";
    if (h.Dir().Read("DialLst1.Dat") != bytes) wrong += "the book changed; ";
    if (!h.Running()) wrong += "the program ended; ";
    return wrong;
  });
  EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace bookstest
