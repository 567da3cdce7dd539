// Help files of any content: the topic list, the first selections, the
// lookup of a request and the text of every topic.
#include <cstddef>
#include <cstdint>
#include <string>

#include "help/helpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const bool subtopics : {true, false}) {
    const help::TopicList list = help::BuildTopicList(text, subtopics, "Editor");
    help::InitialSelections(list, subtopics);
    help::FindRequestedTopic(list.titles, "Dial");
    help::FindRequestedTopic(list.titles, "");
    for (const std::string& title : list.titles) help::TopicText(text, title, subtopics);
  }
  return 0;
}
