// Tavrik's loan arithmetic: the level monthly payment, the summary figures, the roundings to
// cents and the bounds within which a loan's figures stay exact enough and finite. Pure
// functions; every stored value is a single, each step evaluated in extended precision.
#pragma once

#include <string_view>

namespace tavrik {

// The three answers of one analysis.
struct LoanTerms {
  float loanAmount = 0.0F;
  float ratePercent = 0.0F;  // annual, 13 means 13 %
  float loanYears = 0.0F;    // fractions allowed
};

// The figures of the loan summary.
struct LoanSummary {
  float paymentCount = 0.0F;    // 12 x years
  float monthlyPayment = 0.0F;  // rounded to cents
  float totalRepayment = 0.0F;  // not rounded to cents
  float loanCost = 0.0F;        // rounded to cents
};

// base ^ exponent as 2 ^ (exponent x log2 (base)), in extended precision.
long double power(long double base, long double exponent);

// floor (value x 100 + 0.5) / 100 in extended precision, stored as a single: cents, halves up.
float roundToCents(long double value);

// The rounding of a value when a table row or a year total is written: add 0.005, times 100,
// floor, divide by 100, each step stored as a single (so a value of 65536 or more can gain a
// cent).
float roundRowValue(float value);

// The level monthly payment, rounded to cents.
float computeMonthlyPayment(const LoanTerms& terms);

LoanSummary computeLoanSummary(const LoanTerms& terms);

// --- bounds of the answers ---
// Inside them every figure of the summary and the table is finite, no division comes near zero,
// and the table has a whole number of at most 12000 payments, so its loop always ends.
inline constexpr float kLargestAmount = 1.0E+09F;
inline constexpr float kSmallestRate = 0.001F;
inline constexpr float kLargestRate = 1000.0F;
inline constexpr float kLongestTerm = 1000.0F;

// Why an answer greater than zero is refused, or empty when it is accepted.
std::string_view amountRefusal(float loanAmount);
std::string_view rateRefusal(float ratePercent);
std::string_view termRefusal(float loanYears);

// The number of monthly payments of a term: 12 x years, stored as a single.
float paymentCountOf(float loanYears);

}  // namespace tavrik
