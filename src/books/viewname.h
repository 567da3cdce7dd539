#pragma once
// The view and edit form `ViewName`.
#include <cstdint>
#include <functional>

#include "forms/forms.h"

namespace common {
class Session;
}

namespace books {

// The handler of AddrBk1Menu (book 1) and AddrBk2Menu (book 2): pick a name,
// then see and change its entry, paging through the book in name order.
void ViewBook(common::Session& session, int book);

// The form itself (loaded only while ViewBook runs).
forms::Form& ViewName(common::Session& session);

// Prints an envelope for the entry the view form shows (the record buffer).
// Until one is set, the Env button says that envelopes are not available.
std::function<void()>& EnvelopePrinter(common::Session& session);

// Set by the envelope printing when it chose a new return address; Done then
// stores it in settings record 1.
void ReturnAddressChanged(common::Session& session);

// The book and the record of the entry the view form shows; 0 when it
// shows none.
int ViewedBook(common::Session& session);
std::int64_t ViewedRecord(common::Session& session);

}  // namespace books
