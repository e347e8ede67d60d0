// Number pictures and the plain number form: a table of worked cases with hand-written texts,
// the invalid pictures, and a differential test against a slow reference that expands each float
// digit by digit and rounds on the digit string.
#include "console/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "tests/support/error_printing.h"

namespace {

using console::formatPicture;
using console::formatPlain;
using console::plainText;

// ---------------------------------------------------------------------------------------------
// Worked cases

struct PictureCase {
  std::string_view picture;
  // The literal is rounded to the nearest float, and the expected text follows that stored value,
  // not the decimal written in the table.
  float value;
  std::string_view expected;
};

// A field is as wide as its positions and point together, and the text around it is copied:
// "$#####.##" turns 1234.5 into "$" and eight characters. A value that needs more positions gets a
// "%" and runs wider. Up to four positions too many it is still written out, as with 999999936;
// from five on, as with 1.0e9, it takes the exponent form. A minus sign counts as a position.
const PictureCase kPictureCases[] = {
    // The money picture of the deal worksheet.
    {"$#####.##", 1234.5f, "$ 1234.50"},
    {"$#####.##", 0.0f, "$    0.00"},
    {"$#####.##", -0.0f, "$    0.00"},
    {"$#####.##", -9999.99f, "$-9999.99"},
    {"$#####.##", 99999.995f, "$99999.99"},  // stored as 99999.9921875
    {"$#####.##", 99999.99f, "$99999.99"},
    {"$#####.##", 123456.78f, "$%123456.78"},
    {"$#####.##", -12345.6f, "$%-12345.60"},
    {"$#####.##", 0.125f, "$    0.13"},  // an exact half rounds away from zero
    {"$#####.##", 0.005f, "$    0.00"},  // stored just below 0.005
    {"$#####.##", -0.004f, "$   -0.00"},
    {"$#####.##", 100000.0f, "$%100000.00"},
    {"$#####.##", 9999999999.0f, "$% 1000.00E+07"},
    {"$#####.##", -3000000000.0f, "$%-3000.00E+06"},
    {"$#####.##", 1234.565f, "$ 1234.56"},       // stored as 1234.56494140625
    {"$#####.##", 2.675f, "$    2.67"},          // stored as 2.6749999523...
    {"$#####.##", 1234567.89f, "$%1234567.88"},  // stored as 1234567.875
    {"$#####.##", 0.5f, "$    0.50"},
    {"$#####.##", -0.5f, "$   -0.50"},
    {"$#####.##", 12.345f, "$   12.35"},            // stored as 12.3450002670...
    {"$#####.##", 999999936.0f, "$%999999936.00"},  // four positions too many
    {"$#####.##", 1.0e9f, "$% 1000.00E+06"},        // five: exponent form
    {"$#####.##", -99999992.0f, "$%-99999992.00"},
    {"$#####.##", -1.0e8f, "$%-1000.00E+05"},
    {"$#####.##", 99999948800.0f, "$% 9999.99E+07"},
    {"$#####.##", 99999956992.0f, "$% 1000.00E+08"},  // mantissa rounds up to 10000.00
    {"$#####.##", std::numeric_limits<float>::max(), "$% 3402.82E+35"},
    {"$#####.##", std::numeric_limits<float>::denorm_min(), "$    0.00"},
    {"$#####.##", -std::numeric_limits<float>::denorm_min(), "$   -0.00"},
    // The same field without the dollar sign.
    {"#####.##", 1.5e12f, "% 1500.00E+09"},  // stored as 1500000026624
    {"#####.##", -0.001f, "   -0.00"},
    {"#####.##", 0.0f, "    0.00"},
    {"#####.##", -0.0f, "    0.00"},
    {"#####.##", 0.5f, "    0.50"},
    {"#####.##", -0.5f, "   -0.50"},
    // The loan calculator's and the depreciation program's pictures.
    {"$######.##", 123456.78f, "$123456.78"},
    {"$######.##", -123456.78f, "$%-123456.78"},
    {"$#######.##", 1234567.89f, "$1234567.88"},
    {"$########.##", 12345678.9f, "$12345679.00"},
    {"######.##", -0.01f, "    -0.01"},
    {"#######.##", 2.675f, "      2.67"},
    {"########.##", 99999999.995f, "%100000000.00"},
    // Other fields: literal text around the field, D = 0, no point, narrow fields.
    {"Total: $###.## due", 12.345f, "Total: $ 12.35 due"},
    {"Rate #.##%", 0.075f, "Rate 0.08%"},
    {"$##.##", 99.995f, "$%100.00"},
    {"###", 2.5f, "  3"},
    {"###", 0.4f, "  0"},
    {"###", -0.4f, " -0"},
    {"###.", 0.4f, "  0."},
    {"###.", 12.5f, " 13."},
    {"#.#", -0.25f, "-.3"},
    {".##", 0.5f, ".50"},
    {".##", 1.5f, "%1.50"},
    {".##", -0.5f, "%-.50"},
    {"##.####", 1.00005f, " 1.0000"},  // stored as 1.0000499486...
    {"##.#", 9940000.0f, "% 9.9E+06"},
    {"##.#", 9960000.0f, "% 1.0E+07"},
    {"#.##", 1.0e6f, "% .10E+07"},
    {"#", 1.0e6f, "% 1E+06"},
    {"#####", 1.5e12f, "% 1500E+09"},
    {"########################", 1.0f, "                       1"},
    {"###########.############", 0.1f, "          0.100000001490"},
};

TEST(FormatPicture, WorkedCases) {
  for (const PictureCase& c : kPictureCases) {
    EXPECT_EQ(formatPicture(c.picture, c.value), c.expected)
        << "picture \"" << c.picture << "\", value " << c.value;
  }
}

// A picture needs at least one "#", and its field may hold 24 characters with the point counted:
// eleven positions, a point and twelve more pass in the table above, one more fails here.
TEST(FormatPicture, InvalidPicturesAreIllegalFunctionCalls) {
  const std::string_view pictures[] = {
      "",
      "Total",
      "$",
      ".",
      "$.",
      "..",
      "#########################",  // 25 integer positions
      "############.############",  // 12 + 1 + 12
      ".########################",  // 1 + 24
  };
  for (std::string_view picture : pictures) {
    // Caught by hand instead of with EXPECT_THROW, because the error's number and place are
    // checked as well.
    try {
      formatPicture(picture, 1.0f);
      ADD_FAILURE() << "no error for picture \"" << picture << "\"";
    } catch (const console::ProgramError& error) {
      EXPECT_EQ(error.number, console::ErrorNumber::IllegalFunctionCall) << picture;
      EXPECT_EQ(error.place, "formatPicture") << picture;
    }
  }
}

// The picture is checked before the value, so a NaN cannot get round the check by way of its fixed
// word.
TEST(FormatPicture, InvalidPictureFailsEvenForNonFiniteValues) {
  EXPECT_THROW(formatPicture("", std::numeric_limits<float>::quiet_NaN()), console::ProgramError);
}

// The word replaces the whole field without padding, and the text around the field stays. Infinity
// shows a sign when negative, NaN shows none.
TEST(FormatPicture, NonFiniteValuesTakeTheOverflowMark) {
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(formatPicture("$#####.##", infinity), "$%INF");
  EXPECT_EQ(formatPicture("$#####.##", -infinity), "$%-INF");
  EXPECT_EQ(formatPicture("$#####.##", std::numeric_limits<float>::quiet_NaN()), "$%NAN");
  EXPECT_EQ(formatPicture("Total ##.## now", infinity), "Total %INF now");
}

struct PlainCase {
  float value;
  std::string_view expected;
};

// The texts hold a sign or a blank, up to seven significant digits and a trailing blank. The fixed
// form lasts while no more than seven digits stand before the point and the last one is no further
// right than 10^-7: 0.0000001 stays ".0000001", but 0.00000005 becomes "5E-08" and 10000000
// becomes "1E+07".
const PlainCase kPlainCases[] = {
    {13.0f, " 13 "},
    {360.0f, " 360 "},
    {-2.5f, "-2.5 "},
    {1234.5f, " 1234.5 "},
    {2.50f, " 2.5 "},
    {100.0f, " 100 "},
    {0.25f, " .25 "},
    {0.5f, " .5 "},
    {0.0f, " 0 "},
    {-0.0f, " 0 "},
    {12345678.0f, " 1.234568E+07 "},
    {10000000.0f, " 1E+07 "},
    {0.00000005f, " 5E-08 "},
    {0.0000001f, " .0000001 "},
    {1234567.89f, " 1234568 "},  // stored as 1234567.875
    {1000000.0f, " 1000000 "},
    {9999999.0f, " 9999999 "},
    {0.1f, " .1 "},
    {0.01f, " .01 "},  // stored as 0.0099999997...
    {0.0123f, " .0123 "},
    {1.0f / 3.0f, " .3333333 "},
    {0.03333333f, " 3.333333E-02 "},  // the last digit would stand at 10^-8
    {123.456f, " 123.456 "},
    {-0.000123f, "-.000123 "},
    {1.0000005f, " 1 "},         // stored as 1.00000047683...
    {1.0000006f, " 1.000001 "},  // stored as 1.00000059604...
    {16777217.0f, " 1.677722E+07 "},
    {std::numeric_limits<float>::max(), " 3.402823E+38 "},
    {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
    {-1.5e-20f, "-1.5E-20 "},
};

TEST(FormatPlain, WorkedCases) {
  for (const PlainCase& c : kPlainCases) {
    EXPECT_EQ(formatPlain(c.value), c.expected) << "value " << c.value;
  }
}

TEST(PlainText, IsThePlainFormWithoutItsTrailingBlank) {
  EXPECT_EQ(plainText(13.0f), " 13");
  EXPECT_EQ(plainText(-2.5f), "-2.5");
  EXPECT_EQ(plainText(0.25f), " .25");
  EXPECT_EQ(plainText(10000000.0f), " 1E+07");
}

TEST(FormatPlain, NonFiniteValuesAreWords) {
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(formatPlain(infinity), " INF ");
  EXPECT_EQ(formatPlain(-infinity), "-INF ");
  EXPECT_EQ(formatPlain(std::numeric_limits<float>::quiet_NaN()), " NAN ");
  EXPECT_EQ(plainText(-infinity), "-INF");
}

// ---------------------------------------------------------------------------------------------
// Reference: the exact value of a float as a digit-per-element string, built by doubling and
// halving the decimal digits of its mantissa; then rounding on that string.

struct ExactDigits {
  std::vector<int> digits;  // most significant first; may start with zeros
  int wholeCount = 0;       // digits before the point
};

ExactDigits expandExactly(float magnitude) {
  int exponent = 0;
  const float fraction = std::frexp(magnitude, &exponent);
  auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 24));
  exponent -= 24;
  ExactDigits value;
  for (; mantissa > 0; mantissa /= 10)
    value.digits.insert(value.digits.begin(), static_cast<int>(mantissa % 10));
  // Zero passes the loop above without yielding a digit and is given one here, so wholeCount
  // starts at 1 or more.
  if (value.digits.empty()) value.digits.push_back(0);
  value.wholeCount = static_cast<int>(value.digits.size());
  // Doubles or halves in steps of up to 2^16 at a time: long multiplication and long division
  // of the digit string by a small power of two.
  while (exponent > 0) {
    const int step = exponent < 16 ? exponent : 16;
    exponent -= step;
    std::int64_t carry = 0;
    // Multiplication runs from the last digit to the first, as the carry moves to the left.
    for (auto d = value.digits.rbegin(); d != value.digits.rend(); ++d) {
      const std::int64_t product = (std::int64_t{*d} << step) + carry;
      *d = static_cast<int>(product % 10);
      carry = product / 10;
    }
    // What is carried out of the first digit becomes new digits before the point, so wholeCount
    // has to grow with them or the point would shift.
    for (; carry != 0; carry /= 10) {
      value.digits.insert(value.digits.begin(), static_cast<int>(carry % 10));
      ++value.wholeCount;
    }
  }
  while (exponent < 0) {
    const int step = -exponent < 16 ? -exponent : 16;
    exponent += step;
    const std::int64_t mask = (std::int64_t{1} << step) - 1;
    std::int64_t remainder = 0;
    for (int& d : value.digits) {
      // The remainder is below 2^step, so this is below 10 times 2^step and the shift leaves a
      // single digit. Quotients of 0 stay in front as leading zeros, which keeps wholeCount right.
      const std::int64_t current = remainder * 10 + d;
      d = static_cast<int>(current >> step);
      remainder = current & mask;
    }
    // The rest of the division continues behind the point. Each turn brings in another factor of
    // two through the 10, so the remainder reaches 0 after at most `step` turns and the expansion
    // stays exact.
    for (; remainder != 0; remainder &= mask) {
      remainder *= 10;
      value.digits.push_back(static_cast<int>(remainder >> step));
    }
  }
  return value;
}

// The index is not checked here; callers compare it with the number of digits first.
int digitAt(const ExactDigits& value, int index) {
  return value.digits[static_cast<std::size_t>(index)];
}

// Gives "0" for a text of zeros and for an empty one, which roundedScaled passes when it keeps no
// digit.
std::string stripLeadingZeros(std::string text) {
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? "0" : text.substr(first);
}

// The magnitude times 10^decimals, rounded to an integer with halves away from zero, as digits
// ("0" for zero). `decimals` may be negative.
std::string roundedScaled(const ExactDigits& value, int decimals) {
  // How many digits of the string are kept. 2.675f has wholeCount 8 and the digits 00000002
  // 674999..., so with two decimals ten are kept, the next digit is 4 and the result is "267".
  const int cut = value.wholeCount + decimals;
  const int size = static_cast<int>(value.digits.size());
  std::string kept;
  // Positions past the end of the string count as zeros, since the expansion stops at its last
  // digit.
  for (int i = 0; i < cut; ++i) kept += static_cast<char>('0' + (i < size ? digitAt(value, i) : 0));
  // With a negative cut even the first digit lies more than one place below the rounding position,
  // so the result is 0 and nothing is rounded up.
  const int next = cut >= 0 && cut < size ? digitAt(value, cut) : 0;
  // The digits are exact, so the next one alone decides: 5 or more means at least a half. 0.125
  // with two decimals keeps 12, sees 5 and gives 13.
  if (next >= 5) {
    std::size_t i = kept.size();
    for (; i > 0 && kept[i - 1] == '9'; --i) kept[i - 1] = '0';
    // Either there were only nines, as when 999 has become 000 and needs a 1 in front, or no digit
    // was kept and the value rounds up to 1.
    if (i == 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[i - 1];
    }
  }
  return stripLeadingZeros(kept);
}

// The sign is chosen separately and the digits come from the absolute value, padded to two: -8
// gives "E-08".
std::string twoDigitExponent(int exponent) {
  char text[16];
  std::snprintf(text, sizeof text, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text;
}

// The comparison comes first because the widths are unsigned: subtracting a longer text's size
// would wrap to a huge count.
std::string padLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The field of one of the suite's pictures: `integers` positions, a point and two decimals.
std::string referenceField(int integers, float value, const ExactDigits& exact) {
  const int decimals = 2;
  // Taken from the value before rounding, so -0.004 keeps its sign as "-0.00", while -0.0 is not
  // below zero and gets none.
  const std::string sign = value < 0 ? "-" : "";
  std::string scaled = roundedScaled(exact, decimals);
  // Ensures a digit before the two decimals: 5 cents become "005", which splits into "0" and "05".
  scaled = std::string(scaled.size() < 3 ? 3 - scaled.size() : 0, '0') + scaled;
  const std::string whole = stripLeadingZeros(scaled.substr(0, scaled.size() - decimals));
  const std::string cents = scaled.substr(scaled.size() - decimals);
  const std::size_t width = static_cast<std::size_t>(integers + 1 + decimals);

  const std::string body = sign + whole + "." + cents;
  if (body.size() <= width) return padLeft(body, width);
  if (whole == "0" && body.size() - 1 == width) return sign + "." + cents;
  const int digitsNeeded = static_cast<int>(sign.size() + (whole == "0" ? 0 : whole.size()));
  // Here digits and sign are weighed against the positions. With five positions 999999936 needs
  // nine and is written out after the "%"; 1.0e9 needs ten and goes on to the exponent form.
  if (digitsNeeded - integers <= 4) return "%" + sign + (whole == "0" ? "" : whole) + "." + cents;

  // Exponent form: find the power of ten that leaves integers - 1 digits before the point.
  const int mantissaWhole = integers - 1;
  const int mantissaDigits = mantissaWhole + decimals;
  // A first guess from the length of the whole part: for 1.0e9 and five positions it is 10 - 4 =
  // 6, which gives the mantissa 100000 and the text "% 1000.00E+06".
  int power = static_cast<int>(whole.size()) - mantissaWhole;
  std::string mantissa = roundedScaled(exact, decimals - power);
  // Rounding can add a digit. 99999956992 at power 7 becomes 1000000, one digit too long; at power
  // 8 it is rounded afresh from the exact digits to 100000, giving "1000.00E+08".
  while (static_cast<int>(mantissa.size()) > mantissaDigits) {
    ++power;
    mantissa = roundedScaled(exact, decimals - power);
  }
  while (static_cast<int>(mantissa.size()) < mantissaDigits) {
    --power;
    mantissa = roundedScaled(exact, decimals - power);
  }
  // The exponent form keeps a place for the sign, a blank for positive values, unlike the
  // written-out "%" form above.
  return "%" + (sign.empty() ? std::string(" ") : sign) +
         mantissa.substr(0, static_cast<std::size_t>(mantissaWhole)) + "." +
         mantissa.substr(static_cast<std::size_t>(mantissaWhole)) + twoDigitExponent(power);
}

std::string referencePlain(float value, const ExactDigits& exact) {
  const std::string sign = value < 0 ? "-" : " ";
  int first = 0;
  const int size = static_cast<int>(exact.digits.size());
  while (first < size && digitAt(exact, first) == 0) ++first;
  // Zero has no leading digit to measure from, so it leaves here; -0.0 also comes out as " 0 ",
  // because it is not below zero.
  if (first == size) return sign + "0 ";
  // The power of ten of the first digit that is not zero. For 1234.5 it is 3, so three decimals
  // give the seven digits 1234500, the last of them at 10^-3.
  const int leadPower = exact.wholeCount - 1 - first;
  std::string digits = roundedScaled(exact, 6 - leadPower);  // seven significant digits
  int power = -(6 - leadPower);                              // of the last digit
  // Dropping trailing zeros turns 1234500 at 10^-3 into 12345 at 10^-1. It also absorbs an eighth
  // digit from rounding up: 1e11f, stored as 99999997952, gives 10000000 at 10^4 and ends as 1 at
  // 10^11.
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++power;
  }
  const int beforePoint = static_cast<int>(digits.size()) + power;
  // 0.03333333f has its seventh digit at 10^-8 and so takes the exponent form, although it is no
  // smaller than 0.01, which prints as " .01 ".
  if (power >= -7 && power <= 7 && beforePoint <= 7) {
    // A positive power puts back the zeros dropped above: 100 has become 1 at 10^2.
    std::string text = digits + std::string(static_cast<std::size_t>(power > 0 ? power : 0), '0');
    if (power < 0) {
      const std::size_t fractionLength = static_cast<std::size_t>(-power);
      // Zeros fill the gap behind the point: 0.0123 is 123 at 10^-4, so it becomes "0123" and then
      // ".0123".
      if (text.size() < fractionLength) text.insert(0, fractionLength - text.size(), '0');
      text.insert(text.size() - fractionLength, ".");  // nothing before the point below 1
    }
    return sign + text + " ";
  }
  // A single digit gets no point, as in "1E+07". The exponent belongs to the first digit, hence
  // beforePoint - 1 below.
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  return sign + text + twoDigitExponent(beforePoint - 1) + " ";
}

// ---------------------------------------------------------------------------------------------
// Differential test

struct SuitePicture {
  std::string_view picture;
  // Whether check() puts a "$" ahead of the reference field, which covers the number alone.
  bool dollar;
  // The positions before the point. It must match the picture beside it, because the reference
  // does not read the picture.
  int integers;
};

// Each picture here has two decimals, which referenceField takes for granted.
const SuitePicture kSuitePictures[] = {
    {"$#####.##", true, 5},    {"$######.##", true, 6}, {"$#######.##", true, 7},
    {"$########.##", true, 8}, {"######.##", false, 6}, {"#######.##", false, 7},
    {"########.##", false, 8},
};

// Gathers mismatches over many values and reports them in one expectation, so that a test can
// compare very many floats without an assertion for each. A test feeds values through check() and
// must end with expectNoMismatch(), or its mismatches go unreported.
class Comparison {
 public:
  void check(float value) {
    // Random bit patterns include infinities and NaNs, which have no digits to expand.
    if (!std::isfinite(value)) return;
    ++compared_;
    // One expansion serves the seven pictures and the plain form; the sign is lost here and taken
    // from the value again.
    const ExactDigits exact = expandExactly(std::fabs(value));
    for (const SuitePicture& p : kSuitePictures) {
      const std::string expected = (p.dollar ? "$" : "") + referenceField(p.integers, value, exact);
      record(p.picture, value, formatPicture(p.picture, value), expected);
    }
    record("plain", value, formatPlain(value), referencePlain(value, exact));
  }

  void expectNoMismatch() const {
    // A test that compared nothing must not pass.
    EXPECT_GT(compared_, 0);
    EXPECT_EQ(mismatches_, 0) << samples_;
  }

 private:
  void record(std::string_view form, float value, const std::string& actual,
              const std::string& expected) {
    if (actual == expected) return;
    // Counting goes on past ten, but the message keeps the first ten samples to stay readable.
    if (++mismatches_ <= 10) {
      char shown[32];
      // Nine significant digits identify a float uniquely, so a sample can be turned back into the
      // value that failed.
      std::snprintf(shown, sizeof shown, "%.9g", static_cast<double>(value));
      samples_ += std::string(form) + " " + shown + ": \"" + actual + "\" instead of \"" +
                  expected + "\"\n";
    }
  }

  // Counts values, not the eight texts compared for each.
  long compared_ = 0;
  long mismatches_ = 0;
  std::string samples_;
};

// `count` floats on each side of `centre`, the centre included, stepping one float at a time.
void walkAround(Comparison& comparison, float centre, int count) {
  comparison.check(centre);
  float below = centre;
  float above = centre;
  for (int i = 0; i < count; ++i) {
    // Steps through neighbouring floats, so the distance covered grows with the centre: 300 steps
    // are a few hundred-millionths around 0.005 but 2.34375 around 65536.125.
    below = std::nextafter(below, -std::numeric_limits<float>::infinity());
    above = std::nextafter(above, std::numeric_limits<float>::infinity());
    comparison.check(below);
    comparison.check(above);
  }
}

// Every float from `low` to `high`.
void walkRange(Comparison& comparison, float low, float high) {
  for (float x = low; x <= high; x = std::nextafter(x, std::numeric_limits<float>::infinity())) {
    comparison.check(x);
    // Stepping from infinity towards infinity stays there, so a `high` of infinity would otherwise
    // loop for ever.
    if (x == high) break;
  }
}

TEST(NumberFormsAgainstReference, AroundCentHalves) {
  Comparison comparison;
  // Places where the cents change by rounding. Many of these cannot be stored exactly and have
  // floats on either side, but 0.125 and 65536.125 are exact halves. 8388607.5 is the last float
  // with a fraction.
  const float halves[] = {0.005f,     0.015f,     0.045f,      0.125f,       0.135f,
                          0.995f,     1.005f,     2.675f,      10.005f,      1234.565f,
                          9999.995f,  99999.995f, 999999.995f, 9999999.995f, 99999999.995f,
                          65536.125f, 8388607.5f};
  for (float half : halves) {
    walkAround(comparison, half, 300);
    walkAround(comparison, -half, 300);
  }
  comparison.expectNoMismatch();
}

TEST(NumberFormsAgainstReference, AroundPowersOfTen) {
  Comparison comparison;
  // The range takes in the plain form's switches near 10^-7 and 10^7 as well as the powers at
  // which the pictures run out of positions and then go over to the exponent form.
  for (int k = -10; k <= 22; ++k) {
    const float power = static_cast<float>(std::pow(10.0L, k));
    walkAround(comparison, power, 300);
    walkAround(comparison, -power, 300);
    // Where the seventh significant digit rounds up to the next power.
    walkAround(comparison, static_cast<float>(9.9999995L * std::pow(10.0L, k)), 50);
  }
  comparison.expectNoMismatch();
}

TEST(NumberFormsAgainstReference, EveryFloatInDenseRanges) {
  Comparison comparison;
  walkRange(comparison, 2.670f, 2.680f);
  // For negative ranges the bound of larger magnitude comes first, since the walk goes upwards.
  walkRange(comparison, -1234.60f, -1234.50f);
  // Crosses 100000, where the five-position picture begins to need its "%".
  walkRange(comparison, 99999.0f, 100001.0f);
  walkRange(comparison, 0.004995f, 0.005005f);
  walkRange(comparison, -0.005005f, -0.004995f);
  comparison.expectNoMismatch();
}

TEST(NumberFormsAgainstReference, RandomFloatsOverTheWholeRange) {
  Comparison comparison;
  // A fixed seed repeats the same patterns on the next run, so a mismatch can be reproduced.
  std::mt19937 generator(20240611u);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 70000; ++i) {
    std::uint32_t pattern = bits(generator);
    float value = 0;
    static_assert(sizeof value == sizeof pattern);
    // Copying the bytes reads the pattern as a float without breaking the aliasing rules. Uniform
    // patterns give each exponent an equal share, so tiny and huge values appear as often as
    // ordinary ones.
    std::memcpy(&value, &pattern, sizeof value);
    comparison.check(value);
  }
  comparison.expectNoMismatch();
}

TEST(NumberFormsAgainstReference, RandomAmounts) {
  Comparison comparison;
  std::mt19937 generator(7919u);
  // The power of ten is drawn evenly, not the amount: evenly drawn amounts up to 10^11 would lie
  // nearly all in the top decades and hardly test cents.
  std::uniform_real_distribution<double> decade(-4.0, 11.0);
  std::uniform_int_distribution<int> coin(0, 1);
  for (int i = 0; i < 100000; ++i) {
    const auto magnitude = static_cast<float>(std::pow(10.0, decade(generator)));
    comparison.check(coin(generator) != 0 ? -magnitude : magnitude);
  }
  comparison.expectNoMismatch();
}

}  // namespace
