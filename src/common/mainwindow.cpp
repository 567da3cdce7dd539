/*
 * Keeps one process-wide main window pointer, never deleted here, which Main() throws on while
 * unset, and one shared hook set.
 */
#include "common/mainwindow.h"

#include <stdexcept>

namespace common {

namespace {
MainWindow*& Slot() {
  static MainWindow* main = nullptr;
  return main;
}
}  // namespace

MainWindow& Main() {
  if (!Slot()) throw std::logic_error("The main window is not set.");
  return *Slot();
}

void SetMainWindow(MainWindow* main) { Slot() = main; }

MainWindowHooks& MainHooks() {
  static MainWindowHooks hooks;
  return hooks;
}

}  // namespace common
