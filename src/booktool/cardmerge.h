#pragma once
// A card of the vdir rewritten for a changed entry keeps what the book
// does not hold: a card that other programs share (a photo, a birthday,
// a second number, ...) loses nothing when Telvox changes its entry.
#include <string>

#include "booktool/contact.h"
#include "booktool/vcard.h"

namespace booktool {

// The text to write over the card old_text for the entry contact: the
// entry's card (WriteVCard, in the old card's version where it is 4.0,
// else 3.0), followed by the lines of the old card that the entry does
// not stand for, as they were: properties the tool never reads (PHOTO,
// BDAY, URL, CATEGORIES, X- properties of other programs, ...), and the
// numbers, mail addresses and addresses it did not take from the old
// card. A kept line that would change what the card gives back (a second
// number marked as preferred) is dropped: the card written always reads
// back as the entry (ContentHash equal).
std::string MergeCard(const std::string& old_text, const Contact& contact, const CardIdentity& id);

}  // namespace booktool
