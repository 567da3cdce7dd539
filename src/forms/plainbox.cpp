// The platform's plain boxes: a message with OK, OK and Cancel or Yes and
// No, and an input box, each a small modal window of its own.
#include <algorithm>

#include "forms/forms.h"
#include "platform/text.h"

namespace forms {

namespace {

class PlainBox : public Form {
 public:
  PlainBox() : Form("PlainBox") {}
};

// The lines of a box's text; a text that ends with a line end (or is
// empty) has an empty last line.
std::vector<std::string> BoxLines(const std::string& text) {
  std::vector<std::string> lines = platform::SplitLines(text);
  if (text.empty() || text.back() == '\r' || text.back() == '\n') lines.emplace_back();
  return lines;
}

// A plain box: a dialog window in black on light grey, centred, with its
// text in Label1.
void SetUpPlainBox(PlainBox& box, const std::string& title, const std::string& text, int w, int h,
                   int text_rows) {
  Runtime& rt = Runtime::Get();
  box.SetBorderStyle(kBorderDialog);
  box.SetControlBox(false);
  box.SetCaption(title);
  box.Move((rt.ScreenWidth() - w) / 2, (rt.ScreenHeight() - h) / 2, w, h);
  box.SetBackColor(7);
  box.SetForeColor(0);
  Control& label = box.Add(Kind::Label, "Label1", 1, 0, w - 4, text_rows, text);
  label.SetBackColor(7);
  label.SetForeColor(0);
}

// The rows the text takes in a label of the width, as many as the screen
// has beside the box's other rows.
int TextRows(const std::string& text, int width, int other_rows) {
  const int room = std::max(1, Runtime::Get().ScreenHeight() - other_rows);
  return std::clamp(CaptionRows(text, width), 1, room);
}

Control& PlainButton(PlainBox& box, const std::string& name, int index, int left, int top,
                     const std::string& caption) {
  Control& b = box.AddAt(Kind::CommandButton, name, index, left, top, 10, 1, caption);
  b.SetBackColor(7);
  return b;
}

}  // namespace

int PlainMessageBox(const std::string& text, int buttons, const std::string& title) {
  Runtime& rt = Runtime::Get();
  auto lines = BoxLines(text);
  int text_w = 0;
  for (auto& l : lines) text_w = std::max(text_w, static_cast<int>(l.size()));
  int w = std::clamp(std::max(text_w, static_cast<int>(title.size())) + 6, 30, rt.ScreenWidth());
  // Lines wider than the screen allows are wrapped, so that the whole
  // text shows.
  const int rows = TextRows(text, w - 4, 5);
  PlainBox box;
  SetUpPlainBox(box, title, text, w, rows + 5, rows);
  box("Label1").SetAlignment(kAlignCenter);
  struct Btn {
    const char* caption;
    int result;
  };
  std::vector<Btn> btns;
  if (buttons == 1)
    btns = {{"&OK", 1}, {"&Cancel", 2}};
  else if (buttons == 4)
    btns = {{"&Yes", 6}, {"&No", 7}};
  else
    btns = {{"&OK", 1}};
  int total = static_cast<int>(btns.size()) * 12 - 2;
  int x = (w - 2 - total) / 2;
  int result = buttons == 4 ? 7 : 2;
  for (std::size_t i = 0; i < btns.size(); ++i) {
    int r = btns[i].result;
    Control& b = PlainButton(box, "Button", static_cast<int>(i), x + static_cast<int>(i) * 12, rows + 1,
                             btns[i].caption);
    b.OnClick = [&box, &result, r] {
      result = r;
      box.Hide();
    };
    if (i == 0) b.SetDefault(true);
    if (r == 2 || (buttons != 1 && buttons != 4)) b.SetCancel(true);
  }
  box.Show(true);
  box.Unload();
  return result;
}

std::string PlainInputBox(const std::string& prompt, const std::string& title,
                          const std::string& default_text) {
  int w = 50;
  // The prompt wraps within the box, which grows down to show it whole.
  const int rows = TextRows(prompt, w - 4, 7);
  PlainBox box;
  SetUpPlainBox(box, title, prompt, w, rows + 7, rows);
  Control& text = box.Add(Kind::TextBox, "Text1", 1, rows + 1, w - 4, 1);
  text.SetBackColor(0);
  text.SetForeColor(15);
  text.SetText(default_text);
  text.SetSelLength(static_cast<int>(default_text.size()));
  bool ok = false;
  Control& okb = PlainButton(box, "OkBut", -1, w / 2 - 12, rows + 3, "&OK");
  okb.SetDefault(true);
  okb.OnClick = [&] {
    ok = true;
    box.Hide();
  };
  Control& cancel = PlainButton(box, "CancelBut", -1, w / 2 + 2, rows + 3, "&Cancel");
  cancel.SetCancel(true);
  cancel.OnClick = [&] { box.Hide(); };
  box.Show(true);
  std::string result = ok ? text.Text() : std::string();
  box.Unload();
  return result;
}

}  // namespace forms
