// The deal's arithmetic checked against a second, separate computation on many random deals.
//
// The second computation works another way than the worksheet's long double steps:
// - the totals in exact binary fractions (a 128-bit integer times a power of two), each stored
//   value rounded to the nearest single (ties to even) by hand, and the tax rate's division by
//   100 rounded from its exact quotient and remainder;
// - the loan rows in 113-bit quadruple precision, the compound factor by repeated squaring;
// - the money picture "$#####.##" from the exact value of the single: cents rounded half away
//   from zero by integer arithmetic, then laid out by hand.
// Every stored value must equal the worksheet's, and every amount the summary screen and the
// printed analysis show must be the text worked out here, to the cent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/numbers.h"
#include "deal/printout.h"
#include "deal/summary.h"
#include "printout_head.h"
#include "tests/support/screen_checks.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace deal {
namespace {

// Wide types that standard C++ lacks; __extension__ keeps pedantic warnings quiet about them. The
// integers hold sums and products of 24-bit mantissas without loss, and Quad carries the loan
// formula, whose powers and divisions have no exact binary fraction.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;
__extension__ typedef __float128 Quad;

// --- exact binary fractions ---

// mantissa × 2^exponent, exactly.
struct Exact {
  // The pair is not reduced, so one value has many forms: 1 × 2^1 is also 2 × 2^0. Compare values
  // after rounding, not field by field. A mantissa of 0 means zero whatever the exponent.
  Int128 mantissa = 0;
  int exponent = 0;
};

// Counts the bits up to the highest one set: 5 gives 3, and 0 gives 0.
int bitLength(UInt128 magnitude) {
  int bits = 0;
  for (; magnitude != 0; magnitude >>= 1) ++bits;
  return bits;
}

UInt128 magnitudeOf(Int128 value) {
  return value < 0 ? static_cast<UInt128>(-value) : static_cast<UInt128>(value);
}

// Splits a single without rounding. For 100, frexp gives 0.78125 and 7, so the result is 13107200
// × 2^-17.
Exact exactOf(float value) {
  if (value == 0.0F) return {};
  int exponent = 0;
  const float fraction = std::frexp(value, &exponent);  // in [0.5, 1)
  // A single has 24 significant bits, so scaling the fraction by 2^24 leaves a whole number and
  // the cast drops nothing. The sign goes along in the mantissa.
  const auto mantissa = static_cast<std::int32_t>(std::ldexp(fraction, 24));
  return Exact{mantissa, exponent - 24};
}

// The two mantissas brought to the smaller exponent; every sum of the deal's amounts fits.
Exact add(Exact a, Exact b) {
  // A zero's exponent carries no meaning, so aligning to it could only cause a needless shift.
  if (a.mantissa == 0) return b;
  if (b.mantissa == 0) return a;
  // After the swap a has the larger exponent and the shift is not negative. For 3 × 2^2 plus 1 ×
  // 2^0 the shift is 2 and the sum 3 × 4 + 1 = 13.
  if (a.exponent < b.exponent) std::swap(a, b);
  const int shift = a.exponent - b.exponent;
  // The limit leaves spare room in the signed 128 bits for a carry. A breach marks the test as
  // failed but does not stop the computation.
  EXPECT_LT(bitLength(magnitudeOf(a.mantissa)) + shift, 126) << "sum out of the exact range";
  // Multiplying by a power of two, rather than shifting the mantissa, also works for a negative
  // mantissa.
  return Exact{a.mantissa * (Int128{1} << shift) + b.mantissa, b.exponent};
}

Exact negated(Exact a) { return Exact{-a.mantissa, a.exponent}; }
Exact subtract(Exact a, Exact b) { return add(a, negated(b)); }

Exact multiply(Exact a, Exact b) {
  // A product is at most as long as its factors' bit lengths together; two singles need no more
  // than 48 bits.
  EXPECT_LT(bitLength(magnitudeOf(a.mantissa)) + bitLength(magnitudeOf(b.mantissa)), 126)
      << "product out of the exact range";
  return Exact{a.mantissa * b.mantissa, a.exponent + b.exponent};
}

// The single nearest to sign × (magnitude + a fraction below one unit, present when `sticky`)
// × 2^exponent, ties to even. The deal's values stay far inside the range of normal singles.
float nearestSingle(bool negative, UInt128 magnitude, int exponent, bool sticky) {
  if (magnitude == 0) return 0.0F;
  const int bits = bitLength(magnitude);
  if (bits > 24) {
    const int shift = bits - 24;
    // Splits off the bits that a single cannot hold. Comparing them with half a unit of the last
    // kept bit decides the rounding.
    const UInt128 dropped = magnitude & ((UInt128{1} << shift) - 1);
    const UInt128 half = UInt128{1} << (shift - 1);
    magnitude >>= shift;
    exponent += shift;
    // A tie goes up only if the kept part is odd or a sticky remainder lifts it above half. For
    // 2^24 + 1 the kept 2^23 is even and stays; for 2^24 + 3 it is odd and goes up. A carry to
    // 2^24 is still exact as a single.
    if (dropped > half || (dropped == half && (sticky || (magnitude & 1) != 0))) ++magnitude;
  } else {
    // Nothing is rounded on this branch, so a remainder would be lost without a trace.
    EXPECT_FALSE(sticky) << "a rounded quotient keeps more than 24 bits";
  }
  const float value = std::ldexp(static_cast<float>(magnitude), exponent);
  return negative ? -value : value;
}

float nearestSingle(const Exact& value) {
  return nearestSingle(value.mantissa < 0, magnitudeOf(value.mantissa), value.exponent, false);
}

// The single nearest to value ÷ 100, from the exact quotient of the mantissa widened by 2^40.
float nearestSingleOfHundredth(float value) {
  const Exact exact = exactOf(value);
  constexpr int kWidening = 40;
  // The mantissa of a nonzero single has 24 bits, so widened by 40 and divided by 100 it keeps at
  // least 57, far more than the 24 needed. Whether anything remained of the division goes along as
  // the sticky flag.
  const UInt128 widened = magnitudeOf(exact.mantissa) << kWidening;
  return nearestSingle(exact.mantissa < 0, widened / 100, exact.exponent - kWidening,
                       widened % 100 != 0);
}

// --- the deal worked out the second way ---

struct ReferenceTotals {
  // A fraction of one, where the entered record has a percentage: 5 becomes 0.05.
  float salesTaxRate = 0.0F;
  float optionsTotal = 0.0F;
  float subtotal = 0.0F;
  float salesTax = 0.0F;
  float balanceDue = 0.0F;
  float loanAmount = 0.0F;
  float notIncludedAmount = 0.0F;  // 0 when everything is in the loan
  bool salesTaxOut = false;
  bool feesOut = false;
};

// Adds without rounding; the caller rounds once, at the point where the worksheet stores a value.
Exact sum(std::initializer_list<float> values) {
  Exact total;
  for (float value : values) total = add(total, exactOf(value));
  return total;
}

// Follows the order in which values are stored, because later steps start from the rounded singles
// and not from the exact sums. It must be given the record as entered, with the tax rate still in
// percent.
ReferenceTotals referenceTotals(const DealRecord& deal) {
  ReferenceTotals totals;
  totals.salesTaxRate = nearestSingleOfHundredth(deal.salesTaxRate);
  for (const OptionEntry& option : deal.options) {
    // Only these two spellings end the list; "Exit" counts as an ordinary option, and DealMaker
    // produces it to test that.
    if (option.description == "EXIT" || option.description == "exit") break;
    // Rounded after each option, so the result can depend on their order; one exact sum rounded at
    // the end could differ.
    totals.optionsTotal = nearestSingle(sum({option.cost, totals.optionsTotal}));
  }
  totals.subtotal =
      nearestSingle(sum({deal.basePrice, totals.optionsTotal, deal.prepAndDestination}));
  // The allowance comes off before tax. If it exceeds the subtotal, the tax is negative and is
  // kept so.
  totals.salesTax =
      nearestSingle(multiply(subtract(exactOf(totals.subtotal), exactOf(deal.tradeInAllowance)),
                             exactOf(totals.salesTaxRate)));
  // What the trade-in and the down payment add to the balance: 1500 owed, 4000 allowed and 1000
  // down give -3500.
  const Exact trade =
      subtract(subtract(exactOf(deal.tradeBalanceOwed), exactOf(deal.tradeInAllowance)),
               exactOf(deal.downPayment));
  totals.balanceDue = nearestSingle(add(
      sum({totals.subtotal, totals.salesTax, deal.registrationFees, deal.documentsFees}), trade));

  // Any answer other than "N" or "n" leaves the amount in the loan.
  totals.salesTaxOut = deal.includeSalesTaxAnswer == "N" || deal.includeSalesTaxAnswer == "n";
  totals.feesOut = deal.includeFeesAnswer == "N" || deal.includeFeesAnswer == "n";
  const Exact fees = sum({deal.registrationFees, deal.documentsFees});
  const Exact balance = exactOf(totals.balanceDue);
  // With a balance of 10000, tax of 500 and fees of 100, the loan is 9400 with both out, 9500
  // without the tax, 9900 without the fees and 10000 with everything in.
  if (totals.salesTaxOut && totals.feesOut) {
    totals.loanAmount = nearestSingle(subtract(balance, add(exactOf(totals.salesTax), fees)));
    totals.notIncludedAmount = nearestSingle(add(fees, exactOf(totals.salesTax)));
  } else if (totals.salesTaxOut) {
    totals.loanAmount = nearestSingle(subtract(balance, exactOf(totals.salesTax)));
    totals.notIncludedAmount = totals.salesTax;
  } else if (totals.feesOut) {
    totals.loanAmount = nearestSingle(subtract(balance, fees));
    totals.notIncludedAmount = nearestSingle(fees);
  } else {
    totals.loanAmount = totals.balanceDue;
  }
  return totals;
}

struct ReferenceRow {
  int years = 0;
  float monthlyPayment = 0.0F;
  float totalLoan = 0.0F;
  float loanCost = 0.0F;
};

// Squares the base once per bit of the exponent and multiplies in the powers whose bit is set: 12
// is 8 + 4, so base^4 times base^8. An exponent of 0 gives 1.
Quad power(Quad base, int exponent) {
  Quad result = 1;
  for (; exponent > 0; exponent >>= 1) {
    if ((exponent & 1) != 0) result *= base;
    base *= base;
  }
  return result;
}

// Whole years from the shortest to the longest period.
std::vector<ReferenceRow> referenceRows(float loanAmount, float interestRate, int shortest,
                                        int longest) {
  std::vector<ReferenceRow> rows;
  const Quad rate = interestRate;
  const Quad loan = loanAmount;
  // A shortest period above the longest gives no rows at all.
  for (int years = shortest; years <= longest; ++years) {
    // The rate must not be 0: the discount would be 1 and the payment below would divide 0 by 0.
    // The caller asks for rows only when the interest rate is not 0.
    const Quad discount = Quad(1) / (rate / 1200 + 1);
    const Quad compound = power(discount, years * 12);
    ReferenceRow row;
    row.years = years;
    // For 10175 at 12 percent over one year, the discount to the 12th power is about 0.88745, and
    // 101.75 / 0.11255 gives 904.04 a month.
    row.monthlyPayment = static_cast<float>(loan / ((1 - compound) * 1200) * rate);
    // Built on the payment already rounded to a single, as the loan cost is on the rounded total;
    // carrying the Quad values through could change the last bit.
    row.totalLoan = static_cast<float>(Quad(row.monthlyPayment) * years * 12);
    row.loanCost = static_cast<float>(Quad(row.totalLoan) - loan);
    rows.push_back(row);
  }
  return rows;
}

// "$#####.##" of a single's exact value: cents rounded half away from zero, up to four
// positions past the field after a "%". The deals here never need the exponent form.
std::string moneyText(float value) {
  const Exact exact = exactOf(value);
  const bool negative = value < 0.0F;
  UInt128 cents = magnitudeOf(exact.mantissa) * 100;
  if (exact.exponent >= 0) {
    cents <<= exact.exponent;
  } else if (-exact.exponent > 120) {
    cents = 0;
  } else {
    const int shift = -exact.exponent;
    // The highest bit shifted out says whether the rest is at least half a cent. For 0.125 the
    // cents are 12.5, so the bit is set and 12 becomes 13. Working on the magnitude makes this
    // rounding go away from zero.
    const bool halfOrMore = (cents >> (shift - 1) & 1) != 0;
    cents >>= shift;
    if (halfOrMore) ++cents;
  }
  const auto whole = static_cast<std::uint64_t>(cents / 100);
  const auto hundredths = static_cast<unsigned>(cents % 100);
  const std::string digits = whole == 0 ? "" : std::to_string(whole);
  const std::string decimals = "." + std::string(1, static_cast<char>('0' + hundredths / 10)) +
                               std::string(1, static_cast<char>('0' + hundredths % 10));
  const std::string sign = negative ? "-" : "";
  const int needed = static_cast<int>(digits.size()) + (negative ? 1 : 0);
  // The sign shares the five positions before the point with the digits: -9999.99 fills them,
  // while -12345.60 needs six and gets the "%".
  if (needed <= 5) {
    const int blanks = 5 - needed;
    // The 0 before the point takes one of the blanks. A negative amount keeps its sign even when
    // its cents round to nothing, as in "$   -0.00".
    if (digits.empty())
      return "$" + std::string(static_cast<std::size_t>(blanks - 1), ' ') + sign + "0" + decimals;
    return "$" + std::string(static_cast<std::size_t>(blanks), ' ') + sign + digits + decimals;
  }
  EXPECT_LE(needed, 9) << "an amount beyond the comparison's range";
  return "$%" + sign + digits + decimals;
}

// `text` followed by blanks up to the column before `column`.
std::string upTo(std::string text, int column) {
  // A text that reached the column would be cut by the resize, and the amount after it would hide
  // the loss.
  EXPECT_LT(static_cast<int>(text.size()), column) << text;
  text.resize(static_cast<std::size_t>(column - 1), ' ');
  return text;
}

std::string labelled(std::string_view label, float amount) {
  return upTo(std::string(label), 56) + moneyText(amount);
}

// The payment starts at column 20, the total at 48 and the loan cost at 68, each padded from the
// text before it.
std::string rowLine(const ReferenceRow& row) {
  return upTo(upTo(upTo(" " + std::to_string(row.years) + " ", 20) + moneyText(row.monthlyPayment),
                   48) +
                  moneyText(row.totalLoan),
              68) +
         moneyText(row.loanCost);
}

std::string notIncludedText(const ReferenceTotals& totals) {
  // Asked for only when something was left out, so if the tax is in the loan the last text is the
  // right one.
  const char* message = totals.salesTaxOut && totals.feesOut
                            ? "Sales tax, Registration, & Document fees not included in loan:"
                        : totals.salesTaxOut
                            ? "Sales tax fee not included in loan:"
                            : "Registration and Document fees not included in loan:";
  return message + moneyText(totals.notIncludedAmount);
}

// --- random deals ---

class DealMaker {
 public:
  // One generator serves every draw, so a seed always gives the same deals. Adding, removing or
  // reordering a draw changes all that follow.
  explicit DealMaker(std::uint32_t seed) : random_(seed) {}

  int pick(int lowest, int highest) {
    // The remainder is used instead of a standard distribution, whose results may differ between
    // libraries. It needs highest to be no less than lowest.
    return lowest + static_cast<int>(random_() % static_cast<std::uint32_t>(highest - lowest + 1));
  }
  bool chance(int percent) { return pick(1, 100) <= percent; }

  // An amount as the entry reads a typed one (decimal to double, then to single), from one
  // cent to 99999.99, spread over its orders of size.
  float amount() {
    // Upper limits in cents. Each size is equally likely, from 1..99 up to 1000000..9999999; a
    // single even draw would hardly ever give small amounts.
    static constexpr int kLimits[] = {99, 9999, 999999, 9999999};
    const int size = pick(0, 3);
    return typed(pick(size == 0 ? 1 : kLimits[size - 1] + 1, kLimits[size]));
  }
  float amountOrZero(int zeroPercent) { return chance(zeroPercent) ? 0.0F : amount(); }
  // A rate from 0 to 30 with up to two decimals.
  float rate() { return typed(pick(0, 3000)); }
  const char* letter() {
    static constexpr const char* kLetters[] = {"Y", "y", "N", "n"};
    return kLetters[pick(0, 3)];
  }

  DealRecord deal() {
    DealRecord deal;
    deal.basePrice = amount();
    const int options = chance(20) ? 0 : pick(1, 12);
    for (int slot = 0; slot < options; ++slot) {
      // Braces evaluate from left to right, so the description is drawn before the cost and the
      // sequence stays the same everywhere.
      deal.options[static_cast<std::size_t>(slot)] = {
          chance(10) ? "Exit" : "Option " + std::to_string(slot + 1), amount()};
    }
    // The end mark goes into the slot after the last option, which can be index 12.
    deal.options[static_cast<std::size_t>(options)] = {chance(50) ? "EXIT" : "exit", 0.0F};
    deal.prepAndDestination = amountOrZero(10);
    deal.registrationFees = amountOrZero(15);
    deal.documentsFees = amountOrZero(15);
    deal.includeFeesAnswer = letter();
    const bool tradeIn = chance(50);
    deal.tradeInAnswer = tradeIn ? "Y" : "N";
    // Without a trade-in these fields keep their defaults and no numbers are drawn for them.
    if (tradeIn) {
      deal.tradeBalanceOwed = amountOrZero(40);
      deal.tradeAcv = amountOrZero(10);
      deal.appraiser = "A";
      deal.tradeInAllowance = amount();
    }
    deal.salesTaxRate = rate();
    deal.includeSalesTaxAnswer = letter();
    deal.downPayment = amountOrZero(20);
    deal.interestRate = chance(5) ? 0.0F : rate();
    int shortest = pick(1, 10);
    int longest = pick(shortest, 10);
    // Now and then the periods are the wrong way round, so a loan that counts as shown can have a
    // table without rows.
    if (chance(5)) std::swap(shortest, longest);
    deal.shortestPeriod = static_cast<float>(shortest);
    deal.longestPeriod = static_cast<float>(longest);
    return deal;
  }

 private:
  static float typed(int cents) { return static_cast<float>(static_cast<double>(cents) / 100.0); }
  std::mt19937 random_;
};

// The lines that show an amount.
std::vector<std::string> linesWithAmounts(const std::vector<std::string>& lines) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.find('$') != std::string::npos) found.push_back(line);
  }
  return found;
}

std::vector<std::string> printedLines(const std::string& printed) {
  std::vector<std::string> lines;
  // Only text closed by a carriage return and line feed counts as a line; an unfinished end is
  // left out.
  for (std::size_t start = 0; start < printed.size();) {
    const std::size_t end = printed.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(printed.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The amounts of the summary screen, in their rows, as they must read.
std::vector<std::string> expectedScreenAmounts(const DealRecord& deal,
                                               const ReferenceTotals& totals,
                                               const std::vector<ReferenceRow>& rows,
                                               bool withTable) {
  // The screen shows the stored fraction times 100, rounded once more, which need not be the very
  // single that was typed.
  const float percent = nearestSingle(multiply(exactOf(totals.salesTaxRate), exactOf(100.0F)));
  // These eight lines are expected in every deal, zero amounts included. Adding 0.0F turns the -0
  // of a negated zero into a plain 0.
  std::vector<std::string> lines = {
      labelled("Base price + options + Preparation:", totals.subtotal),
      labelled("Trade -in Allowance:", -deal.tradeInAllowance + 0.0F),
      labelled("Balance owed on Trade-in:", deal.tradeBalanceOwed),
      labelled("Sales Tax @" + console::formatPlain(percent) + "%:", totals.salesTax),
      labelled("Registration Fee:", deal.registrationFees),
      labelled("Document Fees:", deal.documentsFees),
      labelled("Down Payment:", -deal.downPayment + 0.0F),
      labelled("Balance Due:", totals.balanceDue),
  };
  if (withTable) {
    lines.push_back(upTo("Loan Amount:" + moneyText(totals.loanAmount), 33) +
                    "Interest rate:" + console::formatPlain(deal.interestRate) + "%");
    for (const ReferenceRow& row : rows) lines.push_back(rowLine(row));
  }
  if (totals.notIncludedAmount != 0.0F) lines.push_back(notIncludedText(totals));
  return lines;
}

// The amounts of the printed analysis, in their order, as they must read.
std::vector<std::string> expectedPrintedAmounts(const DealRecord& deal,
                                                const ReferenceTotals& totals,
                                                const std::vector<ReferenceRow>& rows,
                                                bool withTable) {
  const float percent = nearestSingle(multiply(exactOf(totals.salesTaxRate), exactOf(100.0F)));
  std::vector<std::string> lines = {labelled("Base Price:", deal.basePrice)};
  for (const OptionEntry& option : deal.options) {
    if (option.description == "EXIT" || option.description == "exit") break;
    lines.push_back(labelled(option.description, option.cost));
  }
  lines.push_back(labelled("Preparation & Destination:", deal.prepAndDestination));
  lines.push_back(labelled(std::string(39, ' ') + "SubTotal:", totals.subtotal));
  lines.push_back(labelled("Trade-in Allowance:", -deal.tradeInAllowance + 0.0F));
  // The printout has this line only if something is owed, unlike the screen, which shows a zero as
  // well.
  if (deal.tradeBalanceOwed > 0.0F)
    lines.push_back(labelled("Balance Owed on Trade:", deal.tradeBalanceOwed));
  lines.push_back(labelled("Sales Tax @" + console::formatPlain(percent) + "%:", totals.salesTax));
  lines.push_back(labelled("Registration Fee:", deal.registrationFees));
  lines.push_back(labelled("Document Fees:", deal.documentsFees));
  lines.push_back(labelled("Down Payment:", -deal.downPayment + 0.0F));
  lines.push_back(labelled("Balance Due:", totals.balanceDue));
  // A deal with a trade-in repeats the owed amount and the allowance here, beside the A.C.V. and
  // the appraiser.
  if (deal.tradeInAnswer != "N") {
    lines.push_back(upTo("Balance owed: " + moneyText(deal.tradeBalanceOwed), 28) +
                    "A.C.V.: " + moneyText(deal.tradeAcv));
    lines.push_back(upTo("Appraiser: " + deal.appraiser, 40) +
                    "Trade-in Allowance: " + moneyText(deal.tradeInAllowance));
  }
  if (withTable) {
    lines.push_back("Loan Amount:" + moneyText(totals.loanAmount));
    for (const ReferenceRow& row : rows) lines.push_back(rowLine(row));
  }
  if (totals.notIncludedAmount != 0.0F) lines.push_back(notIncludedText(totals));
  return lines;
}

// --- the second way itself, on figures worked out by hand ---

TEST(ReferenceArithmetic, RoundsToTheNearestSingleWithTiesToEven) {
  // 2^24 + 1 lies halfway between two singles: the even one is 2^24; 2^24 + 3 rounds up.
  EXPECT_EQ(nearestSingle(Exact{(Int128{1} << 24) + 1, 0}), 16777216.0F);
  EXPECT_EQ(nearestSingle(Exact{(Int128{1} << 24) + 3, 0}), 16777220.0F);
  // Rounding works on the magnitude, so a negative value mirrors the positive one.
  EXPECT_EQ(nearestSingle(Exact{-((Int128{1} << 24) + 3), 0}), -16777220.0F);
  // 0xCCCCCD × 2^-27 + 0xCCCCCD × 2^-26 = 0x2666667 × 2^-27, rounded up to 0x99999A × 2^-25.
  EXPECT_EQ(nearestSingle(sum({0.1F, 0.2F})), 0x1.333334p-2F);
  EXPECT_EQ(nearestSingleOfHundredth(5.0F), 0.05F);
  EXPECT_EQ(nearestSingleOfHundredth(7.25F), 0.0725F);
  EXPECT_EQ(nearestSingleOfHundredth(0.01F), 0.0001F);
}

TEST(ReferenceArithmetic, ShowsCentsRoundedHalfAwayFromZero) {
  EXPECT_EQ(moneyText(0.125F), "$    0.13");
  EXPECT_EQ(moneyText(0.005F), "$    0.00");  // the single lies just below 0.005
  EXPECT_EQ(moneyText(-0.004F), "$   -0.00");
  EXPECT_EQ(moneyText(-0.5F), "$   -0.50");
  EXPECT_EQ(moneyText(0.0F), "$    0.00");
  // The nearest single is about 1234.56494, below the half cent, so the cents stay at 56.
  EXPECT_EQ(moneyText(1234.565F), "$ 1234.56");
  EXPECT_EQ(moneyText(-9999.99F), "$-9999.99");
  // This single is really 99999.9921875, so it does not round up to a sixth digit.
  EXPECT_EQ(moneyText(99999.995F), "$99999.99");
  EXPECT_EQ(moneyText(123456.78F), "$%123456.78");
  EXPECT_EQ(moneyText(-12345.6F), "$%-12345.60");
}

TEST(ReferenceArithmetic, GivesTheWorkedExampleToTheCent) {
  const std::vector<ReferenceRow> rows = referenceRows(10175.0F, 12.0F, 1, 5);
  std::vector<std::string> shown;
  for (const ReferenceRow& row : rows) shown.push_back(rowLine(row));
  EXPECT_EQ(shown,
            (std::vector<std::string>{
                " 1                 $  904.04                   $10848.44           $  673.44",
                " 2                 $  478.97                   $11495.34           $ 1320.34",
                " 3                 $  337.96                   $12166.40           $ 1991.40",
                " 4                 $  267.95                   $12861.45           $ 2686.45",
                " 5                 $  226.34                   $13580.24           $ 3405.24",
            }));
}

// --- the worksheet against it ---

constexpr int kDeals = 1500;

TEST(DealArithmetic, EveryStoredValueAndEveryShownCentAgreesWithTheSecondComputation) {
  DealMaker maker(20240611U);
  int tablesShown = 0;
  int rowsCompared = 0;
  int tradeIns = 0;
  int inclusionCases[4] = {};
  for (int n = 0; n < kDeals; ++n) {
    const DealRecord entered = maker.deal();
    SCOPED_TRACE("deal " + std::to_string(n));
    const ReferenceTotals expected = referenceTotals(entered);
    // The worksheet computes in place and overwrites the entered tax rate, so it gets a copy; the
    // expected values are worked out from the untouched record.
    DealRecord deal = entered;
    computeDealTotals(deal);

    // Exact equality, with no tolerance: both ways must round to the same single at each stored
    // value.
    EXPECT_EQ(deal.salesTaxRate, expected.salesTaxRate);
    EXPECT_EQ(deal.optionsTotal, expected.optionsTotal);
    EXPECT_EQ(deal.subtotal, expected.subtotal);
    EXPECT_EQ(deal.salesTax, expected.salesTax);
    EXPECT_EQ(deal.balanceDue, expected.balanceDue);
    EXPECT_EQ(deal.loanAmount, expected.loanAmount);
    const std::optional<NotIncludedLine> line = notIncludedLine(deal);
    // The line depends on the amount and not on the answers alone: fees left out that come to 0
    // give no line.
    EXPECT_EQ(line.has_value(), expected.notIncludedAmount != 0.0F);
    if (line) {
      EXPECT_EQ(line->amount, expected.notIncludedAmount);
    }

    // No table without a positive loan or without interest; rows then stays empty, and the screen
    // and printout are expected without one.
    const bool shown = expected.loanAmount > 0.0F && entered.interestRate != 0.0F;
    EXPECT_EQ(tableShown(deal), shown);
    const int shortest = static_cast<int>(entered.shortestPeriod);
    const int longest = static_cast<int>(entered.longestPeriod);
    std::vector<ReferenceRow> rows;
    if (shown) {
      rows = referenceRows(expected.loanAmount, entered.interestRate, shortest, longest);
      const std::vector<LoanRow> table = computeLoanTable(deal);
      // Stops the test on a mismatch, because the loop below uses one index for both tables.
      ASSERT_EQ(table.size(), rows.size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("period " + std::to_string(rows[i].years));
        EXPECT_EQ(table[i].period, static_cast<float>(rows[i].years));
        EXPECT_TRUE(table[i].computable);
        EXPECT_EQ(table[i].monthlyPayment, rows[i].monthlyPayment);
        EXPECT_EQ(table[i].totalLoan, rows[i].totalLoan);
        EXPECT_EQ(table[i].loanCost, rows[i].loanCost);
      }
      ++tablesShown;
      rowsCompared += static_cast<int>(rows.size());
    }

    // Each deal gets a fresh desk, so no screen text or printed line of an earlier one can slip
    // into the comparison.
    test_support::ScriptedRun desk{console::TreatedErrors::DeviceAndDiskErrors};
    showSummaryAnalysis(desk.console, deal);
    EXPECT_EQ(linesWithAmounts(test_support::trimmedRows(desk.console, 1, console::kRows)),
              expectedScreenAmounts(entered, expected, rows, shown));

    printDealAnalysis(desk.channel, deal, console::Device::printer(1), testing::titledHead());
    EXPECT_EQ(linesWithAmounts(printedLines(desk.binding.printed(1))),
              expectedPrintedAmounts(entered, expected, rows, shown));

    tradeIns += entered.tradeInAnswer == "Y" ? 1 : 0;
    // Index 0 has everything in the loan, 1 the fees out, 2 the tax out and 3 both.
    ++inclusionCases[(expected.salesTaxOut ? 2 : 0) + (expected.feesOut ? 1 : 0)];
  }
  // The random deals reach every road the arithmetic takes.
  EXPECT_GT(tablesShown, kDeals / 2);
  EXPECT_GT(rowsCompared, kDeals * 2);
  EXPECT_GT(tradeIns, kDeals / 3);
  // The letters make the four cases about equally likely, some 375 deals each, so more than 187 is
  // a wide margin.
  for (int cases : inclusionCases) EXPECT_GT(cases, kDeals / 8);
}

}  // namespace
}  // namespace deal
