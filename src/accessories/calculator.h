#pragma once
// The calculator's rules: a four-function calculator with percent, sign
// change, square root and one memory, driven by the keys and buttons of
// its window, and its number texts.
#include <optional>
#include <string>

namespace accessories {

// The decimal separator of the user's locale (the LC_ALL, LC_NUMERIC or
// LANG of the environment): ',' where the locale writes 1,5, else '.'.
char UserDecimalSeparator();

// The value of a readout: its first separator read as the decimal point,
// then the number at its start (blanks, a sign, digits with a point, an
// exponent); 0 when there is none. Nothing when the number is too large
// to hold.
std::optional<double> ReadoutValue(const std::string& readout, char separator);
// A result as the readout shows it: no leading blank, no zero before the
// point (.5), up to 16 significant digits, very large and small values in
// exponent form (1E+20), the point written as the separator.
std::string ResultText(double value, char separator);
// The same with the sign position kept: a blank before a value that is
// not negative (" 5", "-5").
std::string SignedText(double value, char separator);

inline const std::string kDivideByZero = "Can't divide by zero";
inline const std::string kInvalidOperation = "Invalid Operation";
inline const std::string kOverflow = "Overflow: the number is too large for the calculator.";

class Calculator {
 public:
  enum class LastInput { None, Nums, Ops, ClearedEntry };
  // What the window has to do after an action: show a message (title
  // "Calculator") or beep. Nothing else changes when an action fails,
  // except that a readout too large to hold is dropped (see DropReadout).
  struct Outcome {
    std::string message;
    bool beep = false;
  };
  // What a key does in the key trap.
  enum class KeyUse { Used, Beeped, NotMine };

  explicit Calculator(char separator = '.');

  char Separator() const { return separator_; }
  // The readout's whole text (the window shows what fits, its end).
  const std::string& Readout() const { return readout_; }
  bool MemoryHeld() const { return memory_ != 0; }
  LastInput Last() const { return last_; }
  char PendingOperator() const { return pending_; }  // 0 when none
  int OperandCount() const { return count_; }

  Outcome Digit(int digit);
  Outcome DecimalSeparator();
  // '+', '-', '*', '/' or '='.
  Outcome Operator(char op);
  Outcome Percent();
  Outcome ClearEntry();
  Outcome ClearAll();
  Outcome Negate();
  Outcome SquareRoot();
  Outcome MemoryClear();
  Outcome MemoryRecall();
  Outcome MemoryStore();
  Outcome MemoryAdd();
  Outcome Backspace();
  // The readout for the clipboard, and a clipboard text into the readout
  // (its first line: the readout is one line).
  std::string CopyText() const;
  Outcome Paste(const std::string& text);
  // A typed character (code-page byte) as the key trap reads it. Keys
  // that are not the calculator's (Tab, Esc) are left to the window.
  KeyUse Key(int ascii, Outcome& outcome);

 private:
  std::optional<double> Value() const { return ReadoutValue(readout_, separator_); }
  std::string WithSeparator(std::string text) const;
  // The overflow of a readout that holds a number too large to hold: it is
  // dropped as a result too large is, op becomes the pending operator.
  Outcome DropReadout(char op);

  char separator_;
  double first_ = 0, second_ = 0, memory_ = 0;
  bool decimal_ = false;
  int count_ = 0;
  LastInput last_ = LastInput::None;
  char pending_ = 0;
  std::string readout_ = "0";
};

}  // namespace accessories
