// The common window `frmCmnDlg` with its file, print and find pages.
#include "print/cmndlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "platform/datadir.h"
#include "platform/files.h"
#include "platform/text.h"
#include "print/destination.h"

namespace print {

namespace {

using forms::Kind;

// Page sizes in cells (the window is two larger each way).
constexpr int kFilePageWidth = 60, kFilePageHeight = 16;
// The find page has two heights: ShowFind runs it at 8 rows, and ShowChange at 11 to make room for
// the "Change To:" row and the check boxes below it.
constexpr int kPrintPageWidth = 46, kPrintPageHeight = 10;
constexpr int kFindPageWidth = 64, kFindPageHeight = 8, kChangePageHeight = 11;

// Build hides these pages, Run shows one of them and hides the rest, and Finish hides them all on
// a window that stays loaded. A page added to the window must be listed here too, or it would stay
// visible over the others.
const char* const kPages[] = {"pctFileOpen", "pctFilePrint", "pctFindText"};

// Changes the ASCII letters a to z and leaves other bytes alone, whatever the locale. The file
// page uses it for patterns and proposed names, and to recognise "Untitled" in any mix of case.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

bool HasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// An absolute path with "." and ".." taken out; relative paths start at base.
std::string Normalise(const std::string& path, const std::string& base) {
  // base has to be absolute itself, since nothing here adds a leading slash to it before the
  // split. With base "/home/u", the path "src/../lib" becomes "/home/u/src/../lib" and comes out
  // as "/home/u/lib".
  std::string full = (!path.empty() && path[0] == '/') ? path : base + "/" + path;
  std::vector<std::string> parts;
  std::string part;
  // The slash added at the end closes the last part, which would otherwise be collected and not
  // stored.
  for (const char c : full + "/") {
    if (c != '/') {
      part += c;
      continue;
    }
    if (part == "..") {
      // ".." at the root has nothing to take away and is dropped, so "/../etc" gives "/etc". The
      // work is done on the text alone: after a symbolic link, ".." leads to the directory that
      // holds the link, not to the parent of its target.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  // No parts left means the root, which the loop above would give as an empty string.
  return out.empty() ? "/" : out;
}

// The form behind all the operations. An operation loads it, fills one page with its Start method,
// calls Run, reads the results from the controls if Run returned true, and ends with Finish. The
// controls hold what the user typed; the fields hold what has to survive between event handlers.
class CmnDlgForm : public forms::Form {
 public:
  explicit CmnDlgForm(common::Session& session) : forms::Form("frmCmnDlg"), session_(session) {}
  void Build() override;

  // Set by PrepareCommonDialog and cleared by ReleaseCommonDialog. Finish and the unload handler
  // read it to choose between hiding the window and letting it go.
  bool keep_loaded = false;

  // One use of the window: loads it when needed, shows the page modally and
  // tells whether the user confirmed it. Results are read while the page
  // is still there; Finish then hides or releases the window.
  bool Run(const char* page, int width, int height, const char* focus);
  void Finish();

  // File page.
  void StartFilePage(const std::string& file_name, const std::string& directory, const std::string& pattern,
                     const std::string& title, bool saving);
  std::string NameBox() { return (*this)("txtOpenFile").Text(); }
  const std::string& Directory() const { return dir_; }
  // Print page.
  void StartPrintPage(int copies);
  int Copies() { return CopiesFromText((*this)("txtPrintCopies").Text()); }
  // Find page.
  void StartFindPage(bool change, const std::string& find_text, const std::string& change_text, int flags,
                     int option_mask, platform::TextEncoding encoding);
  // Turns the check boxes and the direction, or the "Change All" choice, back into kSearch...
  // bits; `change` must match the value StartFindPage was given.
  int SearchFlags(bool change);
  bool ChangeAllChosen() const { return change_all_; }

 private:
  // The one place that sets confirmed_. The Cancel buttons call Hide alone, so Run finds the flag
  // still false and reports a cancelled use.
  void Confirm() {
    confirmed_ = true;
    Hide();
  }
  void SelectAll(const std::string& name);
  // Several callers come here straight after a message box, so the window is checked first: its
  // controls can be reached only while it is loaded.
  void FocusNameBox() {
    if (Loaded()) SelectAll("txtOpenFile");
  }
  // Moves the file page to a directory (relative to its own); false, after
  // telling the user why, when there is none.
  bool SetDirectory(const std::string& path);
  void FillDirectoryList();
  void SetFilePattern(const std::string& pattern);
  void OpenOk();
  void PrintTargetChanged();
  void PrintOk();

  common::Session& session_;
  bool confirmed_ = false;
  // Set by StartFilePage, read at the end of OpenOk: a name that matches no file is accepted when
  // this is true and refused when it is false.
  bool saving_ = false;
  bool change_all_ = false;
  // True only while ReleaseWindow unloads the form; it tells the unload handler that this unload
  // is meant and must not be turned into a hide.
  bool releasing_ = false;
  std::string dir_;  // the file page's directory
  friend void ReleaseWindow(CmnDlgForm& form);
};

// The operations and the prepare and release functions all reach the form through this call.
// keep_loaded is set in one call and read in later ones, so the session has to hand back the same
// object each time.
CmnDlgForm& Window(common::Session& session) { return session.Get<CmnDlgForm>(); }

// Unloads the window even while keep_loaded is set. Without releasing_ the unload handler would
// cancel the unload of a prepared window and merely hide it.
void ReleaseWindow(CmnDlgForm& form) {
  form.releasing_ = true;
  form.Unload();
  form.releasing_ = false;
}

// Creates the controls of all three pages at once, the pages lying on top of each other at 0, 0.
// The size, captions and visibility set here are starting values that the Start methods and Run
// adjust for each use.
void CmnDlgForm::Build() {
  SetCaption("Common Dialog");
  SetBorderStyle(forms::kBorderDialog);
  Move(0, 0, kFilePageWidth + 2, kFilePageHeight + 2);
  // The file page starts where the user started Telvox, not in its data
  // directory: the editor's files are the user's own.
  dir_ = platform::StartDirectory();

  // File page.
  forms::Control& file_page = Add(Kind::PictureBox, "pctFileOpen", 0, 0, kFilePageWidth, kFilePageHeight);
  // Adds a control and puts it in the page's container, so its position counts from the page and
  // it disappears when the page is hidden.
  auto on_file_page = [&](Kind kind, const char* name, int left, int top, int width, int height,
                          const char* caption) -> forms::Control& {
    forms::Control& c = Add(kind, name, left, top, width, height, caption);
    c.SetContainer(&file_page);
    return c;
  };
  on_file_page(Kind::Label, "lblOpenFile", 0, 0, 27, 1, "File &Name:");
  forms::Control& name_box = on_file_page(Kind::TextBox, "txtOpenFile", 0, 1, 27, 1, "");
  on_file_page(Kind::Label, "lblOpenPath", 30, 0, 28, 1, "");
  on_file_page(Kind::Label, "lblOpenFiles", 0, 3, 27, 1, "F&iles:");
  forms::Control& files = on_file_page(Kind::FileListBox, "filOpenList", 0, 4, 27, 8, "");
  on_file_page(Kind::Label, "lblOpenDirs", 30, 3, 28, 1, "&Directories:");
  // The directory list is the window's own list of the page's directory,
  // so that choosing a directory never moves the program.
  forms::Control& dirs = on_file_page(Kind::ListBox, "dirOpenList", 30, 4, 28, 8, "");
  forms::Control& open_ok = on_file_page(Kind::CommandButton, "cmdOpenOK", 10, 13, 12, 1, "&OK");
  forms::Control& open_cancel = on_file_page(Kind::CommandButton, "cmdOpenCancel", 36, 13, 12, 1, "&Cancel");

  // Print page.
  forms::Control& print_page = Add(Kind::PictureBox, "pctFilePrint", 0, 0, kPrintPageWidth, kPrintPageHeight);
  forms::Control& target = Add(Kind::Frame, "fraPrintTarget", 0, 0, 20, 6, "Print Target");
  target.SetContainer(&print_page);
  const char* const targets[] = {"LPT&1", "LPT&2", "LPT&3", "&File:"};
  // The index carries meaning: options 0 to 2 become printer ports 1 to 3 in PrintOk, and
  // PrintTargetChanged takes index 3 as the file. Reordering the captions means changing both
  // methods.
  for (int i = 0; i < 4; ++i) {
    forms::Control& option = AddAt(Kind::OptionButton, "optPrintTarget", i, 1, i, 16, 1, targets[i]);
    option.SetContainer(&target);
    option.OnClick = [this] { PrintTargetChanged(); };
  }
  forms::Control& print_file = Add(Kind::TextBox, "txtPrintFile", 21, 4, 23, 1);
  print_file.SetContainer(&print_page);
  // Append and Replace sit in a box of their own, apart from the target options, so that
  // PrintTargetChanged can show or hide the label and both options in one step.
  forms::Control& append = Add(Kind::PictureBox, "pctPrintAppend", 21, 0, 24, 3);
  append.SetContainer(&print_page);
  append.SetTabStop(false);
  Add(Kind::Label, "lblPrintAppend", 0, 0, 21, 1, "If file exists:").SetContainer(&append);
  AddAt(Kind::OptionButton, "optPrintAppend", 0, 0, 1, 10, 1, "&Append").SetContainer(&append);
  AddAt(Kind::OptionButton, "optPrintAppend", 1, 11, 1, 11, 1, "&Replace").SetContainer(&append);
  Add(Kind::Label, "lblPrintCopies", 0, 7, 8, 1, "Co&pies:").SetContainer(&print_page);
  forms::Control& copies = Add(Kind::TextBox, "txtPrintCopies", 9, 7, 6, 1);
  copies.SetContainer(&print_page);
  forms::Control& print_ok = Add(Kind::CommandButton, "cmdPrintOK", 21, 7, 10, 1, "&OK");
  print_ok.SetContainer(&print_page);
  forms::Control& print_cancel = Add(Kind::CommandButton, "cmdPrintCancel", 33, 7, 10, 1, "&Cancel");
  print_cancel.SetContainer(&print_page);

  // Find page (Find and Change).
  forms::Control& find_page = Add(Kind::PictureBox, "pctFindText", 0, 0, kFindPageWidth, kFindPageHeight);
  auto on_find_page = [&](Kind kind, const char* name, int left, int top, int width,
                          const char* caption) -> forms::Control& {
    forms::Control& c = Add(kind, name, left, top, width, 1, caption);
    c.SetContainer(&find_page);
    return c;
  };
  on_find_page(Kind::Label, "lblSearchFind", 0, 0, 11, "&Find What:");
  forms::Control& find_box = on_find_page(Kind::TextBox, "txtSearchFind", 12, 0, 30, "");
  forms::Control& find_button = on_find_page(Kind::CommandButton, "cmdSearchFind", 45, 0, 17, "Find &Next");
  on_find_page(Kind::Label, "lblSearchChange", 0, 2, 11, "&Change To:");
  forms::Control& change_box = on_find_page(Kind::TextBox, "txtSearchChange", 12, 2, 30, "");
  forms::Control& change_all =
      on_find_page(Kind::CommandButton, "cmdSearchChangeAll", 45, 2, 17, "Change &All");
  // Cancel starts in the same place as "Change All". StartFindPage moves it to row 4 when "Change
  // All" is shown and leaves it on row 2 otherwise.
  forms::Control& search_cancel = on_find_page(Kind::CommandButton, "cmdSearchCancel", 45, 2, 17, "Cance&l");
  // The check boxes start on the rows for Find. Change needs row 2 for its second text box, so
  // StartFindPage moves them to rows 4 and 5 there.
  on_find_page(Kind::CheckBox, "chkSearchCase", 0, 2, 17, "&Match Case");
  on_find_page(Kind::CheckBox, "chkSearchWord", 0, 3, 17, "&Whole Word");
  forms::Control& direction = Add(Kind::Frame, "fraSearchDir", 20, 2, 21, 4, "Direction");
  direction.SetContainer(&find_page);
  AddAt(Kind::OptionButton, "optSearchDir", 0, 1, 0, 7, 1, "&Up").SetContainer(&direction);
  AddAt(Kind::OptionButton, "optSearchDir", 1, 10, 0, 9, 1, "&Down").SetContainer(&direction);

  for (const char* page : kPages) {
    forms::Control& p = (*this)(page);
    p.SetVisible(false);
    p.SetTabStop(false);
  }
  // "Replace" when the window is first prepared; then as the user leaves it.
  (*this)("optPrintAppend", 1).SetValue(1);

  // Every text box selects its whole text when it gets the focus.
  for (forms::Control* box : {&name_box, &print_file, &copies, &find_box, &change_box}) {
    // The name is copied into the handler because the loop variable is gone by the time the focus
    // event comes.
    const std::string name = box->Name();
    box->OnGotFocus = [this, name] { SelectAll(name); };
  }

  OnUnload = [this](int& cancel) {
    // The close box of a window kept loaded only hides it.
    if (keep_loaded && !releasing_) {
      // Cancelling the unload keeps the controls and their contents for the next use. confirmed_
      // is not touched, so a use ended by the close box still counts as cancelled.
      cancel = 1;
      Hide();
    }
  };

  // File page behaviour.
  files.OnClick = [this] {
    // The box takes the chosen name on a click. OpenOk relies on this: it accepts the list's
    // choice directly only while the box still holds that same name.
    forms::Control& list = (*this)("filOpenList");
    if (list.ListIndex() >= 0) (*this)("txtOpenFile").SetText(list.FileName());
  };
  files.OnDblClick = [this] {
    forms::Control& list = (*this)("filOpenList");
    if (list.ListIndex() < 0) return;
    (*this)("txtOpenFile").SetText(list.FileName());
    Confirm();
  };
  dirs.OnDblClick = [this] {
    forms::Control& list = (*this)("dirOpenList");
    if (list.ListIndex() < 0) return;
    const std::string item = list.Text();
    // Entries stand in brackets, so the first and last characters are cut off: "[docs]" has 6
    // characters, and substr(1, 4) gives "docs"; "[..]" gives "..". On failure SetDirectory has
    // already moved the focus to the name box.
    if (SetDirectory(item.size() > 2 ? item.substr(1, item.size() - 2) : item)) FocusNameBox();
  };
  open_ok.OnClick = [this] {
    common::ResetIdle();
    OpenOk();
  };
  open_cancel.OnClick = [this] {
    FocusNameBox();
    Hide();
  };

  // Print page behaviour.
  print_ok.OnClick = [this] {
    common::ResetIdle();
    PrintOk();
  };
  print_cancel.OnClick = [this] { Hide(); };

  // Find page behaviour.
  find_button.OnClick = [this] {
    change_all_ = false;
    Confirm();
  };
  change_all.OnClick = [this] {
    // Must be set before Confirm, as SearchFlags reads it once the window has closed.
    change_all_ = true;
    Confirm();
  };
  search_cancel.OnClick = [this] { Hide(); };
}

void CmnDlgForm::SelectAll(const std::string& name) {
  forms::Control& box = (*this)(name);
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(box.Text().size()));
  // This method is also the boxes' OnGotFocus handler, so the focus is requested only when the box
  // does not have it yet; otherwise the handler would ask again for the focus it is reacting to. A
  // hidden or disabled box keeps its selection but is not given the focus.
  if (!box.HasFocus() && box.CanFocus()) box.SetFocus();
}

// Expects the window to be loaded and the page filled by its Start method. It lays out the window
// for this page, shows it modally and returns when it is hidden or unloaded.
bool CmnDlgForm::Run(const char* page, int width, int height, const char* focus) {
  for (const char* p : kPages) (*this)(p).SetVisible(std::string(p) == page);
  forms::Control& shown = (*this)(page);
  shown.Move(0, 0, width, height);
  forms::Runtime& rt = forms::Runtime::Get();
  const int w = width + 2, h = height + 2;
  // The window is the page plus two cells each way. For the file page on an 80 by 25 screen, w is
  // 62 and h is 18: left is (80 - 62) / 2 = 9 and top is (25 - 18) / 2 - 2 = 1. A screen too low
  // for this gives a negative top, which becomes 0.
  int top = (rt.ScreenHeight() - h) / 2 - 2;
  if (top < 0) top = 0;
  Move((rt.ScreenWidth() - w) / 2, top, w, h);
  common::ApplyScheme(*this);
  // A prepared window keeps its fields between uses, so an earlier confirmation has to be cleared
  // before the window is shown.
  confirmed_ = false;
  if (focus != nullptr) {
    forms::Control& f = (*this)(focus);
    if (f.CanFocus()) SetActiveControl(&f, false);
  }
  Show(true);
  // The close box unloads a window that was not prepared, and its controls can then no longer be
  // read. True therefore promises the caller both a confirmation and a window whose controls are
  // still there.
  return Loaded() && confirmed_;
}

void CmnDlgForm::Finish() {
  confirmed_ = false;
  saving_ = false;
  // An unprepared window left by its close box is already unloaded, so there is nothing to hide or
  // release. The two flags above are cleared in that case too.
  if (!Loaded()) return;
  if (keep_loaded) {
    for (const char* p : kPages) (*this)(p).SetVisible(false);
    Hide();
  } else {
    ReleaseWindow(*this);
  }
}

// ---- file page ----

bool CmnDlgForm::SetDirectory(const std::string& path) {
  // The path is resolved against the directory shown on the page, not the working directory of the
  // process, so "..", a name from the list and typed relative paths all start from what the user
  // sees.
  const std::string target = Normalise(path, dir_);
  struct stat st {};
  int err = 0;
  // The three checks run from general to particular: the path exists, it is a directory, and the
  // user may both list it (R_OK) and enter it (X_OK). The first one that fails gives the message.
  if (stat(target.c_str(), &st) != 0)
    err = errno;
  else if (!S_ISDIR(st.st_mode))
    err = ENOTDIR;
  else if (access(target.c_str(), R_OK | X_OK) != 0)
    err = errno;
  if (err != 0) {
    common::ShowMessage(path + ": " + std::strerror(err) + ".", common::kMsgOk, Caption());
    FocusNameBox();
    return false;
  }
  // Reached only when all checks passed, so a refused directory leaves dir_, the lists and the
  // name box as they were. FillDirectoryList below reads dir_, which is why it is set first.
  dir_ = target;
  try {
    (*this)("filOpenList").SetPath(dir_);
  } catch (const std::exception&) {
    // The list stays as it was; the directory is still the page's own.
  }
  FillDirectoryList();
  std::string shown = dir_;
  const std::size_t room = static_cast<std::size_t>((*this)("lblOpenPath").Width());
  // A path too long for the label keeps its end, the part that tells directories apart. With the
  // label's 28 columns, a path of 40 characters is shown as "..." and its last 25.
  if (shown.size() > room && room > 3) shown = "..." + shown.substr(shown.size() - (room - 3));
  (*this)("lblOpenPath").SetCaption(forms::LiteralCaption(shown));
  (*this)("txtOpenFile").SetText((*this)("filOpenList").Pattern());
  return true;
}

// Lists the subdirectories in brackets, with "[..]" first except at the root, which has no parent.
// The handlers that take an entry from this list cut off the brackets again.
void CmnDlgForm::FillDirectoryList() {
  std::vector<std::string> items;
  if (dir_ != "/") items.push_back("[..]");
  for (const std::string& name : platform::ListDirectory(dir_, "*", true, false))
    items.push_back("[" + name + "]");
  (*this)("dirOpenList").SetItems(std::move(items));
}

// An empty pattern stands for "*.*". Patterns are put in capitals, and the name box shows them
// that way whenever it is filled from the list's Pattern().
void CmnDlgForm::SetFilePattern(const std::string& pattern) {
  (*this)("filOpenList").SetPattern(Upper(pattern.empty() ? "*.*" : pattern));
}

// The order matters. The pattern goes in first because SetDirectory copies it into the name box,
// and the proposed file name goes in last because SetDirectory would overwrite it.
void CmnDlgForm::StartFilePage(const std::string& file_name, const std::string& directory,
                               const std::string& pattern, const std::string& title, bool saving) {
  saving_ = saving;
  SetCaption(title.empty() ? (saving ? "Save As" : "Open") : title);
  const std::string shown_pattern = pattern.empty() ? "*.*" : pattern;
  SetFilePattern(shown_pattern);
  std::string dir = directory;
  // The length test keeps "/" itself, which would otherwise become empty and be taken as no
  // directory given.
  if (saving && dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Without a usable directory the page goes to its own current one. That call is needed even
  // though dir_ does not change, because it fills the lists and the path label.
  if (dir.empty() || !SetDirectory(dir)) SetDirectory(dir_);
  const bool no_name = file_name.empty() || (saving && Upper(file_name) == "UNTITLED");
  (*this)("txtOpenFile").SetText(no_name ? shown_pattern : Upper(file_name));
}

// Tries the possible meanings of OK in a fixed order and stops at the first that fits. The window
// closes only through Confirm; the other ways out change the page or show a message and leave it
// open.
void CmnDlgForm::OpenOk() {
  forms::Control& dirs = (*this)("dirOpenList");
  forms::Control& files = (*this)("filOpenList");
  forms::Control& name_box = (*this)("txtOpenFile");
  // 1. A directory highlighted in the list is entered; the window stays.
  if (dirs.ListIndex() >= 0) {
    const std::string item = dirs.Text();
    SetDirectory(item.size() > 2 ? item.substr(1, item.size() - 2) : item);
    FocusNameBox();
    return;
  }
  // 2. The file chosen in the list.
  const std::string text = name_box.Text();
  // The comparison matters when the user picks a file and then types something else: the list
  // still has its selection, but the typed text has to win.
  if (files.ListIndex() >= 0 && text == files.FileName()) {
    Confirm();
    return;
  }
  // 3. The typed text: a directory part moves the page, wildcards make the
  // pattern, an existing file is chosen.
  std::string name = text;
  // Everything before the last slash is the directory: "docs/a.txt" moves the page to "docs" and
  // leaves "a.txt". For "/a.txt" the slash is at 0 and the part before it is empty, so the root is
  // named outright.
  const std::size_t slash = text.rfind('/');
  if (slash != std::string::npos) {
    if (!SetDirectory(slash == 0 ? "/" : text.substr(0, slash))) return;
    name = text.substr(slash + 1);
    // SetDirectory has just put the pattern into the box, so the typed name is written back.
    name_box.SetText(name);
  }
  // Nothing but blanks, as after "docs/", where the directory has been entered and no name is
  // left. The pattern is shown and the user goes on from there.
  if (name.find_first_not_of(' ') == std::string::npos) {
    name_box.SetText(files.Pattern());
    FocusNameBox();
    return;
  }
  if (HasWildcards(name)) {
    SetFilePattern(name);
    name_box.SetText(files.Pattern());
    FocusNameBox();
    return;
  }
  // A directory's name enters it.
  const std::vector<std::string> sub = platform::ListDirectory(dir_, name, true, false);
  // "." and ".." are tested by name so that they work whether or not the listing contains them.
  // Otherwise the listed name is used rather than the typed one, as the two may be spelled
  // differently.
  if (name == "." || name == ".." || !sub.empty()) {
    SetDirectory(sub.empty() ? name : sub[0]);
    FocusNameBox();
    return;
  }
  const std::vector<std::string> found = platform::ListDirectory(dir_, name, false, true);
  if (!found.empty()) {
    // Selects the file in the list if it is there. A file that the current pattern leaves out is
    // not found by this loop and is accepted all the same through the name box.
    for (int i = 0; i < files.ListCount(); ++i) {
      if (files.List(i) == found[0]) {
        files.SetListIndex(i);
        break;
      }
    }
    // The name as listed replaces the typed one, because FileOperation takes its result from this
    // box.
    name_box.SetText(found[0]);
    Confirm();
    return;
  }
  // 4. A new name: accepted when saving; when opening there is no such file.
  if (saving_) {
    Confirm();
    return;
  }
  common::ShowMessage("File not found", common::kMsgOk, Caption());
  FocusNameBox();
}

// ---- print page ----

void CmnDlgForm::PrintTargetChanged() {
  // Runs when a target option is clicked and once from StartPrintPage. The file box and the
  // Append/Replace box are usable only while the target is a file; choosing File proposes
  // "temp.txt" afresh, and choosing a port empties the box.
  const bool to_file = (*this)("optPrintTarget", 3).Value() == 1;
  forms::Control& file = (*this)("txtPrintFile");
  forms::Control& append = (*this)("pctPrintAppend");
  file.SetVisible(to_file);
  file.SetEnabled(to_file);
  append.SetVisible(to_file);
  append.SetEnabled(to_file);
  if (to_file) {
    file.SetText("temp.txt");
    SelectAll("txtPrintFile");
  } else {
    file.SetText("");
  }
}

void CmnDlgForm::StartPrintPage(int copies) {
  SetCaption("Print");
  (*this)("txtPrintCopies").SetText(copies == 0 ? "1" : platform::NumberText(copies));
  (*this)("optPrintTarget", 0).SetValue(1);
  // Called directly so that the file controls match the first option whatever target an earlier
  // use of a prepared window left behind.
  PrintTargetChanged();
}

void CmnDlgForm::PrintOk() {
  // A chosen port is stored and confirmed at once. Falling out of the loop means that the file
  // option is chosen.
  for (int port = 0; port < 3; ++port) {
    if ((*this)("optPrintTarget", port).Value() == 1) {
      PrinterDestination(session_).SetPort(port + 1);
      Confirm();
      return;
    }
  }
  const std::string file = (*this)("txtPrintFile").Text();
  const bool replace = (*this)("optPrintAppend", 1).Value() == 1;
  // An empty reason means the file is accepted. The check comes before SetFile, so a refused name
  // leaves the printer destination unchanged.
  const std::string why = RefusedTarget(file, replace);
  if (!why.empty()) {
    common::ShowMessage(why, common::kMsgOk, "Print");
    if (Loaded()) SelectAll("txtPrintFile");
    return;
  }
  PrinterDestination(session_).SetFile(file, replace);
  Confirm();
}

// ---- find page ----

void CmnDlgForm::StartFindPage(bool change, const std::string& find_text, const std::string& change_text,
                               int flags, int option_mask, platform::TextEncoding encoding) {
  // Sets up one page for two operations. Find has the direction frame; Change has the second text
  // box and, unless the mask hides it, "Change All". Everything that differs is set both ways,
  // since a prepared window may last have been used for the other operation.
  SetCaption(change ? "Change" : "Find");
  change_all_ = false;
  forms::Control& case_box = (*this)("chkSearchCase");
  forms::Control& word_box = (*this)("chkSearchWord");
  case_box.SetVisible((option_mask & kHideMatchCase) == 0);
  word_box.SetVisible((option_mask & kHideWholeWord) == 0);
  // The boxes take their values from the flags even when the mask hides them, and SearchFlags
  // reads them without regard to visibility. A hidden option is thus handed back as it was given.
  case_box.SetValue((flags & kSearchMatchCase) != 0 ? 1 : 0);
  word_box.SetValue((flags & kSearchWholeWord) != 0 ? 1 : 0);
  case_box.SetTop(change ? 4 : 2);
  word_box.SetTop(change ? 5 : 3);
  (*this)("fraSearchDir").SetVisible(!change && (option_mask & kHideDirection) == 0);
  (*this)("optSearchDir", (!change && (flags & kSearchUp) != 0) ? 0 : 1).SetValue(1);
  (*this)("lblSearchChange").SetVisible(change);
  (*this)("txtSearchChange").SetVisible(change);
  // The mask bit 4 means kHideDirection for Find and kHideChangeAll for Change, so it has to be
  // read together with `change`.
  const bool change_all = change && (option_mask & kHideChangeAll) == 0;
  (*this)("cmdSearchChangeAll").SetVisible(change_all);
  // Cancel stands under the buttons above it.
  (*this)("cmdSearchCancel").SetTop(change_all ? 4 : 2);
  forms::Control& find_button = (*this)("cmdSearchFind");
  find_button.SetCaption(change ? "Find and &Verify" : "Find &Next");
  // The default and cancel buttons are set here rather than through SetButtons, because an earlier
  // use of a prepared window may have given those roles to another page's buttons.
  find_button.SetDefault(true);
  (*this)("cmdSearchCancel").SetCancel(true);
  // The texts are in the encoding of the text they are looked for in.
  for (const char* box : {"txtSearchFind", "txtSearchChange"}) (*this)(box).SetEncoding(encoding);
  (*this)("txtSearchFind").SetText(find_text);
  (*this)("txtSearchChange").SetText(change ? change_text : "");
}

int CmnDlgForm::SearchFlags(bool change) {
  int flags = 0;
  if ((*this)("chkSearchCase").Value() == 1) flags |= kSearchMatchCase;
  if ((*this)("chkSearchWord").Value() == 1) flags |= kSearchWholeWord;
  // kSearchUp and kSearchChangeAll are both 4, so one line serves both operations. Find with
  // "Match Case" and Up gives 1 + 4 = 5; Change with "Whole Word" and "Change All" gives 2 + 4 =
  // 6.
  if (change ? change_all_ : (*this)("optSearchDir", 0).Value() == 1) flags |= kSearchUp;
  return flags;
}

// An operation's frame: the window loaded for it, the page's default and
// cancel buttons, out of memory told with the operation's title.
template <typename Result, typename Body>
Result Operation(common::Session& session, const char* out_of_memory_title, Body body) {
  // The result types start out cancelled. A body that returns early after Run gave false therefore
  // hands back a cancelled result without setting anything.
  Result result;
  CmnDlgForm& form = Window(session);
  try {
    form.Load();
    body(form, result);
  } catch (const std::bad_alloc&) {
    // Memory may run out after the body has filled in part of the result, so it is put back to its
    // cancelled starting state.
    result = Result{};
    form.Finish();
    common::ShowMessage("Out of memory.  Can't load dialog.", common::kMsgOk, out_of_memory_title);
    return result;
  }
  // Comes after the body has copied its results out of the controls, since releasing the window
  // takes the controls with it.
  form.Finish();
  return result;
}

void SetButtons(CmnDlgForm& form, const char* default_button, const char* cancel_button) {
  form(default_button).SetDefault(true);
  form(cancel_button).SetCancel(true);
}

FileChoice FileOperation(common::Session& session, bool saving, const std::string& file_name,
                         const std::string& directory, const std::string& pattern, const std::string& title) {
  // Open and Save As differ only in `saving`, which picks the title of the out-of-memory message
  // here and the caption and the handling of new names in the page. The lambda may capture by
  // reference because Operation runs it before returning.
  return Operation<FileChoice>(session, saving ? "FileSave" : "FileOpen",
                               [&](CmnDlgForm& form, FileChoice& result) {
                                 common::ResetIdle();
                                 SetButtons(form, "cmdOpenOK", "cmdOpenCancel");
                                 form.StartFilePage(file_name, directory, pattern, title, saving);
                                 if (!form.Run("pctFileOpen", kFilePageWidth, kFilePageHeight, "txtOpenFile"))
                                   return;
                                 result.cancelled = false;
                                 result.file_name = form.NameBox();
                                 result.directory = form.Directory();
                               });
}

}  // namespace

// Adds a slash only where one is missing: "/home" and "A.TXT" give "/home/A.TXT", while "/" gives
// "/A.TXT". Without a directory the name stands alone.
std::string FileChoice::Path() const {
  if (directory.empty()) return file_name;
  return directory + (directory.back() == '/' ? "" : "/") + file_name;
}

bool PrepareCommonDialog(common::Session& session) {
  CmnDlgForm& form = Window(session);
  try {
    form.Load();
  } catch (const std::bad_alloc&) {
    common::ShowMessage("Out of memory.  Can't load Common Dialogs.", common::kMsgOk, "Common Dialog");
    return false;
  } catch (const std::exception& e) {
    // Full stops and blanks at the end are removed because the message adds its own full stop
    // after the reason.
    std::string why = e.what();
    while (!why.empty() && (why.back() == '.' || why.back() == ' ')) why.pop_back();
    common::ShowMessage(why + ".  Can't load Common Dialogs.", common::kMsgOk, "Common Dialog");
    return false;
  }
  // Set only after Load succeeded. After a failure the window is still loaded and released for
  // each use.
  form.keep_loaded = true;
  return true;
}

// Tells whether the window is kept between uses, not whether it is on the screen.
bool CommonDialogPrepared(common::Session& session) { return Window(session).keep_loaded; }

void ReleaseCommonDialog(common::Session& session) {
  CmnDlgForm& form = Window(session);
  // Cleared before the unload, so that later operations release the window in Finish again.
  form.keep_loaded = false;
  ReleaseWindow(form);
}

forms::Form& CommonDialog(common::Session& session) { return Window(session); }

FileChoice ShowOpen(common::Session& session, const std::string& file_name, const std::string& directory,
                    const std::string& pattern, const std::string& title) {
  return FileOperation(session, false, file_name, directory, pattern, title);
}

FileChoice ShowSaveAs(common::Session& session, const std::string& file_name, const std::string& directory,
                      const std::string& pattern, const std::string& title) {
  return FileOperation(session, true, file_name, directory, pattern, title);
}

int CopiesFromText(const std::string& text) {
  // The limits are applied before rounding, so a huge number is cut to 99 before it is turned into
  // an int. "150" gives 99, "0.5" gives 1, "2.5" gives 2 and "3.5" gives 4.
  const double value = platform::Val(text);
  if (value > 99) return 99;
  if (value < 1) return 1;
  return RoundHalfEven(value);
}

PrintChoice ShowPrint(common::Session& session, int copies) {
  return Operation<PrintChoice>(session, "FindPrint", [&](CmnDlgForm& form, PrintChoice& result) {
    common::ResetIdle();
    SetButtons(form, "cmdPrintOK", "cmdPrintCancel");
    form.StartPrintPage(copies);
    // PrintOk has already stored the printer destination by the time Run returns true; only the
    // number of copies is left to read.
    if (!form.Run("pctFilePrint", kPrintPageWidth, kPrintPageHeight, "optPrintTarget")) return;
    result.cancelled = false;
    result.copies = form.Copies();
  });
}

SearchChoice ShowFind(common::Session& session, const std::string& text, int flags, int option_mask,
                      platform::TextEncoding encoding) {
  return Operation<SearchChoice>(session, "FindText", [&](CmnDlgForm& form, SearchChoice& result) {
    common::ResetIdle();
    form.StartFindPage(false, text, "", flags, option_mask, encoding);
    if (!form.Run("pctFindText", kFindPageWidth, kFindPageHeight, "txtSearchFind")) return;
    result.cancelled = false;
    result.find_text = form("txtSearchFind").Text();
    result.flags = form.SearchFlags(false);
  });
}

SearchChoice ShowChange(common::Session& session, const std::string& find_text,
                        const std::string& change_text, int flags, int option_mask,
                        platform::TextEncoding encoding) {
  return Operation<SearchChoice>(session, "ChangeText", [&](CmnDlgForm& form, SearchChoice& result) {
    common::ResetIdle();
    form.StartFindPage(true, find_text, change_text, flags, option_mask, encoding);
    // The same page as for Find, run with the greater height. The focus starts in the find box
    // here too.
    if (!form.Run("pctFindText", kFindPageWidth, kChangePageHeight, "txtSearchFind")) return;
    result.cancelled = false;
    result.find_text = form("txtSearchFind").Text();
    result.change_text = form("txtSearchChange").Text();
    result.flags = form.SearchFlags(true);
  });
}

}  // namespace print
