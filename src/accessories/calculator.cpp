/*
 * Keeps the calculator's state and reads and writes its number texts. The readout text is itself
 * the current operand: an action turns it into a number through ReadoutValue and puts its result
 * back through ResultText or SignedText. What was done last decides whether a digit extends the
 * readout or starts a new one, and whether Operator counts the readout as a fresh operand.
 * Operators work strictly left to right, each one carrying out the operator waiting before it.
 * Problems come back as an Outcome for the window to show.
 */
#include "accessories/calculator.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "forms/keys.h"
#include "platform/numeric.h"

namespace accessories {

namespace {

// The "C" locale for reading numbers, whatever the program's own is.
locale_t CLocale() {
  // Made on first use and kept for the life of the program.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char UserDecimalSeparator() {
  // The empty name takes LC_ALL, LC_NUMERIC and LANG of the environment,
  // in that order, as setlocale does.
  const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  // An environment that names an unknown locale gives no locale object; the point is used then.
  if (!user) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, user);
  const char separator = radix && std::strcmp(radix, ",") == 0 ? ',' : '.';
  freelocale(user);
  return separator;
}

// Text after the number is ignored: "12abc" is 12, while "", "-" and "abc" are 0. With ',' as
// separator "1,5" is 1.5, and "1.5" is read the same way because a point is accepted as it stands.
std::optional<double> ReadoutValue(const std::string& readout, char separator) {
  std::string text = readout;
  const std::size_t sep = text.find(separator);
  if (sep != std::string::npos) text[sep] = '.';
  // The number at the start, in the form strtod reads in the "C" locale.
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < n && (text[i] == '-' || text[i] == '+')) number += text[i++];
  std::size_t digits = 0;
  while (i < n && Digit(text[i])) number += text[i++], ++digits;
  if (i < n && text[i] == '.') {
    number += text[i++];
    while (i < n && Digit(text[i])) number += text[i++], ++digits;
  }
  if (digits == 0) return 0.0;
  // An exponent counts only when digits follow it, so "5E+" is 5. D is taken like E and handed to
  // strtod as "e".
  if (i + 1 < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < n && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
    if (j < n && Digit(text[j])) {
      while (j < n && Digit(text[j])) exponent += text[j++];
      number += exponent;
    }
  }
  const double value = strtod_l(number.c_str(), nullptr, CLocale());
  // strtod gives infinity for a number beyond a double, such as 1E400; callers get nothing and
  // drop the readout.
  if (std::isinf(value)) return std::nullopt;
  return value + 0.0;  // no negative zero
}

// Sixteen digits hide the rounding of binary fractions: 0.1 + 0.2 shows as .3. The zero before the
// point goes, also after a minus, so -0.5 is "-.5".
std::string ResultText(double value, char separator) {
  if (value == 0) value = 0;  // -0 shows as 0
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.16G", value);
  std::string text = buffer;
  if (text.compare(0, 2, "0.") == 0)
    text.erase(0, 1);
  else if (text.compare(0, 3, "-0.") == 0)
    text.erase(1, 1);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text[point] = separator;
  return text;
}

std::string SignedText(double value, char separator) {
  const std::string text = ResultText(value, separator);
  return text[0] == '-' ? text : " " + text;
}

Calculator::Calculator(char separator) : separator_(separator == ',' ? ',' : '.') {}

std::string Calculator::WithSeparator(std::string text) const {
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text[point] = separator_;
  return text;
}

// A digit after an operator, a clear or at the start replaces the readout; otherwise it is added
// at the end. So the first 0 does not stay in front of a 5.
Calculator::Outcome Calculator::Digit(int digit) {
  if (last_ != LastInput::Nums) {
    readout_.clear();
    decimal_ = false;
  }
  readout_ += static_cast<char>('0' + digit % 10);
  last_ = LastInput::Nums;
  return {};
}

// decimal_ makes a second separator in the same entry do nothing: 1 . 5 . 2 gives 1.52. A new
// entry begins with "0" before the separator.
Calculator::Outcome Calculator::DecimalSeparator() {
  if (last_ != LastInput::Nums)
    readout_ = std::string("0") + separator_;
  else if (!decimal_)
    readout_ += separator_;
  decimal_ = true;
  last_ = LastInput::Nums;
  return {};
}

// For 2 + 3 * the "+" finds one operand and stores 2; the "*" finds two, shows 5 and waits with 5
// as first operand. An operator pressed right after another only replaces it, since no new number
// was entered.
Calculator::Outcome Calculator::Operator(char op) {
  Outcome outcome;
  const int count = count_ + (last_ == LastInput::Nums ? 1 : 0);
  if (count == 1) {
    const std::optional<double> value = Value();
    // Returns before first_ is touched, so the operand held survives.
    if (!value) return DropReadout(op);
    first_ = *value;
  } else if (count >= 2) {
    const std::optional<double> value = Value();
    if (!value) return DropReadout(op);
    second_ = *value;
    double result = first_;
    switch (pending_) {
      case '+':
        result = first_ + second_;
        break;
      case '-':
        result = first_ - second_;
        break;
      case '*':
        result = first_ * second_;
        break;
      case '/':
        if (second_ != 0)
          result = first_ / second_;
        else
          outcome.message = kDivideByZero;
        break;
      // A number typed after "=" starts a new sum, so it replaces the old result.
      case '=':
        result = second_;
        break;
      case '%':
        result = first_ * second_ / 100;
        break;
      default:
        break;
    }
    // A result too large to hold is refused as division by zero is: the
    // first operand stays.
    if (!std::isfinite(result)) {
      outcome.message = kOverflow;
      result = first_;
    }
    // Adding 0.0 turns a negative zero into plain zero.
    first_ = result + 0.0;
    readout_ = ResultText(first_, separator_);
  }
  // Two operands have become one result, which is the first operand of the next operation.
  count_ = count >= 2 ? 1 : count;
  last_ = LastInput::Ops;
  pending_ = op;
  return outcome;
}

Calculator::Outcome Calculator::DropReadout(char op) {
  // As after a result too large to hold: the operand held shows (0 when
  // none is), the operator waits, and the next digit starts a new number.
  readout_ = count_ > 0 ? ResultText(first_, separator_) : "0";
  decimal_ = false;
  last_ = LastInput::Ops;
  pending_ = op;
  return {kOverflow, false};
}

// Only completes a waiting multiplication: 200 * 5 % runs Operator with '%' pending and gives 200
// * 5 / 100 = 10. In any other case it clears the entry.
Calculator::Outcome Calculator::Percent() {
  if (pending_ != '*') return ClearEntry();
  pending_ = '%';
  return Operator('=');
}

// The operand held and the waiting operator stay, so in 8 + 3 the 3 can be typed again.
Calculator::Outcome Calculator::ClearEntry() {
  readout_ = "0";
  decimal_ = false;
  last_ = LastInput::ClearedEntry;
  return {};
}

// The memory is left as it is.
Calculator::Outcome Calculator::ClearAll() {
  readout_ = "0";
  decimal_ = false;
  count_ = 0;
  last_ = LastInput::None;
  pending_ = 0;
  first_ = second_ = 0;
  return {};
}

// last_ is unchanged, so an entry can go on: 5, Neg, 3 reads "-53". After a result the next digit
// still starts a new number.
Calculator::Outcome Calculator::Negate() {
  const std::optional<double> value = Value();
  if (!value) return DropReadout(pending_);
  readout_ = SignedText(-*value, separator_);
  return {};
}

Calculator::Outcome Calculator::SquareRoot() {
  const std::optional<double> value = Value();
  if (!value) return DropReadout(pending_);
  if (*value < 0) return {kInvalidOperation, false};
  readout_ = SignedText(platform::SquareRoot(*value), separator_);
  // Makes the root count as an entered operand: 9 + 16 SQR = adds 4 and gives 13.
  last_ = LastInput::Nums;
  return {};
}

Calculator::Outcome Calculator::MemoryClear() {
  memory_ = 0;
  return {};
}

Calculator::Outcome Calculator::MemoryRecall() {
  // Zero means an empty memory, so recall beeps and leaves the readout alone.
  if (memory_ == 0) return {"", true};
  readout_ = ResultText(memory_, separator_);
  last_ = LastInput::Nums;
  return {};
}

Calculator::Outcome Calculator::MemoryStore() {
  const std::optional<double> value = Value();
  if (!value) return DropReadout(pending_);
  memory_ = *value;
  return {};
}

Calculator::Outcome Calculator::MemoryAdd() {
  const std::optional<double> value = Value();
  if (!value) return DropReadout(pending_);
  // Tested before storing, so a sum that is too large leaves the memory unchanged.
  if (!std::isfinite(memory_ + *value)) return {kOverflow, false};
  memory_ = memory_ + *value + 0.0;
  return {};
}

// Removing the last character leaves an empty readout, which counts as 0; one more Backspace puts
// "0" there.
Calculator::Outcome Calculator::Backspace() {
  if (readout_.empty())
    readout_ = "0";
  else
    readout_.pop_back();
  return {};
}

std::string Calculator::CopyText() const { return WithSeparator(readout_); }

// The text is not checked here: "12 apples" shows in full and counts as 12 once an action reads
// it.
Calculator::Outcome Calculator::Paste(const std::string& text) {
  // The readout is one line: the text up to its first line end.
  const std::string line = text.substr(0, text.find_first_of("\r\n"));
  readout_ = line.empty() ? "0" : WithSeparator(line);
  last_ = LastInput::Nums;
  return {};
}

Calculator::KeyUse Calculator::Key(int ascii, Outcome& outcome) {
  // Clears what the caller's outcome held, so an old message or beep is not repeated.
  outcome = {};
  if (ascii >= '0' && ascii <= '9') {
    outcome = Digit(ascii - '0');
    return KeyUse::Used;
  }
  switch (ascii) {
    case forms::kKeyBack:
      outcome = Backspace();
      return KeyUse::Used;
    case forms::kKeyReturn:
    case '=':
      outcome = Operator('=');
      return KeyUse::Used;
    case '+':
    case '-':
    case '*':
    case '/':
      outcome = Operator(static_cast<char>(ascii));
      return KeyUse::Used;
    case '%':
      outcome = Percent();
      return KeyUse::Used;
    case '.':
    // Point and comma both enter the calculator's own separator.
    case ',':
      outcome = DecimalSeparator();
      return KeyUse::Used;
    case forms::kKeyTab:
    case forms::kKeyEscape:
      return KeyUse::NotMine;  // Tab moves on, Esc is Clr (the cancel button)
    default:
      outcome.beep = true;
      return KeyUse::Beeped;
  }
}

}  // namespace accessories
