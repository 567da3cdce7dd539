// Calls coming in: the "Incoming call" window with the caller known by the
// name of the book entry whose number is the caller's (both books), the
// call answered and timed as a dialed one with its entry shown, and the
// calls missed in the main window's status line.
#include <optional>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "books/namelist.h"
#include "common/callstate.h"
#include "common/mainwindow.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "dialer/dialsequence.h"
#include "dialer/line.h"
#include "forms/forms.h"
#include "line/callermatch.h"
#include "logdata/logline.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace dialer {

namespace {

constexpr int kRed = 4, kWhite = 15;

// An entry of a book.
struct BookEntry {
  int book = 0;
  bookdata::Record record;
};

// The call coming in and the calls missed.
struct IncomingCall {
  Caller caller;
  std::optional<BookEntry> entry;  // the caller's entry, when a book has one
  bool answerable = false;
  int missed = 0;  // since the user last dialed or answered
};

IncomingCall& State(common::Session& session) { return session.Get<IncomingCall>(); }

// The entry whose number is the caller's, over both books (book 1 first).
std::optional<BookEntry> EntryOf(const common::Session& session, const std::string& number) {
  if (number.empty()) return std::nullopt;
  std::vector<std::string> books(3);
  std::vector<std::string> numbers;
  struct Place {
    int book;
    std::size_t offset;
  };
  std::vector<Place> places;
  for (int book = 1; book <= 2; ++book) {
    const std::string name = bookdata::BookFileName(book);
    if (platform::FileExists(name) == 0) continue;
    try {
      books[book] = platform::ReadWholeFile(name);
    } catch (const platform::FileError&) {
      continue;  // a book that cannot be read knows no caller
    }
    const std::string& bytes = books[book];
    const std::size_t length = bookdata::kRecordLength;
    for (std::size_t offset = (bookdata::FirstEntryRecord(book) - 1) * length; offset + length <= bytes.size();
         offset += length) {
      const bookdata::Record record(bytes.substr(offset, length));
      if (bookdata::IsVacantRecord(record)) continue;
      numbers.push_back(record.Get(bookdata::kNumber));
      places.push_back({book, offset});
    }
  }
  const int found = line::MatchCaller(number, numbers, session.settings.dial_prefix);
  if (found < 0) return std::nullopt;
  const Place& place = places[static_cast<std::size_t>(found)];
  return BookEntry{place.book, bookdata::Record(books[place.book].substr(place.offset, bookdata::kRecordLength))};
}

// The caller as the window and the status line name them.
std::string WhoText(const IncomingCall& call) {
  if (call.entry) return call.entry->record.Get(bookdata::kName);
  if (!call.caller.number.empty()) return call.caller.number;
  if (!call.caller.name.empty()) return call.caller.name;
  if (!call.caller.absent.empty()) return call.caller.absent;
  return "Unknown caller";
}

// What more is known: the number as it came beside the entry's name, or
// the name the line gave beside a number no book has.
std::string DetailText(const IncomingCall& call) {
  if (call.entry) return call.caller.number;
  if (!call.caller.number.empty() && !call.caller.name.empty()) return call.caller.name;
  return "";
}

void Take(common::Session& session, const Caller& caller) {
  IncomingCall& call = State(session);
  call.caller = caller;
  call.entry = EntryOf(session, caller.number);
}

void ShowMissed(common::Session& session, const IncomingCall& call) {
  if (!session.HasMain()) return;
  forms::Control* status = session.Main().LineStatus();
  if (!status) return;
  const std::string when = logdata::LogTime(platform::GetClock().Now());
  std::string who = WhoText(call);
  if (who == "Unknown caller") who = "an unknown caller";
  status->SetBackColor(kRed);
  status->SetForeColor(kWhite);
  if (call.missed == 1)
    status->SetCaption("Missed call at " + when + " from " + who);
  else
    status->SetCaption(std::to_string(call.missed) + " missed calls, the last at " + when + " from " + who);
}

void AddMissed(common::Session& session) {
  IncomingCall& call = State(session);
  ++call.missed;
  ShowMissed(session, call);
}

bool WindowUp(common::Session& session) {
  IncomingForm* form = session.Peek<IncomingForm>();
  return form && form->Loaded();
}

}  // namespace

// ---- the window ----

IncomingForm::IncomingForm(common::Session& session) : forms::Form("Incoming"), session_(session) {}

void IncomingForm::Build() {
  SetCaption("Incoming call");
  Move(0, 0, 46, 9);
  SetControlBox(false);
  using forms::Kind;
  who_ = &Add(Kind::Label, "CallerName", 2, 0, 42, 1);
  detail_ = &Add(Kind::Label, "CallerNumber", 2, 1, 42, 1);
  state_ = &Add(Kind::Label, "Label1", 2, 3, 42, 1);
  answer_ = &Add(Kind::CommandButton, "AnswerBut", 6, 5, 14, 1, "&Answer");
  answer_->SetDefault(true);
  answer_->OnClick = [this] {
    common::ResetIdle();
    if (!answer_->Visible() || !answer_->Enabled()) return;
    if (Line* line = CurrentLine(session_)) line->Answer(session_);
    state_->SetCaption("Answering ...");
    answer_->SetEnabled(false);
    reject_->SetFocus();
  };
  reject_ = &Add(Kind::CommandButton, "RejectBut", 24, 5, 14, 1, "&Reject");
  reject_->SetCancel(true);
  reject_->OnClick = [this] {
    common::ResetIdle();
    // Turned away, not missed.
    if (Line* line = CurrentLine(session_)) line->Reject(session_);
    Unload();
  };
  OnLoad = [this] {
    forms::Form& phone = session_.Main().Window();
    Move(phone.Left() + 9, phone.Top() + 6);
    common::ApplyScheme(*this);
    for (forms::Control* c : {who_, detail_, state_}) {
      c->SetBackColor(common::SchemeBack());
      c->SetForeColor(common::SchemeText());
    }
    for (forms::Control* button : {answer_, reject_}) button->SetBackColor(common::SchemeBack());
  };
}

void IncomingForm::ShowCaller(const std::string& who, const std::string& detail, bool answerable) {
  Load();
  who_->SetCaption(who);
  detail_->SetCaption(detail);
  if (!answerable) {
    // A data modem cannot take a voice call: the telephone can.
    answer_->SetVisible(false);
    answer_->SetDefault(false);
    reject_->SetCaption("&Close");
    state_->SetCaption("Take the call on the telephone");
  } else if (state_->Caption().empty()) {
    state_->SetCaption("Ringing");
  }
}

IncomingForm& Incoming(common::Session& session) { return session.Get<IncomingForm>(); }

// ---- what a line reports ----

void ReportIncoming(common::Session& session, const Caller& caller, bool can_answer) {
  Take(session, caller);
  IncomingCall& call = State(session);
  call.answerable = can_answer;
  IncomingForm& form = Incoming(session);
  if (form.Loaded()) form.Unload();
  form.ShowCaller(WhoText(call), DetailText(call), can_answer);
  // Shown without waiting: the clock, the timers and the other windows go on.
  form.Show(false);
  forms::Runtime::Get().Beep();
}

void ReportCallerKnown(common::Session& session, const Caller& caller) {
  Take(session, caller);
  IncomingCall& call = State(session);
  if (WindowUp(session)) Incoming(session).ShowCaller(WhoText(call), DetailText(call), call.answerable);
}

void ReportIncomingAnswered(common::Session& session) {
  IncomingCall& call = State(session);
  if (WindowUp(session)) Incoming(session).Unload();
  common::MainWindow& main = session.Main();
  main.Clear();
  if (call.entry) {
    // The caller's entry becomes the current entry, as a pick makes it.
    const bookdata::Record& rec = call.entry->record;
    main.NameDisplay().SetText(rec.Get(bookdata::kName));
    main.NumberDisplay().SetText(rec.Get(bookdata::kNumber));
    session.entry.Set(rec);
    session.entry.book = call.entry->book;
    const books::SpecialNumberInfo special = books::SpecialNumberOf(rec);
    session.call.SpecialNumberActive = special.active;
    session.call.SpecialNumberText = special.text;
    session.call.TildePause = special.tilde_pause;
  } else {
    // A number no book has is shown to call back, and never logged.
    main.NumberDisplay().SetText(call.caller.number);
    session.entry.logging = false;
    session.entry.job_code = false;
    session.call.SpecialNumberActive = false;
  }
  if (!main.NumberDisplay().Text().empty()) {
    main.PadKey(common::kPadClear).SetVisible(true);
    main.PadKey(common::kPadDial).SetVisible(true);
  }
  BeginAnsweredCall(session);
}

void ReportIncomingGone(common::Session& session) {
  // Closed by the user: turned away, not missed.
  if (!WindowUp(session)) return;
  Incoming(session).Unload();
  AddMissed(session);
}

void ReportMissed(common::Session& session, const Caller& caller) {
  // Another call is shown or timed: this one's caller is kept apart.
  IncomingCall& call = State(session);
  const IncomingCall shown = call;
  Take(session, caller);
  AddMissed(session);
  const int missed = call.missed;
  call = shown;
  call.missed = missed;
}

void ClearMissedCalls(common::Session& session) {
  IncomingCall* call = session.Peek<IncomingCall>();
  if (call) call->missed = 0;
  if (!session.HasMain()) return;
  forms::Control* status = session.Main().LineStatus();
  if (!status || status->Caption().empty()) return;
  status->SetCaption("");
  status->SetBackColor(common::SchemeBack());
  status->SetForeColor(common::SchemeText());
}

}  // namespace dialer
