// The small routines every window of the program shares.
#include "app/shell.h"

#include <chrono>

#include "app/msgbox.h"
#include "forms/forms.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace app {

namespace {
int scheme_back = 3;   // cyan
int scheme_text = 15;  // bright white
}  // namespace

bool& ClosingFlag() {
  static bool closing = false;
  return closing;
}

bool& FillingFlag() {
  static bool filling = false;
  return filling;
}

std::string NumberText(long value) {
  if (value < 0) return std::to_string(value);
  return " " + std::to_string(value);
}

int RoundHalves(int value2) {
  // Rounds down first, for negative values too, then moves an odd result up to the even neighbour.
  // For -5 this gives -3, which is odd, so the result is -2; an even value2 has no half and
  // returns at once.
  const int down = value2 >= 0 ? value2 / 2 : -((-value2 + 1) / 2);
  if (value2 % 2 == 0) return down;
  return down % 2 == 0 ? down : down + 1;
}

double Val(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0.0, scale = 1.0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (point) {
        scale /= 10.0;
        value += (c - '0') * scale;
      } else {
        value = value * 10.0 + (c - '0');
      }
    } else if (c == '.' && !point) {
      // A second point ends the number, as any other character does: "1.5.2" gives 1.5 and "12abc"
      // gives 12.
      point = true;
    } else {
      break;
    }
  }
  return negative ? -value : value;
}

std::string LengthMessage(int length, int max) {
  return NumberText(length) + " characters entered." + CR + "max = " + NumberText(max);
}

void CheckLength(const std::string& text, int max) {
  // Comes before the tests, so the idle count restarts even while a record is being filled in.
  ResetIdle();
  if (FillingFlag()) return;
  // A text of exactly max characters passes. A longer one is reported but not cut.
  if (static_cast<long>(text.size()) <= max) return;
  forms::Runtime::Get().Beep();
  ShowMessage(LengthMessage(static_cast<int>(text.size()), max), 0, "");
}

void Pause(double seconds) {
  // Written as a negation so that a NaN also returns here; seconds <= 0 would let it through to
  // the conversion.
  if (!(seconds > 0)) return;
  const auto duration = std::chrono::duration_cast<platform::Nanos>(std::chrono::duration<double>(seconds));
  platform::GetClock().Sleep(duration);
}

int FileExists(const std::string& pattern) { return platform::FileExists(pattern); }

int& IdleCount() {
  static int idle = 0;
  return idle;
}

void ResetIdle() { IdleCount() = 0; }

int SchemeBack() { return scheme_back; }
int SchemeText() { return scheme_text; }
int LabelColour() { return forms::Runtime::Get().Setting(forms::kButtonFore); }

void SetScheme(int back, int text) {
  // Keeps the low four bits, so the colour stays within 0 to 15: 18 becomes 2.
  scheme_back = back & 15;
  scheme_text = text & 15;
}

void ApplyScheme(forms::Form& form) {
  form.SetBackColor(SchemeBack());
  form.SetForeColor(SchemeText());
  for (const auto& control : form.Controls()) {
    control->SetBackColor(SchemeBack());
    control->SetForeColor(control->GetKind() == forms::Kind::Label ? LabelColour() : SchemeText());
  }
}

}  // namespace app
