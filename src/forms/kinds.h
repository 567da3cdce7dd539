#pragma once
// Inside the run time only: what differs between the kinds of control. A
// Control holds the properties every kind shares and one behaviour object,
// chosen by its kind when it is made, that draws it and handles its keys
// and mouse. The behaviours are nested in Control, so they reach its
// properties directly; each family lives in a file of its own:
//   control.cpp           the base, timers
//   control_button.cpp    labels, command buttons, check boxes
//   control_textbox.cpp   text boxes, one-line and multi-line
//   control_list.cpp      list boxes and combo boxes
//   control_filelist.cpp  file, directory and drive list boxes
//   control_picture.cpp   picture boxes
//   control_frame.cpp     frames and option buttons
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/painter.h"

namespace forms {

// Longest text a text box holds.
constexpr int kTextLimit = 32767;
// Letters typed into a list within this time of each other make one prefix.
constexpr platform::Nanos kTypeAheadPause = std::chrono::milliseconds(1000);

// Upper case of the ASCII letters; other bytes stay as they are.
inline unsigned char UpperAscii(unsigned char c) {
  return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
}

// The code-page byte of a typed character (a code point): ASCII as it
// is, others the byte of their glyph, 0 when the code page lacks it (or
// has it only as the picture of a control byte).
inline std::uint8_t CodePageChar(int ch) {
  if (ch >= 0 && ch < 0x80) return static_cast<std::uint8_t>(ch);
  const std::uint8_t b = platform::UnicodeToCp437(static_cast<char32_t>(ch));
  return b >= 0x80 ? b : 0;
}

// The order of sorted lists: byte by byte, ASCII letters without regard to
// case, a shorter text before a longer one it begins.
inline bool LessNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ua = UpperAscii(static_cast<unsigned char>(a[i]));
    const unsigned char ub = UpperAscii(static_cast<unsigned char>(b[i]));
    if (ua != ub) return ua < ub;
  }
  return a.size() < b.size();
}

// What every kind's drawing starts from.
struct DrawLook {
  int x = 0, y = 0;     // screen cell of the top-left corner
  bool enabled = true;  // the control and its containers
  bool focus = false;   // has the focus in the active window
  int fore = 0;         // its text colour, grey when disabled
  int access = 0;       // colour of access keys
  int disabled = 0;     // colour of disabled text
};

// The box and caption of a check box or option button.
void DrawChoice(Painter& p, const DrawLook& look, int width, int back, const std::string& box,
                const std::string& caption);

class Control::Behaviour {
 public:
  virtual ~Behaviour() = default;
  // Design values of the kind, set once when the control is made.
  virtual void Init(Control& c) {}
  virtual bool TakesFocus() const { return true; }
  // A caption whose access key (Alt+letter) reaches the control.
  virtual bool UsesAccessKey() const { return false; }
  // Alt+letter of the caption: by default the focus goes to the next
  // control in the tab order that takes it (labels and frames).
  virtual void AccessKeyPressed(Control& c);
  virtual std::string Text(const Control& c) const { return c.caption_; }
  virtual void SetText(Control& c, const std::string& text) { c.SetCaption(text); }
  virtual void SetValue(Control& c, int v);
  virtual void Clear(Control& c);
  // Enter and Esc go to the control instead of the window's default and
  // cancel buttons.
  virtual bool TakesEnter(const Control& c) const { return false; }
  virtual bool TakesEscape(const Control& c) const { return false; }
  // Rows the mouse finds the control on.
  virtual int HitHeight(const Control& c) const { return std::max(1, c.height_); }
  virtual void Draw(const Control& c, Painter& p, const DrawLook& look) const {}
  // A key after the handlers: true when the control used it.
  virtual bool Key(Control& c, int key, int shift, int ch) { return false; }
  virtual void MouseDown(Control& c, int x, int y, bool double_click, int shift);
  virtual void MouseUp(Control& c, int x, int y, bool inside) {}
  virtual bool Caret(const Control& c, int& x, int& y) const { return false; }
  // File and directory lists: the names the list shows for its Path.
  virtual std::vector<std::string> DirectoryItems(const Control& c) const { return {}; }
  // Where the name begins in a list item, for the letters typed to find it.
  virtual std::size_t NameStart(const std::string& item) const { return 0; }
};

class Control::TimerKind final : public Behaviour {
 public:
  void Init(Control& c) override;
  bool TakesFocus() const override { return false; }
};

class Control::LabelKind final : public Behaviour {
 public:
  bool TakesFocus() const override { return false; }
  bool UsesAccessKey() const override { return true; }
  void Draw(const Control& c, Painter& p, const DrawLook& look) const override;
  void MouseUp(Control& c, int x, int y, bool inside) override;
};

class Control::ButtonKind final : public Behaviour {
 public:
  bool UsesAccessKey() const override { return true; }
  void AccessKeyPressed(Control& c) override;
  bool TakesEnter(const Control& c) const override { return true; }
  void Draw(const Control& c, Painter& p, const DrawLook& look) const override;
  bool Key(Control& c, int key, int shift, int ch) override;
  void MouseDown(Control& c, int x, int y, bool double_click, int shift) override;
  void MouseUp(Control& c, int x, int y, bool inside) override;

 private:
  bool pressed_ = false;  // the mouse went down on the button
};

class Control::CheckBoxKind final : public Behaviour {
 public:
  bool UsesAccessKey() const override { return true; }
  void AccessKeyPressed(Control& c) override;
  void SetValue(Control& c, int v) override;
  int HitHeight(const Control& c) const override { return 1; }
  void Draw(const Control& c, Painter& p, const DrawLook& look) const override;
  bool Key(Control& c, int key, int shift, int ch) override;
  void MouseUp(Control& c, int x, int y, bool inside) override;
};

class Control::TextBoxKind : public Behaviour {
 public:
  void Init(Control& c) override;
  std::string Text(const Control& c) const override { return c.text_; }
  void SetText(Control& c, const std::string& text) override;
  void Clear(Control& c) override { c.SetText(""); }
  bool TakesEnter(const Control& c) const override { return c.multiline_; }
  int HitHeight(const Control& c) const override { return c.multiline_ ? std::max(1, c.height_) : 1; }
  void Draw(const Control& c, Painter& p, const DrawLook& look) const override;
  bool Key(Control& c, int key, int shift, int ch) override { return EditKey(c, key, shift, ch); }
  void MouseDown(Control& c, int x, int y, bool double_click, int shift) override;
  bool Caret(const Control& c, int& x, int& y) const override;

 protected:
  // The editing keys of text and combo boxes: caret moves (with Shift they
  // select), Delete and Backspace, the clipboard, typing.
  bool EditKey(Control& c, int key, int shift, int ch);
};

class Control::ListBoxKind : public Behaviour {
 public:
  void Init(Control& c) override;
  std::string Text(const Control& c) const override;
  void SetText(Control& c, const std::string& text) override;
  void Draw(const Control& c, Painter& p, const DrawLook& look) const override;
  bool Key(Control& c, int key, int shift, int ch) override;
  void MouseDown(Control& c, int x, int y, bool double_click, int shift) override;
  bool Caret(const Control& c, int& x, int& y) const override;

 protected:
  // Lists whose items stand in order, where typed letters make a prefix.
  virtual bool InOrder(const Control& c) const { return c.sorted_; }
  // A double click on item i, before the DblClick event.
  virtual void DoubleClicked(Control& c, int i) {}
  // Letters typed in quick succession extend a prefix ("smi" goes to
  // Smith); one letter, or the same letter again, goes to the next item
  // with that letter. Returns false for a key that is no part of a name.
  bool TypeAhead(Control& c, std::uint8_t ch);

 private:
  std::string typed_;           // the prefix typed so far
  platform::Nanos typed_at_{};  // when its last letter came
};

class Control::ComboBoxKind final : public TextBoxKind {
 public:
  void Init(Control& c) override {}
  std::string Text(const Control& c) const override;
  void SetText(Control& c, const std::string& text) override;
  void Clear(Control& c) override;
  bool TakesEnter(const Control& c) const override { return c.dropped_; }
  bool TakesEscape(const Control& c) const override { return c.dropped_; }
  int HitHeight(const Control& c) const override { return 1; }
  void Draw(const Control& c, Painter& p, const DrawLook& look) const override;
  bool Key(Control& c, int key, int shift, int ch) override;
  void MouseDown(Control& c, int x, int y, bool double_click, int shift) override;
  bool Caret(const Control& c, int& x, int& y) const override;
};

class Control::FileListKind final : public ListBoxKind {
 public:
  void Init(Control& c) override;
  std::vector<std::string> DirectoryItems(const Control& c) const override;

 protected:
  bool InOrder(const Control& c) const override { return true; }
};

class Control::DirListKind final : public ListBoxKind {
 public:
  void Init(Control& c) override;
  bool TakesEnter(const Control& c) const override { return true; }
  bool Key(Control& c, int key, int shift, int ch) override;
  std::vector<std::string> DirectoryItems(const Control& c) const override;
  std::size_t NameStart(const std::string& item) const override;

 protected:
  void DoubleClicked(Control& c, int i) override;

 private:
  // Enter or a double click on item i.
  void Enter(Control& c, int i);
};

class Control::DriveListKind final : public ListBoxKind {
 public:
  void Init(Control& c) override;
  bool Caret(const Control& c, int& x, int& y) const override { return false; }
};

class Control::PictureKind final : public Behaviour {
 public:
  void Draw(const Control& c, Painter& p, const DrawLook& look) const override;
  void MouseUp(Control& c, int x, int y, bool inside) override;
};

class Control::FrameKind final : public Behaviour {
 public:
  void Init(Control& c) override;
  bool TakesFocus() const override { return false; }
  bool UsesAccessKey() const override { return true; }
  void Draw(const Control& c, Painter& p, const DrawLook& look) const override;
  void MouseUp(Control& c, int x, int y, bool inside) override;
};

class Control::OptionKind final : public Behaviour {
 public:
  bool UsesAccessKey() const override { return true; }
  void AccessKeyPressed(Control& c) override;
  void SetValue(Control& c, int v) override;
  int HitHeight(const Control& c) const override { return 1; }
  void Draw(const Control& c, Painter& p, const DrawLook& look) const override;
  bool Key(Control& c, int key, int shift, int ch) override;
  void MouseUp(Control& c, int x, int y, bool inside) override;
};

}  // namespace forms
