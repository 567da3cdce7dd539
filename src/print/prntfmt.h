#pragma once
// The page-format form `Prntfmt` ("Page Format").
#include <string>

#include "print/printtext.h"

namespace common {
class Session;
}

namespace print {

// Shows `Prntfmt` modally with the title and the page format. OK takes the
// four boxes (each number rounded to a whole number); values that cannot
// make a page are refused there with a message and the form stays open.
// False when the user cancelled (Cancel, Escape or the close box).
bool AskPageFormat(common::Session& session, const std::string& title, const PageFormat& format,
                   std::string& title_out, PageFormat& format_out);

}  // namespace print
