#pragma once
// The help window `EZHelp` and the help-file picker `HelpFileForm`.
#include <functional>
#include <string>
#include <vector>

#include "forms/forms.h"

namespace common {
class Session;
}

namespace help {

// Width of the help window's text box in characters: the help files keep
// their lines within it.
inline constexpr int kHelpTextWidth = 53;

inline const std::string kHintCaption =
    " Key 1st char or direction keys to select topic.  Use Tab to switch windows. ";
inline const std::string kHelpInHelpMessage = "Sorry, cannot access Help while in Help feature.";
inline const std::string kPrintNotAvailableMessage =
    "Printing a help topic is not available in this version.";

class EZHelpForm : public forms::Form {
 public:
  explicit EZHelpForm(common::Session& session);
  void Build() override;

  // Loading found nothing to show (no file chosen, missing, too long).
  bool Failed() const { return failed_; }
  bool SubtopicsListed() const { return subtopics_; }
  // The whole help file while the window is loaded.
  const std::string& HelpText() const { return text_; }
  // The list of topics `List1` (loading the window, which reads the file).
  forms::Control& Topics();

 private:
  void LoadHelpFile();
  void BuildList();
  void ShowTopic();
  void SwitchSubtopics();
  void PrintTopic();
  // The title of the selected entry as the file has it (the list shows a
  // UTF-8 file's titles in the code page).
  std::string SelectedTitle();

  common::Session& session_;
  forms::Control* list_ = nullptr;      // `List1`
  forms::Control* text_box_ = nullptr;  // `Text1`
  forms::Control* hint_ = nullptr;      // `Label2`
  std::string text_;
  std::vector<std::string> titles_;  // the listed titles as the file has them
  bool subtopics_ = true;
  bool failed_ = false;
};
EZHelpForm& EZHelp(common::Session& session);

class HelpFileFormType : public forms::Form {
 public:
  explicit HelpFileFormType(common::Session& session);
  void Build() override;
  // The chosen file's name, empty when none is chosen.
  std::string ChosenFile() const;

 private:
  common::Session& session_;
  forms::Control* files_ = nullptr;  // `File1`
};
HelpFileFormType& HelpFileForm(common::Session& session);

// Shows the picker modally; the chosen file name (no directory), or empty
// when the user cancelled or chose nothing. The picker is unloaded again.
std::string PickUserHelpFile(common::Session& session);

// Prints a help topic: the title and the text box that shows it. Until a
// printer of text pages is set here, printing tells the user that it is
// not available.
using TopicPrinter = std::function<void(const std::string& title, forms::Control& text_box)>;
void SetTopicPrinter(common::Session& session, TopicPrinter printer);

// The help viewer's state for the run: the topic remembered when
// subtopics were switched on (it positions the list of every later help
// window of the run).
std::string& RememberedTopic(common::Session& session);

}  // namespace help
