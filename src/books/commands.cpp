// The address-book commands of the main window's menus.
#include "books/commands.h"

#include "books/delete.h"
#include "books/envelope.h"
#include "books/namein.h"
#include "books/namelist.h"
#include "books/printbook.h"
#include "books/viewname.h"
#include "common/commands.h"
#include "common/mainwindow.h"

namespace books {

void RegisterCommands() {
  ResetBrowsing();
  common::RegisterCommand("Bk1AddMenu", [] { AddName(1); });
  common::RegisterCommand("Bk2AddMenu", [] { AddName(2); });
  common::RegisterCommand("Bk1DelMenu", [] { DeleteNames(1); });
  common::RegisterCommand("Bk2DelMenu", [] { DeleteNames(2); });
  common::RegisterCommand("AddrBk1Menu", [] { ViewBook(1); });
  common::RegisterCommand("AddrBk2Menu", [] { ViewBook(2); });
  common::RegisterCommand("Bk1Menu", [] { ChooseEntry(1); });
  common::RegisterCommand("Bk2Menu", [] { ChooseEntry(2); });
  common::RegisterCommand("PrntAddrBk1Menu", [] { PrintBook(1); });
  common::RegisterCommand("PrntAddrBk2Menu", [] { PrintBook(2); });
  EnvelopePrinter() = [] { PrintEnvelope(); };
  common::MainHooks().browse_step = [](int step) { BrowseStep(step); };
}

}  // namespace books
