#pragma once
// The name of an entry read from a card: a name that would be stored as
// blanks is no name (BlankName), and a card without one (a phone's contact with only
// a mail address) is named by what it has.
#include <string>
#include <vector>

#include "booktool/contact.h"

namespace booktool {

// Names a contact that has no name by its mail address (CServe as read
// from the card's preferred or first EMAIL), else its number, else its
// fax, and tells so in *notes. False when it has none of them.
bool NameNamelessContact(Contact* contact, std::vector<std::string>* notes);

}  // namespace booktool
