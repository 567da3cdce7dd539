// Every window of dialing, call logging, help and notes keeps its
// controls inside itself: inside the window's client area (a button with
// the one cell of its edge on the right) and inside the frame that holds
// them, without covering one another.
#include <functional>
#include <sstream>

#include "scenario/test_dialer_fixture.h"

namespace dialertest {
namespace {

struct Rect {
  int left, top, right, bottom;  // right and bottom exclusive
};

// The cells a control covers in its window's client area.
Rect CellsOf(const forms::Control& c) {
  int left = c.Left(), top = c.Top();
  for (const forms::Control* box = c.Container(); box; box = box->Container()) {
    left += box->Left() + 1;
    top += box->Top() + 1;
  }
  const int extra = c.GetKind() == forms::Kind::CommandButton ? 1 : 0;
  return {left, top, left + c.Width() + extra, top + std::max(1, c.Height())};
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const forms::Control& c) {
  std::ostringstream s;
  s << c.Name();
  if (c.Index() >= 0) s << "(" << c.Index() << ")";
  return s.str();
}

// What is wrong with the layout of the form, one line per fault.
std::string LayoutFaults(const forms::Form& form) {
  std::ostringstream faults;
  const Rect client{0, 0, form.ClientWidth(), form.ClientHeight()};
  std::vector<const forms::Control*> shown;
  for (const auto& c : form.Controls()) {
    if (!c->Visible() || c->GetKind() == forms::Kind::Timer) continue;
    shown.push_back(c.get());
  }
  for (const forms::Control* c : shown) {
    const Rect r = CellsOf(*c);
    if (!Inside(r, client)) faults << Describe(*c) << " reaches out of the window\n";
    if (const forms::Control* box = c->Container()) {
      Rect in = CellsOf(*box);
      in = {in.left + 1, in.top + 1, in.right - 1, in.bottom - 1};
      if (!Inside(r, in)) faults << Describe(*c) << " reaches out of " << Describe(*box) << "\n";
    }
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const forms::Control* a = shown[i];
      const forms::Control* b = shown[j];
      if (a->GetKind() == forms::Kind::Frame || b->GetKind() == forms::Kind::Frame) continue;
      if (Overlap(CellsOf(*a), CellsOf(*b)))
        faults << Describe(*a) << " and " << Describe(*b) << " overlap\n";
    }
  }
  return faults.str();
}

TEST_F(DialerScenario, WindowsKeepTheirControlsInside) {
  h.Dir().Write("MyNotes.hlp", ".TOPIC:\r\nMine: text\r\n");
  // The modem reports its callers, so that a ring opens the Incoming window.
  Config setup;
  setup.pre = "AT+VCID=1";
  Start(setup, {Entry{"Alice Smith", "555"}});
  struct Case {
    const char* form;
    std::function<void()> open;
  } cases[] = {
      {"SetUp",
       [&] {
         h.Alt('F');
         h.Type("c");
       }},
      {"Options",
       [&] {
         h.Alt('F');
         h.Enter();
         h.Type("o");
       }},
      {"JobCodeIn",
       [&] {
         h.Alt('F');
         h.Type("j");
         h.Type("a");
       }},
      {"EZHelp",
       [&] {
         h.Alt('H');
         h.Type("k");
       }},
      {"HelpFileForm",
       [&] {
         h.Alt('H');
         h.Type("y");
       }},
      {"Notes", [&] { h.Alt('N'); }},
      {"Connect",
       [&] {
         Pick('A');
         Dial();
       }},
      {"Incoming",
       [&] {
         Polls(1);
         modem.Send("RING\r\nNMBR = 555\r\n");
         Polls(0.5);
       }},
  };
  for (const Case& c : cases) {
    c.open();
    forms::Form* form = h.ActiveForm();
    ASSERT_NE(form, nullptr) << c.form;
    ASSERT_EQ(form->Name(), c.form) << h.Screen();
    EXPECT_EQ(LayoutFaults(*form), "") << c.form << "\n" << h.Screen();
    if (std::string(c.form) == "Notes")
      h.Alt('X');
    else if (std::string(c.form) == "EZHelp")
      h.Esc();
    else if (std::string(c.form) == "Connect")
      CancelDial();
    else
      h.Esc();
    ASSERT_EQ(h.ActiveForm()->Name(), "Phone") << c.form << "\n" << h.Screen();
  }
}

}  // namespace
}  // namespace dialertest
