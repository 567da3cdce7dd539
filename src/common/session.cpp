/*
 * Stores one state per type for each session and remembers which session is running. Get asks
 * Find, guards the construction with Making and hands the result to Keep. There parts_ owns the
 * state and records the order of making, while index_ only points at the value inside.
 */
#include "common/session.h"

#include <algorithm>
#include <stdexcept>

namespace common {

namespace {
Session* running = nullptr;
}  // namespace

Session::Session() = default;

Session::~Session() {
  // The modules' states go first, the last made first: a window may still
  // reach the state it was made with as it goes.
  while (!parts_.empty()) {
    std::unique_ptr<Part> part = std::move(parts_.back().second);
    // Both tables forget the part before it is destroyed, so its destructor can still find states
    // made earlier but not itself.
    index_.erase(parts_.back().first);
    parts_.pop_back();
    part.reset();
  }
}

MainWindow& Session::Main() {
  if (!main_) throw std::logic_error("The main window is not set.");
  return *main_;
}

Session::Making::Making(Session& session, std::type_index type) : session_(session) {
  // If A's constructor gets B and B's gets A, the second A throws here instead of recursing
  // without end. The test comes before the push because a throwing constructor runs no destructor
  // to pop it.
  if (std::find(session.making_.begin(), session.making_.end(), type) != session.making_.end())
    throw std::logic_error(std::string("A state needs itself to be made: ") + type.name());
  session.making_.push_back(type);
}

Session::Making::~Making() { session_.making_.pop_back(); }

void* Session::Find(std::type_index type) const {
  const auto it = index_.find(type);
  return it == index_.end() ? nullptr : it->second;
}

void Session::Keep(std::type_index type, std::unique_ptr<Part> part, void* value) {
  parts_.emplace_back(type, std::move(part));
  index_.emplace(type, value);
}

Session* RunningSession() { return running; }

RunningScope::RunningScope(Session& session) : previous_(running) { running = &session; }

// Restoring the previous session lets scopes nest, provided they end in reverse order.
RunningScope::~RunningScope() { running = previous_; }

}  // namespace common
