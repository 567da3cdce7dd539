// The address-book commands of the main window's menus.
#include "app/commands.h"

#include "app/phone.h"
#include "books/delete.h"
#include "books/namein.h"
#include "books/namelist.h"
#include "books/viewname.h"

namespace books {

void RegisterCommands() {
  ResetBrowsing();
  app::RegisterCommand("Bk1AddMenu", [] { AddName(1); });
  app::RegisterCommand("Bk2AddMenu", [] { AddName(2); });
  app::RegisterCommand("Bk1DelMenu", [] { DeleteNames(1); });
  app::RegisterCommand("Bk2DelMenu", [] { DeleteNames(2); });
  app::RegisterCommand("AddrBk1Menu", [] { ViewBook(1); });
  app::RegisterCommand("AddrBk2Menu", [] { ViewBook(2); });
  app::RegisterCommand("Bk1Menu", [] { ChooseEntry(1); });
  app::RegisterCommand("Bk2Menu", [] { ChooseEntry(2); });
  app::Hooks().browse_step = [](int step) { BrowseStep(step); };
}

}  // namespace books
