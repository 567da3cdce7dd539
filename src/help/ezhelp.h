#pragma once
// The help window `EZHelp` and the help-file picker `HelpFileForm`.
#include <functional>
#include <string>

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
};
EZHelpForm& EZHelp();

class HelpFileFormType : public forms::Form {
 public:
  HelpFileFormType();
  void Build() override;
};
HelpFileFormType& HelpFileForm();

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

}  // namespace help
