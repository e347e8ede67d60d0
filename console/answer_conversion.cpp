#include "console/answer_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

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

// "&H" hexadecimal or "&O" octal digits, after an optional sign. A "&" with neither letter
// starts no number, so the answer is refused.
NumberAnswer convertBased(std::string_view s, bool negative) {
  int base = 8;
  std::size_t i = 1;
  if (i < s.size() && s[i] == 'H') {
    base = 16;
    ++i;
  } else if (i < s.size() && s[i] == 'O') {
    ++i;
  } else {
    return refused();
  }
  long double value = 0;
  std::size_t digits = 0;
  for (; i < s.size(); ++i, ++digits) {
    const char c = s[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0 || d >= base) break;
    value = value * base + d;
    if (value > 1e300L) value = 1e300L;  // stays beyond the single range
  }
  if (digits == 0) return refused();
  const double v = static_cast<double>(negative ? -value : value);
  return withTypeMark(v, s.substr(i));
}

}  // namespace

NumberAnswer convertNumber(std::string_view answer) {
  // Blanks, tabs and line ends count nowhere; letters count as upper case.
  std::string s;
  for (char c : answer) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i < s.size() && s[i] == '&') return convertBased(std::string_view(s).substr(i), negative);

  std::string digits;  // significant digits, at most 18
  int exponent = 0;    // value = digits × 10^exponent
  bool sawDigit = false;
  bool sawPoint = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.') {
      if (sawPoint) return refused();
      sawPoint = true;
    } else if (c >= '0' && c <= '9') {
      sawDigit = true;
      if (digits.empty() && c == '0') {
        if (sawPoint) --exponent;  // a leading zero after the point only scales
      } else if (static_cast<int>(digits.size()) < kSignificantDigits) {
        digits += c;
        if (sawPoint) --exponent;
      } else if (!sawPoint) {
        ++exponent;  // a digit beyond the 18th before the point scales the value
      }
    } else {
      break;
    }
  }
  if (i < s.size() && (s[i] == 'E' || s[i] == 'D')) {
    if (!sawDigit && !sawPoint) return refused();
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      negativeExponent = s[i] == '-';
      ++i;
    }
    int e = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      e = std::min(e * 10 + (s[i] - '0'), kExponentLimit);
      ++i;
    }
    exponent += negativeExponent ? -e : e;
  }
  const std::string_view rest = std::string_view(s).substr(i);
  double value = 0.0;
  if (!digits.empty()) {
    const std::string text = digits + "e" + std::to_string(exponent);
    value = std::strtod(text.c_str(), nullptr);  // correctly rounded to double
  }
  if (negative) value = -value;
  return withTypeMark(value, rest);
}

}  // namespace console
