// Answer conversion: the text and the number an answer line gives a field.
#include "console/answer_conversion.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace console {
namespace {

// --- text conversion ---

struct TextCase {
  std::string answer;
  // No value stands for a refused answer; an empty text is an accepted one.
  std::optional<std::string> text;
};

// Blanks, tabs and line feeds before the text are dropped, and so are blanks after it, but a
// trailing tab stays. A comma refuses the answer unless the text is quoted from its start, and
// after a closing quote nothing but blanks may follow. Quotes inside an unquoted text are ordinary
// characters.
TEST(ConvertText, FollowsTheTextRules) {
  const TextCase cases[] = {
      {"Smith", "Smith"},
      {"  EXIT  ", "EXIT"},
      {"\t\n  padded", "padded"},
      {"Smith, John", std::nullopt},
      {"\"Smith, John\"", "Smith, John"},
      {"  \"Smith, John\"   ", "Smith, John"},
      {"\"quoted\" tail", std::nullopt},
      {"\"unclosed, to the end", "unclosed, to the end"},
      {"\"\"", ""},
      {"", ""},
      {"     ", ""},
      {",", std::nullopt},
      {"inner \"quotes\" stay", "inner \"quotes\" stay"},
      {"trailing tab\t", "trailing tab\t"},
      {"Fünf Äpfel", "Fünf Äpfel"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(convertText(c.answer), c.text) << "answer «" << c.answer << "»";
  }
}

// --- number conversion ---

struct NumberCase {
  std::string answer;
  bool accepted;
  // Compared for accepted answers only; a refused row just carries 0 here.
  float value;
  // Empty for an accepted answer and also for a refusal without a text of its own, such as "abc".
  std::string message;
};

// Blanks between digits are skipped, so "12 5" is 125, and a lone sign is 0. An empty exponent
// counts as 0. A closing % asks for a whole number from -32768 to 32767, and & for one in the
// signed 32-bit range. The largest single is about 3.40282347E38: -3.40282356E38 still rounds to
// its negative, while 3.4028236E38 lies past the halfway point to the next step and overflows.
TEST(ConvertNumber, FollowsTheNumberRules) {
  const NumberCase cases[] = {
      {"1000", true, 1000.0F, ""},
      {"1 000", true, 1000.0F, ""},
      {"12 5", true, 125.0F, ""},
      {"\t-2.5\t", true, -2.5F, ""},
      {"", true, 0.0F, ""},
      {"   ", true, 0.0F, ""},
      {"-", true, 0.0F, ""},
      {"+", true, 0.0F, ""},
      {".5", true, 0.5F, ""},
      {"1e3", true, 1000.0F, ""},
      {"1D2", true, 100.0F, ""},
      {"2.5e-1", true, 0.25F, ""},
      {"1E+", true, 1.0F, ""},
      {"&HFF", true, 255.0F, ""},
      {"&hff", true, 255.0F, ""},
      {"&O17", true, 15.0F, ""},
      {"&o17", true, 15.0F, ""},
      {"-&H10", true, -16.0F, ""},
      {"12%", true, 12.0F, ""},
      {"-32768%", true, -32768.0F, ""},
      {"40000&", true, 40000.0F, ""},
      {"2.5!", true, 2.5F, ""},
      {"2.5#", true, 2.5F, ""},
      {"3.4E38", true, 3.4e38F, ""},
      {"3.4028235E38", true, std::numeric_limits<float>::max(), ""},
      {"-3.40282356E38", true, -std::numeric_limits<float>::max(), ""},
      {"3.4028236E38", false, 0.0F, "Overflow"},
      {"1,000", false, 0.0F, ""},
      {"5,000", false, 0.0F, ""},
      {"$1000", false, 0.0F, ""},
      {"$500", false, 0.0F, ""},
      {"12abc", false, 0.0F, ""},
      {"abc", false, 0.0F, ""},
      {"1.2.3", false, 0.0F, ""},
      {"E5", false, 0.0F, ""},
      {"&H", false, 0.0F, ""},
      {"&HG", false, 0.0F, ""},
      {"&17", false, 0.0F, ""},  // only "&H" and "&O" start a number in another base
      {"-&17", false, 0.0F, ""},
      {"&", false, 0.0F, ""},
      {"12%%", false, 0.0F, ""},
      {"12.5%", false, 0.0F, "Type mismatch"},
      {"32768%", false, 0.0F, "Type mismatch"},
      {"3000000000&", false, 0.0F, "Type mismatch"},
      // The mark judges the number typed, not its single-precision rounding: 12.0000001 is no
      // whole number although its single is 12, and 2147483647 is in range although its single
      // is 2147483648.
      {"12.0000001%", false, 0.0F, "Type mismatch"},
      {"2147483648&", false, 0.0F, "Type mismatch"},
      {"2147483647&", true, 2147483648.0F, ""},
      {"-2147483648&", true, -2147483648.0F, ""},
      {"32767%", true, 32767.0F, ""},
      {"1e39", false, 0.0F, "Overflow"},
      {"-1e39", false, 0.0F, "Overflow"},
      {"1e99999999999", false, 0.0F, "Overflow"},
      {"&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", false, 0.0F, "Overflow"},
  };
  for (const NumberCase& c : cases) {
    const NumberAnswer n = convertNumber(c.answer);
    EXPECT_EQ(n.accepted, c.accepted) << "answer «" << c.answer << "»";
    if (c.accepted) {
      EXPECT_EQ(n.value, c.value) << "answer «" << c.answer << "»";
    }
    // Checked for accepted answers too, so a stray message on a good number fails the test.
    EXPECT_EQ(n.message(), c.message) << "answer «" << c.answer << "»";
  }
}

TEST(ConvertNumber, RoundsThroughDoubleToTheNearestSingle) {
  EXPECT_EQ(convertNumber("0.1").value, 0.1F);
  // A single widens to a double exactly, so this shows the very value stored, a little under
  // 2.675.
  EXPECT_EQ(static_cast<double>(convertNumber("2.675").value), 2.6749999523162841796875);
  EXPECT_EQ(static_cast<double>(convertNumber("0.005").value), 0.004999999888241291046142578125);
  // Digits beyond the 18th before the point only scale the value.
  EXPECT_EQ(convertNumber("1234567890123456789012").value,
            static_cast<float>(1.23456789012345678e21));
  // The first 18 digits end at 5678, so 9012 and 0000 after them give the same value.
  EXPECT_EQ(convertNumber("1234567890123456789012").value,
            convertNumber("1234567890123456780000").value);
  // Here 17 digits stand before the point and the 8 is the 18th; the 9012 after it is dropped.
  EXPECT_EQ(convertNumber("12345678901234567.89012").value,
            convertNumber("12345678901234567.8").value);
  // Below the smallest single the value is 0.
  EXPECT_EQ(convertNumber("0.00000000000000000000000000000000000000000000000001").value, 0.0F);
  // Minus zero equals zero in this comparison, so the sign of the result is not tested.
  EXPECT_EQ(convertNumber("-0").value, 0.0F);
}

}  // namespace
}  // namespace console
