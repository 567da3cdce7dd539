/*
 * Names a contact by the first of three other fields that is not blank; the caller must have found
 * the name missing, as it is overwritten unchecked.
 */
#include "booktool/cardname.h"

#include "booktool/text.h"

namespace booktool {

bool NameNamelessContact(Contact* contact, std::vector<std::string>* notes) {
  struct By {
    Text field;
    const char* what;
  };
  for (const By& by :
       {By{Text::kCServe, "mail address"}, By{Text::kNumber, "number"}, By{Text::kFax, "fax"}}) {
    const std::string& value = (*contact)[by.field];
    // Blank is judged as for a name, since the value becomes one.
    if (BlankName(value)) continue;
    (*contact)[Text::kName] = value;
    if (notes) notes->push_back(std::string("no name (no FN, N or ORG): named by its ") + by.what + ".");
    return true;
  }
  return false;
}

}  // namespace booktool
