// Number pictures and the plain number form, built on the exact decimal expansion of the float:
// a single-precision value is m * 2^e with integer m, so its decimal expansion is finite and is
// computed exactly with a small base-10^9 integer. Every rounding below then works on those
// exact digits, so no value is ever rounded twice.
#include "console/numbers.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"

namespace console {
namespace {

// ---------------------------------------------------------------------------------------------
// Exact decimal values

// A non-negative decimal number 0.d1d2d3... * 10^pointPos. `digits` has no leading and no
// trailing zeros; an empty `digits` is zero. `pointPos` is the number of digits before the point
// (negative when zeros follow the point before the first digit).
struct Decimal {
  std::string digits;
  int pointPos = 0;

  bool isZero() const { return digits.empty(); }
};

// An unsigned integer in base 10^9, least significant limb first.
class LimbInteger {
 public:
  explicit LimbInteger(std::uint32_t value) {
    while (value != 0) {
      limbs_.push_back(value % kBase);
      value /= kBase;
    }
  }

  void multiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }

  // Multiplies by base^count in steps that keep every partial product inside 64 bits.
  void multiplyByPower(std::uint32_t base, std::uint32_t stepFactor, int stepCount, int count) {
    for (; count >= stepCount; count -= stepCount) multiplyBy(stepFactor);
    std::uint32_t rest = 1;
    for (; count > 0; --count) rest *= base;
    multiplyBy(rest);
  }

  std::string decimalDigits() const {
    if (limbs_.empty()) return {};
    std::string text = std::to_string(limbs_.back());
    for (auto limb = limbs_.rbegin() + 1; limb != limbs_.rend(); ++limb) {
      const std::string part = std::to_string(*limb);
      text.append(kLimbDigits - part.size(), '0');
      text += part;
    }
    return text;
  }

 private:
  static constexpr std::uint32_t kBase = 1'000'000'000;
  static constexpr std::size_t kLimbDigits = 9;
  std::vector<std::uint32_t> limbs_;
};

void stripTrailingZeros(Decimal& value) {
  const std::size_t last = value.digits.find_last_not_of('0');
  value.digits.erase(last == std::string::npos ? 0 : last + 1);
}

// The exact decimal value of a finite, non-negative float.
Decimal exactDecimal(float magnitude) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude) & 0x7FFF'FFFFu;
  const std::uint32_t biasedExponent = bits >> 23;
  const std::uint32_t fraction = bits & 0x7F'FFFFu;
  // magnitude = mantissa * 2^exponent exactly.
  const std::uint32_t mantissa = biasedExponent == 0 ? fraction : fraction | 0x80'0000u;
  const int exponent = biasedExponent == 0 ? -149 : static_cast<int>(biasedExponent) - 150;

  LimbInteger scaled(mantissa);
  Decimal value;
  if (exponent >= 0) {
    scaled.multiplyByPower(2, 1u << 30, 30, exponent);
    value.digits = scaled.decimalDigits();
    value.pointPos = static_cast<int>(value.digits.size());
  } else {
    // m * 2^-k = m * 5^k / 10^k.
    scaled.multiplyByPower(5, 1'220'703'125u, 13, -exponent);
    value.digits = scaled.decimalDigits();
    value.pointPos = static_cast<int>(value.digits.size()) + exponent;
  }
  stripTrailingZeros(value);
  return value;
}

// The value rounded to its first `keep` digits (counted from the first digit of `digits`),
// halves away from zero. `keep` may be zero or negative: the rounding position then lies before
// the first digit.
Decimal roundedToDigits(Decimal value, int keep) {
  if (value.isZero() || keep >= static_cast<int>(value.digits.size())) return value;
  if (keep < 0) return Decimal{};  // the first dropped digit is a leading zero
  const bool roundUp = value.digits[static_cast<std::size_t>(keep)] >= '5';
  value.digits.erase(static_cast<std::size_t>(keep));
  if (roundUp) {
    std::size_t position = value.digits.size();
    while (position > 0 && value.digits[position - 1] == '9') --position;
    if (position == 0) {
      value.digits = "1";
      ++value.pointPos;
    } else {
      ++value.digits[position - 1];
      value.digits.erase(position);
    }
  }
  stripTrailingZeros(value);
  if (value.isZero()) value.pointPos = 0;
  return value;
}

Decimal roundedToDecimals(const Decimal& value, int decimals) {
  return roundedToDigits(value, value.pointPos + decimals);
}

// The digit at `position` (0 = the first digit of `digits`), zero outside the stored digits.
char digitAt(const Decimal& value, int position) {
  if (position < 0 || position >= static_cast<int>(value.digits.size())) return '0';
  return value.digits[static_cast<std::size_t>(position)];
}

// The digits before the point, empty for a value below 1.
std::string wholeDigits(const Decimal& value) {
  std::string text;
  for (int position = 0; position < value.pointPos; ++position) text += digitAt(value, position);
  return text;
}

// The first `count` digits after the point.
std::string fractionDigits(const Decimal& value, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += digitAt(value, value.pointPos + i);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Number pictures

constexpr int kMostFieldPositions = 24;
constexpr int kMostOverflowPositions = 4;

struct Picture {
  std::string_view before;  // literal characters before the field
  int integerPositions = 0;
  bool hasPoint = false;
  int decimals = 0;
  std::string_view after;  // literal characters after the field
};

[[noreturn]] void illegalPicture() {
  throw ProgramError{ErrorNumber::IllegalFunctionCall, "formatPicture"};
}

// The field starts at the first "#", or at a point directly followed by "#" (a field without
// integer positions). Any later "#" is a literal character.
std::size_t fieldStart(std::string_view picture) {
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] == '#') return i;
    if (picture[i] == '.' && i + 1 < picture.size() && picture[i + 1] == '#') return i;
  }
  return std::string_view::npos;
}

int countHashes(std::string_view picture, std::size_t& position) {
  int count = 0;
  while (position < picture.size() && picture[position] == '#') {
    ++count;
    ++position;
  }
  return count;
}

Picture parsePicture(std::string_view picture) {
  const std::size_t start = fieldStart(picture);
  if (start == std::string_view::npos) illegalPicture();
  Picture parsed;
  parsed.before = picture.substr(0, start);
  std::size_t position = start;
  parsed.integerPositions = countHashes(picture, position);
  if (position < picture.size() && picture[position] == '.') {
    parsed.hasPoint = true;
    ++position;
    parsed.decimals = countHashes(picture, position);
  }
  parsed.after = picture.substr(position);
  const int width = parsed.integerPositions + (parsed.hasPoint ? 1 : 0) + parsed.decimals;
  if (width > kMostFieldPositions) illegalPicture();
  return parsed;
}

std::string pointAndDecimals(const Picture& picture, const Decimal& shown) {
  if (!picture.hasPoint) return {};
  return "." + fractionDigits(shown, picture.decimals);
}

// The value fits: blanks, sign, digits, exactly the field's width. A value below 1 gets a "0"
// before the point when there is room for it.
std::string fittedField(const Picture& picture, bool negative, const Decimal& shown) {
  const std::string whole = wholeDigits(shown);
  int blanks = picture.integerPositions - static_cast<int>(whole.size()) - (negative ? 1 : 0);
  const bool zeroBeforePoint = whole.empty() && blanks >= 1;
  if (zeroBeforePoint) --blanks;
  std::string text(static_cast<std::size_t>(blanks), ' ');
  if (negative) text += '-';
  text += zeroBeforePoint ? "0" : whole;
  return text + pointAndDecimals(picture, shown);
}

// One to four positions too many: "%" and the whole value, wider than the field.
std::string overflowField(const Picture& picture, bool negative, const Decimal& shown) {
  return std::string("%") + (negative ? "-" : "") + wholeDigits(shown) +
         pointAndDecimals(picture, shown);
}

std::string exponentDigits(int exponent) {
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return (exponent < 0 ? "E-" : "E+") + digits;
}

// Far too large: "%", a sign position, a mantissa of F - 1 integer digits and D decimals,
// rounded at its last decimal, and the exponent. A field too narrow for any integer digit keeps
// none (or one, when it has no decimals either).
std::string exponentField(const Picture& picture, bool negative, const Decimal& exact) {
  int integerDigits = picture.integerPositions > 1 ? picture.integerPositions - 1 : 0;
  if (integerDigits + picture.decimals == 0) integerDigits = 1;
  const int significant = integerDigits + picture.decimals;
  const Decimal mantissa = roundedToDigits(exact, significant);
  std::string text = std::string("%") + (negative ? "-" : " ");
  for (int i = 0; i < integerDigits; ++i) text += digitAt(mantissa, i);
  if (picture.hasPoint) {
    text += '.';
    for (int i = integerDigits; i < significant; ++i) text += digitAt(mantissa, i);
  }
  return text + exponentDigits(mantissa.pointPos - integerDigits);
}

// Infinities and NaN cannot be written in digits; they take the overflow mark and a word.
std::string nonFiniteField(float value) {
  if (std::isnan(value)) return "%NAN";
  return value < 0 ? "%-INF" : "%INF";
}

std::string numericField(const Picture& picture, float value) {
  if (!std::isfinite(value)) return nonFiniteField(value);
  const bool negative = value < 0;  // a negated zero is written as zero
  const Decimal exact = exactDecimal(std::fabs(value));
  const Decimal shown = roundedToDecimals(exact, picture.decimals);
  const int needed = static_cast<int>(wholeDigits(shown).size()) + (negative ? 1 : 0);
  const int excess = needed - picture.integerPositions;
  if (excess <= 0) return fittedField(picture, negative, shown);
  if (excess <= kMostOverflowPositions) return overflowField(picture, negative, shown);
  return exponentField(picture, negative, exact);
}

// ---------------------------------------------------------------------------------------------
// Plain number form

constexpr int kPlainDigits = 7;

// Ordinary notation of a rounded magnitude: the whole part, a point and the fraction when one
// remains; nothing before the point of a value below 1.
std::string ordinaryNotation(const Decimal& rounded) {
  const int digitCount = static_cast<int>(rounded.digits.size());
  if (rounded.pointPos >= digitCount) {
    return rounded.digits +
           std::string(static_cast<std::size_t>(rounded.pointPos - digitCount), '0');
  }
  if (rounded.pointPos > 0) {
    const auto whole = static_cast<std::size_t>(rounded.pointPos);
    return rounded.digits.substr(0, whole) + "." + rounded.digits.substr(whole);
  }
  return "." + std::string(static_cast<std::size_t>(-rounded.pointPos), '0') + rounded.digits;
}

std::string exponentNotation(const Decimal& rounded) {
  std::string text = rounded.digits.substr(0, 1);
  if (rounded.digits.size() > 1) text += "." + rounded.digits.substr(1);
  return text + exponentDigits(rounded.pointPos - 1);
}

// Written as M * 10^E with M the digits: ordinary notation when -7 <= E <= 7 and at most seven
// digits stand before the point.
bool fitsOrdinaryNotation(const Decimal& rounded) {
  const int lastDigitPower = rounded.pointPos - static_cast<int>(rounded.digits.size());
  return lastDigitPower >= -kPlainDigits && lastDigitPower <= kPlainDigits &&
         rounded.pointPos <= kPlainDigits;
}

std::string plainMagnitude(float magnitude) {
  const Decimal rounded = roundedToDigits(exactDecimal(magnitude), kPlainDigits);
  if (rounded.isZero()) return "0";
  return fitsOrdinaryNotation(rounded) ? ordinaryNotation(rounded) : exponentNotation(rounded);
}

}  // namespace

std::string formatPicture(std::string_view picture, float value) {
  const Picture parsed = parsePicture(picture);
  return std::string(parsed.before) + numericField(parsed, value) + std::string(parsed.after);
}

std::string formatPlain(float value) { return plainText(value) + " "; }

std::string plainText(float value) {
  if (std::isnan(value)) return " NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
  return (value < 0 ? "-" : " ") + plainMagnitude(std::fabs(value));
}

}  // namespace console
