/*
 * Works out a loan's payment and summary figures and says why an amount, rate or term is refused.
 * computeLoanSummary builds its totals on the already rounded payment from computeMonthlyPayment,
 * which rests on power. The refusal functions put the bounds into their texts, and termRefusal
 * judges the same paymentCountOf that the summary shows.
 */
#include "tavrik/loan.h"

#include <cmath>
#include <string>

#include "console/numbers.h"
#include "console/precision.h"

namespace tavrik {

using console::Extended;
using console::extended;
using console::single;

long double power(long double base, long double exponent) {
  return std::exp2l(exponent * std::log2l(base));
}

// The floor after adding a half sends negative halves up too: -0.125 gives -12 and so -0.12.
float roundToCents(long double value) { return single(std::floor(value * 100.0L + 0.5L) / 100.0L); }

float roundRowValue(float value) {
  // 65536.00 shows the gain: singles lie 1/128 apart there, so this sum is 65536.0078, the product
  // 6553601 and the result 65536.01.
  const float shifted = single(extended(value) + extended(0.005F));
  const float hundredfold = single(extended(shifted) * 100.0L);
  const float whole = single(std::floor(extended(hundredfold)));
  return single(extended(whole) / 100.0L);
}

float paymentCountOf(float loanYears) { return single(extended(loanYears) * 12.0L); }

float computeMonthlyPayment(const LoanTerms& terms) {
  // The binding order: years x 12; rate / 1200 + 1; the power; 1 over it; 1 minus that;
  // times 1200; the amount divided by that; times the rate.
  const Extended months = extended(terms.loanYears) * 12.0L;
  const Extended growth = extended(terms.ratePercent) / 1200.0L + 1.0L;
  const Extended compounded = power(growth, months);
  // A zero rate would make growth 1 and this 0. For 1000 at 12 % over one year it is about 135.06,
  // which gives a payment of 88.85.
  const Extended denominator = (1.0L - 1.0L / compounded) * 1200.0L;
  const float payment =
      single(extended(terms.loanAmount) / denominator * extended(terms.ratePercent));
  return roundToCents(extended(payment));
}

LoanSummary computeLoanSummary(const LoanTerms& terms) {
  LoanSummary summary;
  summary.paymentCount = paymentCountOf(terms.loanYears);
  summary.monthlyPayment = computeMonthlyPayment(terms);
  // Twelve payments of 88.85 repay 1066.20, a cost of 66.20 on 1000.
  const Extended repaid = extended(summary.monthlyPayment) * 12.0L * extended(terms.loanYears);
  summary.totalRepayment = single(repaid);
  const float cost = single(repaid - extended(terms.loanAmount));
  summary.loanCost = roundToCents(extended(cost));
  return summary;
}

namespace {

// A bound as its refusal states it: a whole one in all its digits, another in the plain number
// form without the sign's blank (every bound is positive).
std::string statedBound(float bound) {
  if (bound == std::floor(bound)) return std::to_string(static_cast<long long>(bound));
  return console::plainText(bound).substr(1);
}

}  // namespace

std::string_view amountRefusal(float loanAmount) {
  // Static, because the returned view must outlive the call.
  static const std::string kRefusal = "The largest loan amount is " + statedBound(kLargestAmount);
  if (loanAmount > kLargestAmount) return kRefusal;
  return {};
}

std::string_view rateRefusal(float ratePercent) {
  static const std::string kRefusal = "The rate must be from " + statedBound(kSmallestRate) +
                                      " to " + statedBound(kLargestRate) + " percent";
  if (ratePercent < kSmallestRate || ratePercent > kLargestRate) return kRefusal;
  return {};
}

std::string_view termRefusal(float loanYears) {
  static const std::string kLongest = "The longest term is " + statedBound(kLongestTerm) + " years";
  if (loanYears > kLongestTerm) return kLongest;
  // 2.5 years give 30 and pass; 2.3 give 27.6 and are refused.
  const float count = paymentCountOf(loanYears);
  if (count < 1.0F || count != std::floor(count)) {
    return "The term must be a whole number of months";
  }
  return {};
}

}  // namespace tavrik
