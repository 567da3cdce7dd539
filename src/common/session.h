#pragma once
// One run of the program: everything it holds from start-up to its end.
// `app` makes a session for each run and hands it to every module, which
// registers its commands and hooks on it and keeps its own state in it
// (its windows among them), reached by type: session.Get<books::State>()
// makes the module's state on first use, and the session destroys it, in
// the reverse order of making, when the run is over. A new run is a new
// session; nothing of an earlier one is left to reset.
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bookdata/bookfile.h"
#include "common/callstate.h"
#include "common/commands.h"
#include "common/lifecycle.h"
#include "common/mainwindow.h"

namespace common {

// The program's colour scheme: the background and text colour every
// window gives itself and its controls (Sample 1 until one is applied).
struct Scheme {
  int back = 3;
  int text = 15;
};

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The settings held in memory (settings records 1 and 2 of book 1).
  bookdata::Settings settings;
  // The open book and the record buffer.
  bookdata::BookFile book;
  // The current entry and the current book, with EntryLogging and
  // EntryJobCode.
  bookdata::CurrentEntry entry;
  // The call: dialed or timed, and the special number of the entry shown.
  CallState call;
  // Minutes without user activity (every handler that reacts to the user
  // sets it to 0; the screen saver counts it up).
  int idle_count = 0;
  // Set by the view and edit form while it fills its text boxes from a
  // record; CheckLength then only resets the idle count.
  bool filling = false;
  Scheme scheme;
  // The menu commands of the main window, registered by the modules.
  CommandTable commands;
  // Start-up hooks, windows asked before leaving, rescues at a signal.
  Lifecycle lifecycle;
  // The main window's events, each handled by the module that owns it.
  MainWindowHooks main_hooks;

  // The main window; set by app when it makes it. A session without one
  // may not ask for it.
  MainWindow& Main();
  bool HasMain() const { return main_ != nullptr; }
  void SetMain(MainWindow* main) { main_ = main; }

  // The state of type T, made on first use (with the session when T takes
  // one: T(Session&)) and destroyed with the session.
  template <class T>
  T& Get();
  // The state of type T when it has been made, else null (nothing made).
  template <class T>
  T* Peek() const {
    return static_cast<T*>(Find(std::type_index(typeid(T))));
  }

 private:
  struct Part {
    virtual ~Part() = default;
  };
  template <class T>
  struct PartOf final : Part {
    template <class... Args>
    explicit PartOf(Args&&... args) : value(std::forward<Args>(args)...) {}
    T value;
  };
  // Refuses to make a state while it is being made (a circle of states
  // that need each other), and forgets it again when it is made.
  class Making {
   public:
    Making(Session& session, std::type_index type);
    ~Making();

   private:
    Session& session_;
  };
  void* Find(std::type_index type) const;
  void Keep(std::type_index type, std::unique_ptr<Part> part, void* value);

  std::vector<std::pair<std::type_index, std::unique_ptr<Part>>> parts_;  // in the order made
  std::unordered_map<std::type_index, void*> index_;
  std::vector<std::type_index> making_;  // being made now (a state may use another)
  MainWindow* main_ = nullptr;
};

template <class T>
T& Session::Get() {
  const std::type_index type(typeid(T));
  if (void* found = Find(type)) return *static_cast<T*>(found);
  const Making making(*this, type);
  std::unique_ptr<PartOf<T>> part;
  if constexpr (std::is_constructible_v<T, Session&>) {
    part = std::make_unique<PartOf<T>>(*this);
  } else {
    part = std::make_unique<PartOf<T>>();
  }
  T* value = &part->value;
  Keep(type, std::move(part), value);
  return *value;
}

// The session of the run in progress, for the few services of this layer
// that every window calls from its handlers without a session in hand:
// ResetIdle(), the scheme colours, and the message and input boxes (which
// reset the idle count and stand beside the main window). Everything else
// is handed its session. Null while no run is in progress.
Session* RunningSession();

// Makes a session the running one for its lifetime (app::RunTelvoxOn).
class RunningScope {
 public:
  explicit RunningScope(Session& session);
  ~RunningScope();
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  Session* previous_;
};

}  // namespace common
