// convertNumber on arbitrary answer lines: it never misbehaves, an accepted value is a finite
// single, the only refusals named are Overflow and TypeMismatch, blanks and letter case
// change nothing, and a plain decimal answer gives the double nearest to it rounded to single.
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/answer_conversion.h"
#include "fuzz/fuzz_check.h"

namespace {

using console::ErrorNumber;

bool same(const console::NumberAnswer& a, const console::NumberAnswer& b) {
  if (a.accepted != b.accepted || a.refusal != b.refusal) return false;
  return !a.accepted || std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

// The answer without the characters that count nowhere, in upper case.
std::string squeezed(std::string_view answer) {
  std::string s;
  for (char c : answer) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return s;
}

// A plain decimal: sign, at most 15 digits with one point (at least one digit), an exponent
// of at most three digits. Such a text is read exactly by strtod.
bool isPlainDecimal(const std::string& s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || digits > 15) return false;
  if (i < s.size() && s[i] == 'E') {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    int exponentDigits = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) ++exponentDigits;
    if (exponentDigits > 3) return false;
  }
  return i == s.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  const console::NumberAnswer number = console::convertNumber(answer);

  if (number.accepted) {
    FUZZ_CHECK(std::isfinite(number.value), "accepted a value that is not finite: %g",
               number.value);
    FUZZ_CHECK(number.refusal == ErrorNumber::None, "accepted with a refusal: %d",
               static_cast<int>(number.refusal));
  } else {
    FUZZ_CHECK(number.refusal == ErrorNumber::None || number.refusal == ErrorNumber::Overflow ||
                   number.refusal == ErrorNumber::TypeMismatch,
               "unknown refusal: %d", static_cast<int>(number.refusal));
  }

  const std::string s = squeezed(answer);
  FUZZ_CHECK(same(number, console::convertNumber(s)), "blanks or letter case changed the result");

  if (s.find(',') != std::string::npos || s.find('$') != std::string::npos) {
    FUZZ_CHECK(!number.accepted, "accepted an answer with a comma or a dollar sign");
  }

  if (isPlainDecimal(s)) {
    const double exact = std::strtod(s.c_str(), nullptr);
    // Halfway between the largest single and 2^128 and beyond, the single would be infinite.
    if (std::fabs(exact) >= 0x1.ffffffp+127) {
      FUZZ_CHECK(!number.accepted && number.refusal == ErrorNumber::Overflow, "no Overflow for %s",
                 s.c_str());
    } else {
      const auto expected = static_cast<float>(exact);
      FUZZ_CHECK(number.accepted && number.value == expected,
                 "%s gave %.9g (accepted %d), expected %.9g", s.c_str(), number.value,
                 number.accepted, expected);
    }
  }
  return 0;
}
