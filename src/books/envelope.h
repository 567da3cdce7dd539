#pragma once
// Printing an envelope for the entry the view form shows, with a return
// address from either book (remembered in settings record 1).
#include <string>

#include "bookdata/bookfile.h"

namespace common {
class Session;
}

namespace books {

// The Env button of the view form.
void PrintEnvelope(common::Session& session);

// The name of an entry as an envelope shows it: a name stored last name
// first ("Smith, John" or "Smith,John") turns round ("John Smith"); any
// other name is the whole 25-byte field.
std::string FormatEnvelopeName(const bookdata::Record& rec);

// The printer set-up for envelopes (PCL): landscape, Roman-8, a 10-pitch
// 12-point bold fixed font.
std::string EnvelopeSetUp();

// The envelope's bytes: the set-up line, the return address in the upper
// left, the recipient further right and lower, and a form feed that ejects
// the envelope. Control bytes of the fields print as blanks.
std::string EnvelopePrintout(const bookdata::Record& return_address, const bookdata::Record& recipient);

// The highest record number settings record 1 can store as a return
// address (book + 4 x record must fit its 16-bit field).
inline constexpr int kMaxReturnRecord = (32767 - 2) / 4;

}  // namespace books
