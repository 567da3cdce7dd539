#pragma once
// The help window `EZHelp` and the help-file picker `HelpFileForm`.
#include <functional>
#include <string>
#include <vector>

#include "forms/forms.h"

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
  EZHelpForm();
  void Build() override;

  // Loading found nothing to show (no file chosen, missing, too long).
  bool Failed() const { return failed_; }
  bool SubtopicsListed() const { return subtopics_; }
  // The whole help file while the window is loaded.
  const std::string& HelpText() const { return text_; }

 private:
  void LoadHelpFile();
  void BuildList();
  void ShowTopic();
  void SwitchSubtopics();
  void PrintTopic();
  // The title of the selected entry as the file has it (the list shows a
  // UTF-8 file's titles in the code page).
  std::string SelectedTitle();

  std::string text_;
  std::vector<std::string> titles_;  // the listed titles as the file has them
  bool subtopics_ = true;
  bool failed_ = false;
};
EZHelpForm& EZHelp();

class HelpFileFormType : public forms::Form {
 public:
  HelpFileFormType();
  void Build() override;
};
HelpFileFormType& HelpFileForm();
void ResetHelpFileForm();

// Shows the picker modally; the chosen file name (no directory), or empty
// when the user cancelled or chose nothing. The picker is unloaded again.
std::string PickUserHelpFile();

// Prints a help topic: the title and the text box that shows it. Until a
// printer of text pages is set here, printing tells the user that it is
// not available.
using TopicPrinter = std::function<void(const std::string& title, forms::Control& text_box)>;
void SetTopicPrinter(TopicPrinter printer);

// Program-wide state of the help viewer: the topic remembered when
// subtopics were switched on (it positions the list of every later help
// window of the run).
std::string& RememberedTopic();
// Back to the state of a fresh start: no remembered topic, no request,
// the help window and the picker as designed and not loaded.
void ResetHelpState();

}  // namespace help
