/*
 * Turns the three answers of a loan into its payment and summary figures, and holds the checks
 * that refuse answers out of bounds. The arithmetic checks nothing itself, so the refusals have to
 * be applied first.
 */
#include "tavrik/loan.h"

#include <cmath>

#include "console/extended.h"

namespace tavrik {

using console::Extended;
using console::extended;
using console::single;

// The base must be greater than zero for the logarithm.
long double power(long double base, long double exponent) {
  return std::exp2l(exponent * std::log2l(base));
}

float roundToCents(long double value) { return single(std::floor(value * 100.0L + 0.5L) / 100.0L); }

// For 65536 the stored sum is 65536.0078125, the stored product 6553601 and the result about
// 65536.01; one unbroken extended evaluation would give 65536.00.
float roundRowValue(float value) {
  const float shifted = single(extended(value) + extended(0.005F));
  const float hundredfold = single(extended(shifted) * 100.0L);
  const float whole = single(std::floor(extended(hundredfold)));
  return single(extended(whole) / 100.0L);
}

float paymentCountOf(float loanYears) { return single(extended(loanYears) * 12.0L); }

// For 1200 at 12 percent over 1 year, growth is 1.01, compounded about 1.126825, the denominator
// about 135.06 and the payment about 106.6185, rounded to 106.62.
float computeMonthlyPayment(const LoanTerms& terms) {
  // The binding order: years x 12; rate / 1200 + 1; the power; 1 over it; 1 minus that;
  // times 1200; the amount divided by that; times the rate.
  const Extended months = extended(terms.loanYears) * 12.0L;
  const Extended growth = extended(terms.ratePercent) / 1200.0L + 1.0L;
  const Extended compounded = power(growth, months);
  const Extended denominator = (1.0L - 1.0L / compounded) * 1200.0L;
  const float payment =
      single(extended(terms.loanAmount) / denominator * extended(terms.ratePercent));
  return roundToCents(extended(payment));
}

LoanSummary computeLoanSummary(const LoanTerms& terms) {
  LoanSummary summary;
  summary.paymentCount = paymentCountOf(terms.loanYears);
  summary.monthlyPayment = computeMonthlyPayment(terms);
  // Builds on the payment already rounded to cents: 106.62 x 12 gives 1279.44, so a loan of 1200
  // costs 79.44.
  const Extended repaid = extended(summary.monthlyPayment) * 12.0L * extended(terms.loanYears);
  summary.totalRepayment = single(repaid);
  const float cost = single(repaid - extended(terms.loanAmount));
  summary.loanCost = roundToCents(extended(cost));
  return summary;
}

std::string_view amountRefusal(float loanAmount) {
  if (loanAmount > kLargestAmount) return "The largest loan amount is 1000000000";
  return {};
}

std::string_view rateRefusal(float ratePercent) {
  if (ratePercent < kSmallestRate || ratePercent > kLargestRate) {
    return "The rate must be from .001 to 1000 percent";
  }
  return {};
}

// A term of 2.5 years makes 30 payments and passes; 2.55 years make 30.6 and are refused.
std::string_view termRefusal(float loanYears) {
  if (loanYears > kLongestTerm) return "The longest term is 1000 years";
  const float count = paymentCountOf(loanYears);
  if (count < 1.0F || count != std::floor(count)) {
    return "The term must be a whole number of months";
  }
  return {};
}

}  // namespace tavrik
