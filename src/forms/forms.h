#pragma once
// The forms run time: character-mode windows ("forms") with menus and
// controls, events delivered to handlers the program sets, one event loop
// on one thread, timers, focus, and the screen object.
//
// Coordinates are character cells. A form's Left/Top/Width/Height are its
// outer rectangle on the screen, border included. A control's position is
// relative to the form's client area (inside the border, below the title
// bar and the menu bar), or to the inside of the frame that contains it.
//
// Text is std::string of code-page 437 bytes, except in a text box made a
// UTF-8 box (SetEncoding), whose text is UTF-8. In captions "&" marks the
// access key ("&&" is a plain "&"), drawn underlined in the access colour;
// in menu captions a tab separates the shortcut text ("Control &Panel\tCtrl+P").
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/keys.h"
#include "forms/terminal.h"
#include "platform/codepage.h"
#include "platform/descriptor.h"
#include "platform/utf8.h"

namespace forms {

class Form;
class Control;
class MenuItem;
class Painter;
class TextLayout;

enum class Kind {
  Label,
  CommandButton,
  TextBox,
  CheckBox,
  OptionButton,
  Frame,
  ListBox,
  ComboBox,
  PictureBox,
  FileListBox,
  DirListBox,
  DriveListBox,
  Timer,
};

enum Alignment : int { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };
enum WindowState : int { kNormal = 0, kMinimized = 1, kMaximized = 2 };
enum BorderStyle : int { kBorderNone = 0, kBorderFixed = 1, kBorderSizable = 2, kBorderDialog = 3 };
enum class MousePointer { Default, Busy };

using Handler = std::function<void()>;
// KeyDown/KeyUp: the handler may set key_code to 0 to swallow the key.
using KeyHandler = std::function<void(int& key_code, int shift)>;
// KeyPress: key_ascii is the typed character as a Unicode code point (the
// ASCII code below 128, so 13 for Enter, 27 for Esc); the handler may
// change it or set it to 0 to swallow it.
using KeyPressHandler = std::function<void(int& key_ascii)>;
// Mouse: x, y in cells relative to the control (or the form's client area).
using MouseHandler = std::function<void(int button, int shift, int x, int y)>;
using CancelHandler = std::function<void(int& cancel)>;

// Thrown by End(): unwinds every nested loop and handler back to Run().
struct ProgramEnd {
  int status = 0;
};

// Thrown when a program asks for a control or menu that its form lacks.
class FormsError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Removes the "&" markers of a caption ("&&" becomes "&").
std::string StripAccess(const std::string& caption);
// A text to be shown as it is in a caption (a file name, what the user
// typed): each "&" doubled, so that it marks no access key.
std::string LiteralCaption(const std::string& text);
// The access key of a caption in upper case, 0 when it has none.
char AccessKey(const std::string& caption);
// The rows a label of this width shows its caption in when it wraps:
// a row for each line (broken at CR), longer lines wrapped at blanks and
// a word longer than the width broken at the width.
int CaptionRows(const std::string& caption, int width);
// The access key a key code stands for when pressed with Alt: a letter
// (in upper case) or a digit; 0 for other keys (function keys too).
char AccessKeyOf(int key_code);

class Control {
 public:
  Control(Form* form, Kind kind, std::string name, int index);
  ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Identity.
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }  // -1 when not in a control array
  Kind GetKind() const { return kind_; }
  Form& Parent() const { return *form_; }
  Control* Container() const { return container_; }
  void SetContainer(Control* frame) {
    container_ = frame;
    Invalidate();
  }

  // Geometry.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) {
    left_ = v;
    Invalidate();
  }
  void SetTop(int v) {
    top_ = v;
    Invalidate();
  }
  void SetWidth(int v) {
    width_ = v < 0 ? 0 : v;
    LayoutChanged(false);
  }
  void SetHeight(int v) {
    height_ = v < 0 ? 0 : v;
    LayoutChanged(false);
  }
  void Move(int left, int top, int width = -1, int height = -1);
  // Screen position of the control's top-left cell.
  int ScreenLeft() const;
  int ScreenTop() const;

  // Common properties.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // Text of a text box, the selected item of a list or combo box, the
  // caption of others. Setting it fires Change (text and combo boxes).
  std::string Text() const;
  void SetText(const std::string& text);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  int ForeColor() const { return fore_; }
  int BackColor() const { return back_; }
  void SetForeColor(int c) {
    fore_ = c & 15;
    Invalidate();
  }
  void SetBackColor(int c) {
    back_ = c & 15;
    Invalidate();
  }
  int TabIndex() const { return tab_index_; }
  void SetTabIndex(int index);  // the others move to make room
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool v) { tab_stop_ = v; }
  const std::string& Tag() const { return tag_; }
  void SetTag(const std::string& tag) { tag_ = tag; }
  int Alignment() const { return alignment_; }
  void SetAlignment(int a) {
    alignment_ = a;
    Invalidate();
  }
  bool WordWrap() const { return word_wrap_; }
  // Text box: with MultiLine, lines longer than the width are shown in
  // rows broken at blanks; the text itself stays as it is.
  void SetWordWrap(bool v) {
    word_wrap_ = v;
    LayoutChanged(true);
  }
  bool HasFocus() const;
  void SetFocus();
  void Refresh();

  // Check box: 0 unchecked, 1 checked, 2 grey. Option button: 0 or 1; an
  // option set to 1 clears the other options of its container. Setting the
  // value fires Click when it changes.
  int Value() const { return value_; }
  void SetValue(int v);

  // Command button.
  bool IsDefault() const { return default_; }
  bool IsCancel() const { return cancel_; }
  void SetDefault(bool v);
  void SetCancel(bool v);

  // Text box.
  bool MultiLine() const { return multiline_; }
  void SetMultiLine(bool v) {
    multiline_ = v;
    LayoutChanged(true);
  }
  int MaxLength() const { return max_length_; }  // 0: the limit of 32767
  void SetMaxLength(int n) { max_length_ = n; }
  bool Locked() const { return locked_; }
  void SetLocked(bool v) {
    locked_ = v;
    Invalidate();
  }
  char PasswordChar() const { return password_char_; }
  void SetPasswordChar(char c) {
    password_char_ = c;
    Invalidate();
  }
  // The encoding of the text: the code page (the design value) or UTF-8.
  // In a UTF-8 box the caret, the selection (SelStart, SelLength), word
  // wrap and the sideways scroll count characters and the columns they
  // take, never splitting one; MaxLength and the limit of 32767 count the
  // bytes the text holds. Changing it converts the text held.
  platform::TextEncoding Encoding() const { return encoding_; }
  void SetEncoding(platform::TextEncoding encoding);
  // Positions count characters (in a code-page box, bytes).
  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int v);
  void SetSelLength(int v);
  // The same in bytes of Text(), for a program that searches the text.
  int SelByteStart() const { return sel_start_; }
  int SelByteLength() const { return sel_length_; }
  void SelectBytes(int start, int length);
  std::string SelText() const;
  void SetSelText(const std::string& text);  // replaces the selection; fires Change

  // List box, combo box, file list box, directory list box.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v) { sorted_ = v; }
  // Adds an item (sorted lists place it in order; index -1 appends).
  // Returns its position.
  int AddItem(const std::string& item, int index = -1);
  // Replaces all items at once (sorted lists sort them); ListIndex -1.
  void SetItems(std::vector<std::string> items, std::vector<long> item_data = {});
  void RemoveItem(int index);
  void Clear();  // removes every item (text box: empties the text)
  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::string& List(int index) const;
  void SetList(int index, const std::string& item);
  long ItemData(int index) const;
  void SetItemData(int index, long data);
  long NewIndexData() const { return 0; }
  int NewIndex() const { return new_index_; }  // position of the last AddItem
  int ListIndex() const { return list_index_; }
  void SetListIndex(int index);  // fires Click when it changes (and for combo boxes Change)
  int TopIndex() const { return top_index_; }
  void SetTopIndex(int index);
  int ComboStyle() const { return combo_style_; }  // 0 drop-down combo, 2 drop-down list
  void SetComboStyle(int style) { combo_style_ = style; }
  bool DroppedDown() const { return dropped_; }

  // File list box: Path and Pattern ("*.*", "*.txt;*.doc"). Directory list
  // box: Path. Drive list box: Drive. Setting them fires PathChange /
  // PatternChange / Change and rereads the list.
  const std::string& Path() const { return path_; }
  void SetPath(const std::string& path);
  const std::string& Pattern() const { return pattern_; }
  void SetPattern(const std::string& pattern);
  const std::string& Drive() const { return drive_; }
  void SetDrive(const std::string& drive);
  std::string FileName() const;  // the selected file's name, empty when none
  void SetFileName(const std::string& name);
  // Rereads the directory; a directory list whose directory has gone
  // moves to the nearest directory above it (firing Change).
  void RefreshList();

  // Picture box: a grid of cells of its own the program draws in.
  void Cls();
  void PrintAt(int x, int y, const std::string& text, int fore = -1, int back = -1);
  Cell CellAt(int x, int y) const;

  // Timer.
  int Interval() const { return interval_; }
  void SetInterval(int ms);

  // Events.
  Handler OnClick, OnDblClick, OnChange, OnGotFocus, OnLostFocus, OnTimer, OnPathChange, OnPatternChange,
      OnDropDown;
  KeyHandler OnKeyDown, OnKeyUp;
  KeyPressHandler OnKeyPress;
  MouseHandler OnMouseDown, OnMouseUp;

  // Run-time internals.
  void Invalidate();
  bool CanFocus() const;  // visible, enabled, of a kind that takes focus, on a visible container
  bool EffectivelyVisible() const;
  bool EffectivelyEnabled() const;
  bool IsTimerActive() const;
  void Draw(Painter& painter) const;
  void DrawDropDown(Painter& painter) const;
  // Built-in keyboard handling after the handlers; true when used.
  bool HandleKey(int key_code, int shift, int ch);
  // True while the control handles a key of the user's (so a Change
  // handler can tell typing from the program setting the text).
  bool UserEditing() const { return user_editing_; }
  // Built-in mouse handling; x, y relative to the control.
  // shift: the keys held (Shift with a click stretches a selection).
  void HandleMouseDown(int x, int y, bool double_click, int shift = 0);
  void HandleMouseUp(int x, int y, bool inside);
  // Screen cell of the caret; false when the control shows none.
  bool CaretPosition(int& x, int& y) const;
  // Drop-down list of a combo box: rows and hit test (screen cells).
  bool DropDownRect(int& x, int& y, int& w, int& h) const;
  void DropDownClick(int row);
  void CloseDropDown();
  // Enter and Esc go to the control rather than to the window's default
  // and cancel buttons (a multi-line text box, an open drop-down, ...).
  bool TakesEnter() const;
  bool TakesEscape() const;
  // Rows on which the mouse finds the control.
  int HitHeight() const;
  // Whether Alt with its caption's access key reaches the control, and
  // what that key does (presses a button, ticks a box, ...).
  bool UsesAccessKey() const;
  void PressAccessKey();
  platform::Nanos next_due_{0};  // timers

 private:
  friend class Form;
  // What differs between the kinds: drawing, keys, mouse (forms/kinds.h).
  class Behaviour;
  class TimerKind;
  class LabelKind;
  class ButtonKind;
  class CheckBoxKind;
  class TextBoxKind;
  class ListBoxKind;
  class ComboBoxKind;
  class FileListKind;
  class DirListKind;
  class DriveListKind;
  class PictureKind;
  class FrameKind;
  class OptionKind;
  static std::unique_ptr<Behaviour> MakeBehaviour(Kind kind);
  void FireChange();
  void ClampSelection();
  void ScrollToCaret();
  void EnsureListVisible();
  int VisibleItems() const;
  void MoveListSelection(int index, bool fire_click);
  void FirstLetterJump(std::uint8_t ch);
  void ReloadDirectoryItems();
  void GoToPath(const std::string& whole);  // an existing directory's whole path
  // Multi-line text boxes: the lines and shown rows of the text, kept up
  // to date as it is edited (forms/textlayout.h).
  const TextLayout& Layout() const;
  int WrapWidth() const;  // 0 without word wrap
  void TextEdited(int pos, int removed, int inserted, std::size_t old_length);
  void TextReplaced();  // the text was set anew: its layout is made again when needed
  // The rows of a text box may have changed (its size, wrapping): the
  // caret's row stays in view. `always` also for a box without wrapping.
  void LayoutChanged(bool always);
  // Row and column of the caret as shown; a one-line box has row 0.
  void CaretRowCol(int& row, int& col) const;
  int CaretOffset() const;
  bool Utf8Box() const { return encoding_ == platform::TextEncoding::Utf8; }
  // Characters (code points) before a byte offset, and the other way.
  int PositionOfByte(int offset) const;
  int ByteOfPosition(int position) const;
  // Inserts in place of the selection as far as the limit lets it; false
  // (with a beep) when nothing could go in.
  bool InsertText(const std::string& text);
  // A typed character, in the box's encoding: in a code-page box one the
  // code page lacks is written as its transliteration, and the window is
  // told (Form::OnSubstitute).
  void InsertTyped(char32_t ch);
  void Substituted(const std::vector<platform::Substitution>& substitutions);
  void CopySelection() const;  // the selected text to the clipboard; nothing when none is selected
  void Paste();

  Form* form_;
  Kind kind_;
  std::string name_;
  int index_;
  Control* container_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 10, height_ = 1;
  std::string caption_;
  std::string text_;
  bool visible_ = true, enabled_ = true;
  int fore_ = 0, back_ = 7;
  int tab_index_ = 0;
  bool tab_stop_ = true;
  std::string tag_;
  int alignment_ = kAlignLeft;
  bool word_wrap_ = true;
  int value_ = 0;
  bool default_ = false, cancel_ = false;
  bool multiline_ = false;
  platform::TextEncoding encoding_ = platform::TextEncoding::CodePage;
  int max_length_ = 0;
  bool locked_ = false;
  char password_char_ = 0;
  int sel_start_ = 0, sel_length_ = 0;
  int scroll_x_ = 0, scroll_y_ = 0;
  int caret_ = 0;
  bool sorted_ = false;
  std::vector<std::string> items_;
  std::vector<long> item_data_;
  int list_index_ = -1;
  int top_index_ = 0;
  int new_index_ = -1;
  int combo_style_ = 0;
  bool dropped_ = false;
  std::string path_, pattern_ = "*.*", drive_;
  std::vector<Cell> picture_;
  int interval_ = 0;
  bool user_editing_ = false;
  mutable std::unique_ptr<TextLayout> layout_;
  int goal_column_ = -1;  // the column Up and Down keep across shorter rows; -1 none
  std::unique_ptr<Behaviour> behaviour_;
};

class MenuItem {
 public:
  MenuItem(Form* form, MenuItem* parent, std::string name, std::string caption, int index);
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  Form& ParentForm() const { return *form_; }
  MenuItem* ParentItem() const { return parent_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Checked() const { return checked_; }
  void SetChecked(bool v) {
    checked_ = v;
    Invalidate();
  }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) {
    enabled_ = v;
    Invalidate();
  }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) {
    visible_ = v;
    Invalidate();
  }
  bool IsSeparator() const { return caption_ == "-"; }
  // Caption without the shortcut part and the shortcut text ("Ctrl+P").
  std::string Label() const;
  std::string ShortcutText() const;
  // The shortcut as a key: key code and shift mask; key 0 when none.
  int ShortcutKey() const { return shortcut_key_; }
  int ShortcutShift() const { return shortcut_shift_; }

  MenuItem& Add(const std::string& name, const std::string& caption, int index = -1);
  const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
  std::vector<MenuItem*> VisibleItems() const;
  MenuItem* Find(const std::string& name, int index = -1);

  Handler OnClick;
  void Invalidate();

 private:
  void ParseShortcut();
  Form* form_;
  MenuItem* parent_;
  std::string name_, caption_;
  int index_;
  bool checked_ = false, enabled_ = true, visible_ = true;
  int shortcut_key_ = 0, shortcut_shift_ = 0;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

class Form {
 public:
  explicit Form(std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }

  // Design: builds the controls and menus and sets their handlers. Run by
  // Load; after an Unload the next Load builds the form afresh, so every
  // property starts from its design value again.
  virtual void Build() {}

  // Loads the form (Build, then the OnLoad handler) unless it is loaded.
  void Load();
  bool Loaded() const { return loaded_; }
  // Shows the form (loading it first). Modal: returns when the form is
  // hidden or unloaded, running events meanwhile.
  void Show(bool modal = false);
  void Hide();
  // Runs the OnUnload handler; unless it sets the cancel flag the form is
  // hidden and unloaded. Returns true when it was unloaded.
  bool Unload();
  bool Visible() const { return visible_; }
  bool IsModal() const { return modal_depth_ > 0; }
  void Refresh();   // redraws the screen at once
  void SetFocus();  // activates the form
  bool IsActive() const;

  // Design-time building.
  Control& Add(Kind kind, const std::string& name, int index = -1);
  // The same, placed and captioned at once (for a control array, use
  // AddAt with an index).
  Control& Add(Kind kind, const std::string& name, int left, int top, int width, int height,
               const std::string& caption = "");
  Control& AddAt(Kind kind, const std::string& name, int index, int left, int top, int width, int height,
                 const std::string& caption = "");
  // Controls by name (and index for arrays). Loads the form first, as the
  // platform does when a program reaches into an unloaded form.
  Control& operator()(const std::string& name, int index = -1);
  Control* Find(const std::string& name, int index = -1);
  std::vector<Control*> Array(const std::string& name);
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  MenuItem& Menu() { return *menu_; }  // the menu bar's root
  MenuItem& MenuNamed(const std::string& name, int index = -1);
  bool HasMenuBar() const;

  Control* ActiveControl() const { return active_control_; }

  // Properties.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) {
    caption_ = caption;
    Invalidate();
  }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) {
    left_ = v;
    Invalidate();
  }
  void SetTop(int v) {
    top_ = v;
    Invalidate();
  }
  void SetWidth(int v);
  void SetHeight(int v);
  void Move(int left, int top, int width = -1, int height = -1);
  int ForeColor() const { return fore_; }
  int BackColor() const { return back_; }
  void SetForeColor(int c) {
    fore_ = c & 15;
    Invalidate();
  }
  void SetBackColor(int c) {
    back_ = c & 15;
    Invalidate();
  }
  int GetWindowState() const { return window_state_; }
  void SetWindowState(int state);  // fires Resize
  int GetBorderStyle() const { return border_style_; }
  void SetBorderStyle(int style) {
    border_style_ = style;
    Invalidate();
  }
  bool ControlBox() const { return control_box_; }
  void SetControlBox(bool v) {
    control_box_ = v;
    Invalidate();
  }
  // Minimize and maximize buttons at the right end of the title bar (off
  // at design). A window that has them is also minimized by Ctrl+F9,
  // maximized by Ctrl+F10 and restored by Ctrl+F5; a minimized one by
  // Enter or a double click as well.
  bool MinButton() const { return min_button_; }
  void SetMinButton(bool v) {
    min_button_ = v;
    Invalidate();
  }
  bool MaxButton() const { return max_button_; }
  void SetMaxButton(bool v) {
    max_button_ = v;
    Invalidate();
  }
  // The cell of the title bar's minimize or maximize button on the screen
  // (x; the title bar's row is the top of ScreenRect); -1 when there is
  // none.
  int MinButtonX() const;
  int MaxButtonX() const;
  const std::string& Tag() const { return tag_; }
  void SetTag(const std::string& tag) { tag_ = tag; }
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool v) { key_preview_ = v; }
  // Client area: screen position and size of the inside.
  int ClientLeft() const;
  int ClientTop() const;
  int ClientWidth() const;
  int ClientHeight() const;
  // Outer rectangle as drawn (minimized and maximized states included).
  void ScreenRect(int& left, int& top, int& width, int& height) const;
  // Centres the form on the screen.
  void Centre();

  // Events.
  Handler OnLoad, OnResize, OnActivate, OnDeactivate, OnClick, OnDblClick;
  CancelHandler OnUnload;
  // A code-page text box of the window took characters typed or pasted
  // into it that the code page lacks, written as the text that stands in
  // for each (platform::Utf8ToCodePage), so that the window can tell the
  // user.
  std::function<void(Control& box, const std::vector<platform::Substitution>& substitutions)> OnSubstitute;
  KeyHandler OnKeyDown, OnKeyUp;
  KeyPressHandler OnKeyPress;
  MouseHandler OnMouseDown, OnMouseUp;

  // Run-time internals.
  void Invalidate();
  void SetActiveControl(Control* control, bool fire_events = true);
  void FocusNext(bool backwards, bool fire_events = true);
  std::vector<Control*> TabOrder() const;
  // Draws the window into the grid; only the rows [top, bottom) are
  // touched.
  void Draw(CellGrid& grid, bool active, int top = 0, int bottom = 1 << 20) const;
  Control* HitTest(int screen_x, int screen_y);
  Control* DefaultButton() const;
  Control* CancelButton() const;
  Control* ControlWithAccessKey(char key) const;
  void ResetDesign();
  int modal_depth_ = 0;
  int next_tab_index_ = 0;

 private:
  std::string name_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 40, height_ = 10;
  int fore_ = 0, back_ = 7;
  int window_state_ = kNormal;
  int border_style_ = kBorderFixed;
  bool control_box_ = true;
  bool min_button_ = false, max_button_ = false;
  bool key_preview_ = false;
  std::string tag_;
  bool loaded_ = false, visible_ = false, built_ = false;
  bool building_ = false, external_controls_ = false, unloading_ = false;
  bool shown_since_load_ = false;
  bool design_captured_ = false;
  std::string design_caption_;
  int design_left_ = 0, design_top_ = 0, design_width_ = 40, design_height_ = 10;
  std::vector<std::unique_ptr<Control>> controls_;
  std::unique_ptr<MenuItem> menu_;
  Control* active_control_ = nullptr;
};

// Screen settings table indices.
enum ScreenSetting : int {
  kAccessKeyColor = 0,
  kActiveBorderBack = 1,
  kActiveBorderFore = 2,
  kWindowShadow = 3,
  kButtonFore = 4,
  kDesktopBack = 5,
  kDesktopFore = 6,
  kDesktopPattern = 7,
  kDisabledFore = 8,
  kMenuBack = 9,
  kMenuFore = 10,
  kMenuSelectedBack = 11,
  kMenuSelectedFore = 12,
  kScrollBarBack = 13,
  kScrollBarFore = 14,
  kThreeD = 15,
  kTitleBarBack = 16,
  kTitleBarFore = 17,
  kScreenSettingCount = 18,
};
// The run time's standard screen settings, in effect until a program sets
// its own.
const std::array<int, kScreenSettingCount>& StandardScreenSettings();

// The one event loop and the screen object.
class Runtime {
 public:
  static Runtime& Get();

  // Attaches the terminal; resets the run time's state.
  void Attach(Terminal* terminal);
  Terminal* GetTerminal() const { return terminal_; }
  void Detach();

  // Runs the event loop until End() is called; returns End's status.
  int Run();
  // Ends the program: unwinds every handler and nested loop.
  [[noreturn]] void End(int status = 0);
  // Lets pending events run (input already waiting, timers due).
  void DoEvents();
  // Runs one round of the loop: waits for input or the next timer, then
  // dispatches. Used by Run and by modal showing.
  void RunOnce();
  // Frees what windows unloaded since the last round left behind (their
  // controls and menus), as the loop does before each round; nothing while
  // a handler runs. A benchmark calls it so that none pays for another.
  void Collect();
  // A handler waiting on an outside program or a device: timers fire and
  // the screen is redrawn meanwhile, input waits for later. Returns when
  // the descriptor is ready for the poll events, the deadline passed, or
  // the program was asked to end (the request stays for the loop, which
  // ends the program in its own way once the handler has given up). The
  // platform's writers and waits come here while a terminal is attached.
  platform::Readiness WaitOnDescriptor(int fd, short events, std::optional<platform::Nanos> deadline);

  // Called with the text of a run-time error that reached the loop.
  std::function<void(const std::string& what)> fatal_error_handler;
  // Called on SIGTERM / SIGHUP (Interrupt input). Default: End(128 + sig).
  std::function<void(int signal)> interrupt_handler;
  // Called for every key press and click before it is dispatched.
  std::function<void()> activity_hook;

  // Screen object.
  int ScreenWidth() const;
  int ScreenHeight() const;
  MousePointer GetMousePointer() const { return pointer_; }
  void SetMousePointer(MousePointer p) {
    pointer_ = p;
    Invalidate();
  }
  int Setting(int index) const;
  void SetSetting(int index, int value);
  void HideAll();  // hides every window; the text screen shows
  void ShowAll();
  bool AllHidden() const { return all_hidden_; }
  void Beep();
  int BeepCount() const { return beeps_; }

  // Clipboard: it keeps Unicode text. Code-page text goes on it as the
  // characters of its glyphs (line breaks and other control bytes as they
  // are) and comes off it with what the code page lacks transliterated.
  std::string ClipboardText() const { return ClipboardText(platform::TextEncoding::CodePage); }
  std::string ClipboardText(platform::TextEncoding encoding,
                            std::vector<platform::Substitution>* substitutions = nullptr) const;
  void SetClipboardText(const std::string& t) { SetClipboardText(t, platform::TextEncoding::CodePage); }
  void SetClipboardText(const std::string& text, platform::TextEncoding encoding);
  void ClearClipboard() { clipboard_.clear(); }

  // Direct text screen, used while the windows are hidden.
  void TextCls(int fore, int back);
  void TextColor(int fore, int back);
  void TextLocate(int row, int col);  // 1-based
  void TextPrint(const std::string& text);
  std::uint8_t TextCharAt(int row, int col) const;  // 1-based
  // A key waiting, without blocking: its code-page byte (or 0 plus the key
  // code for special keys); nullopt when none waits.
  std::optional<InputEvent> TextInkey();
  void TextPresent();

  // Windows.
  void Register(Form* form);
  void Unregister(Form* form);
  const std::vector<Form*>& ZOrder() const { return zorder_; }
  // Puts a window on top. When that changes the active window, the one
  // that was active hears Deactivate and the one now active Activate
  // (events false: not yet, as Show tells them after Resize).
  void BringToFront(Form* form, bool events = true);
  // Tells the windows when the active window is no longer the one that
  // was last told: Deactivate to that one, Activate to the new one. Run
  // after every change of the windows' order, visibility or state.
  void UpdateActivation();
  void RemoveFromScreen(Form* form);
  void KeepFormsOnScreen();  // moves windows off the screen's edge back in
  Form* ActiveForm() const;
  Form* ModalForm() const;
  // The window of that name made last; null when there is none.
  Form* FindForm(const std::string& name) const;

  // Drawing.
  void Invalidate() {
    dirty_ = true;
    dirty_all_ = true;
  }
  // Only the rows [top, bottom) of the screen look different (a label
  // with a new caption): the next frame composes and compares those rows
  // alone.
  void InvalidateRows(int top, int bottom);
  void Redraw();  // composes and presents now
  const CellGrid& Screen() const { return grid_; }
  // The screen as text, one line per row, bytes as code-page text.
  std::string ScreenText() const;

  // Menus.
  // Opens a window's menu bar with one of its items marked; dropped: its
  // menu drops open too. A menu drops open only after the Click of the
  // item it belongs to has run, so that the handler can enable, disable,
  // check or hide the items first; the same Click runs before a shortcut
  // key looks at its item.
  void OpenMenu(Form* form, int top_index, bool dropped);
  void CloseMenus();
  bool MenuOpen() const { return menu_form_ != nullptr; }
  // Fires a menu item's Click as the user choosing it would.
  void ChooseMenuItem(MenuItem* item);
  // Opens a window's menu bar as F10 does (letter 0) or as Alt with the
  // access key of one of its items does; false when there is nothing to
  // open.
  bool OpenMenuBar(Form* form, char letter = 0);
  // The widest caption (without its shortcut) that the drop-down menu of
  // this item can show on the screen as it is now, beside the menu's
  // frame and its column of shortcuts. A drop-down menu is never wider
  // than the screen: a longer caption is cut at this width.
  int MenuLabelRoom(const MenuItem& menu) const;

  // Moving between windows from the keyboard (Ctrl+F6, Ctrl+Tab, F6; with
  // Shift backwards): the next visible window comes to the front, each in
  // turn. Nothing happens while a modal window is open.
  void SwitchWindow(bool backwards = false);
  static bool WindowSwitchKey(const InputEvent& event);

  // Timers.
  void TimerChanged(Control* timer);
  void RegisterTimer(Control* timer);
  void UnregisterTimer(Control* timer);
  void Bury(std::unique_ptr<Control> control);
  void Bury(std::unique_ptr<MenuItem> item);

  // Dispatch of one input event (tests may feed events directly).
  void Dispatch(const InputEvent& event);
  // Runs a handler, sending any run-time error to the fatal-error handler.
  void Guard(const std::function<void()>& fn);

 private:
  Runtime();
  void Compose(int top, int bottom);  // the rows [top, bottom) of the screen
  void DrawMenus(CellGrid& grid, int top, int bottom) const;
  void FireDueTimers();
  std::optional<platform::Nanos> NextTimerDue() const;
  void DispatchKey(const InputEvent& event);
  void DispatchMouse(const InputEvent& event);
  bool MenuKey(const InputEvent& event);
  bool MenuMouse(const InputEvent& event);
  bool ShortcutKey(Form* form, const InputEvent& event);
  int BarItemFor(Form* form, char letter) const;
  // Runs the Click of a menu item whose menu is about to drop open; false
  // when the menus are no longer open on it afterwards.
  bool MenuOpening(MenuItem* title);
  // Drops the menu of an item of the last open level, its first item (or
  // its last) marked.
  bool DropSubMenu(MenuItem* title, bool last = false);
  // The window whose menu bar F10 opens from a window without one.
  Form* MenuBarWindow(Form* form) const;
  // The keys that minimize, maximize and restore the active window; true
  // when the key was one of them. A minimized window takes no other key.
  bool WindowStateKey(Form* form, const InputEvent& event);
  void ComeForward(Form* form);
  void ScreenResized();

  Terminal* terminal_ = nullptr;
  std::vector<Form*> forms_;
  std::vector<Form*> zorder_;  // bottom to top, visible forms
  std::vector<Control*> timers_;
  std::vector<Control*> running_timers_;
  std::vector<std::unique_ptr<Control>> graveyard_;
  std::vector<std::unique_ptr<MenuItem>> menu_graveyard_;
  int settings_[kScreenSettingCount];
  MousePointer pointer_ = MousePointer::Default;
  bool all_hidden_ = false;
  bool dirty_ = true;
  bool dirty_all_ = true;            // else only the rows below changed
  int dirty_top_ = 0, dirty_bottom_ = 0;
  int beeps_ = 0;
  std::string clipboard_;  // UTF-8
  CellGrid grid_;
  // Text screen.
  CellGrid text_grid_;
  int text_fore_ = 7, text_back_ = 0, text_row_ = 1, text_col_ = 1;
  std::vector<InputEvent> text_keys_;
  // Menus.
  Form* menu_form_ = nullptr;
  std::vector<int> menu_path_;  // selected index at each level; [0] on the bar
  // Mouse.
  platform::Nanos last_click_time_{0};
  int last_click_x_ = -1, last_click_y_ = -1;
  Control* mouse_capture_ = nullptr;
  int depth_ = 0;
  // Activation: the window last told it is active.
  Form* active_ = nullptr;
  unsigned activation_serial_ = 0;
  bool quiet_ = false;
  // The screen size the windows were last told of.
  int screen_width_ = 0, screen_height_ = 0;
};

// The platform's plain message box: the text and an OK button (buttons:
// 0 OK, 1 OK/Cancel, 4 Yes/No). Returns 1 OK, 2 Cancel, 6 Yes, 7 No.
int PlainMessageBox(const std::string& text, int buttons = 0, const std::string& title = "");
// The platform's plain input box; returns the text, empty after Cancel.
std::string PlainInputBox(const std::string& prompt, const std::string& title = "",
                          const std::string& default_text = "");

}  // namespace forms
