#include "console/answer_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// --- text conversion ---

std::optional<std::string> convertText(std::string_view answer) {
  std::size_t i = 0;
  while (i < answer.size() && (answer[i] == ' ' || answer[i] == '\t' || answer[i] == '\n')) ++i;
  if (i < answer.size() && answer[i] == '"') {
    const std::size_t close = answer.find('"', i + 1);
    if (close == std::string_view::npos) return std::string(answer.substr(i + 1));
    for (std::size_t k = close + 1; k < answer.size(); ++k) {
      if (answer[k] != ' ') return std::nullopt;
    }
    return std::string(answer.substr(i + 1, close - i - 1));
  }
  const std::size_t comma = answer.find(',', i);
  if (comma != std::string_view::npos) return std::nullopt;
  std::string_view text = answer.substr(i);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// --- number conversion ---

namespace {

constexpr int kSignificantDigits = 18;
constexpr int kExponentLimit = 100000;  // far beyond the double range; keeps the sum bounded

NumberAnswer refused(ErrorNumber refusal = ErrorNumber::None) {
  return NumberAnswer{false, 0.0F, refusal};
}

// The type mark that may follow a number: "%" and "&" demand that the number typed (before it
// is rounded to single precision) is whole and in their range.
NumberAnswer withTypeMark(double value, std::string_view rest) {
  // From halfway between the largest single and 2^128 on, rounding to a single would overflow.
  constexpr double kSingleOverflow = 0x1.ffffffp+127;
  if (std::isinf(value) || std::fabs(value) >= kSingleOverflow)
    return refused(ErrorNumber::Overflow);
  const auto single = static_cast<float>(value);
  if (rest.empty()) return NumberAnswer{true, single, {}};
  if (rest.size() > 1) return refused();
  const char mark = rest[0];
  if (mark == '!' || mark == '#') return NumberAnswer{true, single, {}};
  if (mark == '%' || mark == '&') {
    const double low = mark == '%' ? -32768.0 : -2147483648.0;
    const double high = mark == '%' ? 32767.0 : 2147483647.0;
    if (value != std::floor(value) || value < low || value > high)
      return refused(ErrorNumber::TypeMismatch);
    return NumberAnswer{true, single, {}};
  }
  return refused();
}

// Takes a "+" or "-" off the front of `s`; true for "-".
bool takeSign(std::string_view& s) {
  if (s.empty() || (s[0] != '+' && s[0] != '-')) return false;
  const bool negative = s[0] == '-';
  s.remove_prefix(1);
  return negative;
}

// The base that "&H" (16) or "&O" (8) at the front of `s` names, taken off it; 0 for a "&" with
// neither letter.
int takeBase(std::string_view& s) {
  if (s.size() < 2 || (s[1] != 'H' && s[1] != 'O')) return 0;
  const int base = s[1] == 'H' ? 16 : 8;
  s.remove_prefix(2);
  return base;
}

// The value of an upper-case digit in `base` (8 or 16), or -1 for a character that is none.
int digitValue(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// "&H" hexadecimal or "&O" octal digits, after an optional sign. A "&" with neither letter
// starts no number, so the answer is refused.
NumberAnswer convertBased(std::string_view s, bool negative) {
  const int base = takeBase(s);
  if (base == 0) return refused();
  long double value = 0;
  std::size_t digits = 0;
  for (; digits < s.size(); ++digits) {
    const int d = digitValue(s[digits], base);
    if (d < 0) break;
    value = value * base + d;
    if (value > 1e300L) value = 1e300L;  // stays beyond the single range
  }
  if (digits == 0) return refused();
  return withTypeMark(static_cast<double>(negative ? -value : value), s.substr(digits));
}

// The digits of a decimal number and where its point puts them: value = digits × 10^exponent.
struct Decimal {
  std::string digits;  // significant digits, at most 18
  int exponent = 0;
  bool sawDigit = false;
  bool sawPoint = false;

  void addDigit(char c) {
    sawDigit = true;
    if (digits.empty() && c == '0') {
      if (sawPoint) --exponent;  // a leading zero after the point only scales
    } else if (static_cast<int>(digits.size()) < kSignificantDigits) {
      digits += c;
      if (sawPoint) --exponent;
    } else if (!sawPoint) {
      ++exponent;  // a digit beyond the 18th before the point scales the value
    }
  }

  // The value correctly rounded to double; 0 without significant digits.
  double value() const {
    if (digits.empty()) return 0.0;
    const std::string text = digits + "e" + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
  }
};

// Takes the digits and the point of a decimal number off the front of `s`; nothing when a second
// point refuses the answer.
std::optional<Decimal> takeDecimal(std::string_view& s) {
  Decimal decimal;
  for (; !s.empty(); s.remove_prefix(1)) {
    const char c = s[0];
    if (c == '.') {
      if (decimal.sawPoint) return std::nullopt;
      decimal.sawPoint = true;
    } else if (c >= '0' && c <= '9') {
      decimal.addDigit(c);
    } else {
      break;
    }
  }
  return decimal;
}

// Takes the sign and the digits of an exponent (after its "E" or "D") off the front of `s`; an
// exponent without digits is 0.
int takeExponent(std::string_view& s) {
  const bool negative = takeSign(s);
  int e = 0;
  while (!s.empty() && s[0] >= '0' && s[0] <= '9') {
    e = std::min(e * 10 + (s[0] - '0'), kExponentLimit);
    s.remove_prefix(1);
  }
  return negative ? -e : e;
}

// The answer without its blanks, tabs and line ends, which count nowhere, and with its letters in
// upper case.
std::string squeezedUpperCase(std::string_view answer) {
  std::string s;
  for (char c : answer) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return s;
}

}  // namespace

NumberAnswer convertNumber(std::string_view answer) {
  const std::string squeezed = squeezedUpperCase(answer);
  std::string_view s = squeezed;
  const bool negative = takeSign(s);
  if (!s.empty() && s[0] == '&') return convertBased(s, negative);
  std::optional<Decimal> decimal = takeDecimal(s);
  if (!decimal) return refused();
  if (!s.empty() && (s[0] == 'E' || s[0] == 'D')) {
    if (!decimal->sawDigit && !decimal->sawPoint) return refused();
    s.remove_prefix(1);
    decimal->exponent += takeExponent(s);
  }
  const double value = decimal->value();
  return withTypeMark(negative ? -value : value, s);
}

}  // namespace console
