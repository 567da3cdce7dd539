// Spell in the running editor with the test's outside programs: which
// checker runs with which arguments, the text read back afterwards, and
// the cases in which nothing runs.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "scenario/test_editor_fixture.h"

namespace editortest {
namespace {

const std::string CR = "\r";

class SpellScenario : public EditorScenario {
 protected:
  // Keeps only the argument lists, so whole command lines compare with ==. Calls add up through a
  // test, which is why later steps look at back().
  std::vector<std::vector<std::string>> Runs() {
    std::vector<std::vector<std::string>> runs;
    for (const auto& call : h.Processes().Calls()) runs.push_back(call.argv);
    return runs;
  }
  void Spell() { h.Alt('L'); }
  // The mode is set by chmod after writing, so the umask has no say in it. A failed ASSERT here
  // leaves only this helper, not the test that called it.
  void Executable(const std::string& name, mode_t mode = 0755) {
    h.Dir().Write(name, "#!/bin/sh\n");
    ASSERT_EQ(chmod(Path(name).c_str(), mode), 0);
  }
};

TEST_F(SpellScenario, AspellChecksTheFileAndTheEditorShowsWhatItMadeOfIt) {
  h.Dir().Write("a.txt", "teh cat\r\n");
  h.Processes().on_path["aspell"] = "/usr/bin/aspell";
  h.Processes().on_path["hunspell"] = "/usr/bin/hunspell";
  // Three arguments are aspell's form: program, "check", file. A hunspell call has two and would
  // leave "teh cat" in place, so the corrected text also shows which checker ran.
  h.Processes().on_run = [this](const std::vector<std::string>& argv) {
    if (argv.size() == 3) h.Dir().Write("a.txt", "the cat\r\n");
  };
  Start();
  OpenFile("a.txt");
  const int suspends = h.Terminal().Suspends();
  Spell();
  EXPECT_EQ(Runs(), (std::vector<std::vector<std::string>>{{"/usr/bin/aspell", "check", Path("a.txt")}}));
  EXPECT_EQ(h.Terminal().Suspends(), suspends + 1);
  EXPECT_EQ(Active(), "frmSDINotePad");
  EXPECT_EQ(Text().Text(), "the cat\r\n");
  EXPECT_FALSE(Ed().Changed());
  EXPECT_TRUE(Text().HasFocus());
  EXPECT_TRUE(h.ScreenHas("the cat"));
}

TEST_F(SpellScenario, TheCheckerIsSSHereThenAspellThenHunspell) {
  h.Dir().Write("a.txt", "a");
  h.Processes().on_path["hunspell"] = "/usr/bin/hunspell";
  Start();
  OpenFile("a.txt");
  Spell();
  EXPECT_EQ(Runs().back(), (std::vector<std::string>{"/usr/bin/hunspell", Path("a.txt")}));
  // An SS.EXE that cannot run is no checker; an executable ss in any case is.
  Executable("SS.EXE", 0644);
  // hunspell stays on the path, so this run shows that aspell goes before it.
  h.Processes().on_path["aspell"] = "/usr/bin/aspell";
  Spell();
  EXPECT_EQ(Runs().back(), (std::vector<std::string>{"/usr/bin/aspell", "check", Path("a.txt")}));
  Executable("ss");
  Spell();
  EXPECT_EQ(Runs().back(), (std::vector<std::string>{Path("ss"), Path("a.txt")}));
  // Now both ss files can run and aspell is still on the path: SS.EXE is taken first.
  ASSERT_EQ(chmod(Path("SS.EXE").c_str(), 0755), 0);
  Spell();
  EXPECT_EQ(Runs().back(), (std::vector<std::string>{Path("SS.EXE"), Path("a.txt")}));
}

TEST_F(SpellScenario, WithoutAFileOrAChangedTextAnsweredNoNothingRuns) {
  h.Dir().Write("a.txt", "a");
  h.Processes().on_path["aspell"] = "/usr/bin/aspell";
  Start();
  Spell();
  ExpectMessage("No active file in Editor");

  OpenFile("a.txt");
  h.Type("changed ");
  Spell();
  EXPECT_EQ(Message(), "Save changes to a.txt?");
  Answer("NoBut");
  Spell();
  Answer("CancelBut");
  // No stops the check just as Cancel does, and the text stays changed, so the next Spell asks
  // again.
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(Text().Text(), "changed a");
  // Yes saves, then the checker runs on the saved file.
  Spell();
  Answer("YesBut");
  // Exactly one call: the two refused attempts left none behind.
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_EQ(h.Dir().Read("a.txt"), "changed a");
  EXPECT_EQ(Text().Text(), "changed a");
}

TEST_F(SpellScenario, WithoutAnyCheckerTheHelpTopicSaysHowToGetOne) {
  h.Dir().Write("a.txt", "a");
  Start();
  OpenFile("a.txt");
  Spell();
  EXPECT_EQ(Active(), "EZHelp");
  EXPECT_TRUE(h.ScreenHas("Spell Checker: checking the editor's file"));
  EXPECT_TRUE(h.ScreenHas("aspell"));
  EXPECT_TRUE(Runs().empty());
}

TEST_F(SpellScenario, AFileSavedUnderANewNameIsTheOneChecked) {
  h.Dir().Write("a.txt", "a");
  h.Processes().on_path["aspell"] = "/usr/bin/aspell";
  Start();
  OpenFile("a.txt");
  SaveAs("b.txt");
  Spell();
  EXPECT_EQ(Runs().back(), (std::vector<std::string>{"/usr/bin/aspell", "check", Path("b.txt")}));
  EXPECT_EQ(Title(), "Editor: b.txt");
}

TEST_F(SpellScenario, AFileThatCannotBeReadBackLeavesTheEditorEmptyAndUntitled) {
  h.Dir().Write("a.txt", "a");
  h.Processes().on_path["aspell"] = "/usr/bin/aspell";
  // One character opens normally; the 40000 written during the check pass the 32K limit, so only
  // the reading back fails.
  h.Processes().on_run = [this](const std::vector<std::string>&) {
    h.Dir().Write("a.txt", std::string(40000, 'x'));
  };
  Start();
  OpenFile("a.txt");
  Spell();
  ExpectMessage("Can't open specified file." + CR + CR + "File is greater than 32K");
  EXPECT_EQ(Title(), "Editor: Untitled");
  EXPECT_EQ(Ed().ActiveFile(), "");
  // A later Save asks for a name instead of writing over the checked file.
  h.Ctrl('S');
  EXPECT_EQ(Active(), "frmCmnDlg");
  h.Esc();
  // Still the checker's 40000 characters: the emptied editor has not been saved over them.
  EXPECT_EQ(h.Dir().Read("a.txt").size(), 40000u);
}

TEST_F(SpellScenario, ACheckerThatCannotStartIsToldAndTheTextStays) {
  h.Dir().Write("a.txt", "a");
  h.Processes().on_path["aspell"] = "/usr/bin/aspell";
  h.Processes().start_error = "Cannot start aspell: Permission denied.";
  Start();
  OpenFile("a.txt");
  Spell();
  ExpectMessage("The spell checker could not be started." + CR + CR +
                "Cannot start aspell: Permission denied.");
  // Unlike a failed reading back, a failed start leaves both the text and the file name in the
  // editor.
  EXPECT_EQ(Text().Text(), "a");
  EXPECT_EQ(Title(), "Editor: a.txt");
}

}  // namespace
}  // namespace editortest
