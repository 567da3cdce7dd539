#include "booktool/cardname.h"

#include "booktool/text.h"

namespace booktool {

bool NameIsBlank(const std::string& utf8) {
  return ToCp437(utf8).find_first_not_of(' ') == std::string::npos;
}

bool NameNamelessContact(Contact* contact, std::vector<std::string>* notes) {
  struct By {
    Text field;
    const char* what;
  };
  for (const By& by :
       {By{Text::kCServe, "mail address"}, By{Text::kNumber, "number"}, By{Text::kFax, "fax"}}) {
    const std::string& value = (*contact)[by.field];
    if (NameIsBlank(value)) continue;
    (*contact)[Text::kName] = value;
    if (notes) notes->push_back(std::string("no name (no FN, N or ORG): named by its ") + by.what + ".");
    return true;
  }
  return false;
}

}  // namespace booktool
