/*
 * Steps through a loan's payments, keeping the current row, the running totals and the sums of the
 * open year between calls. makePayment takes the interest from the balance in the row, so
 * reduceBalance must run between one payment and the next. When closesYear answers true, closeYear
 * hands over the year's sums and clears them.
 */
#include "tavrik/schedule.h"

#include <cmath>

#include "console/precision.h"

namespace tavrik {

using console::Extended;
using console::extended;
using console::single;

// The annuity factor reads paymentCount_ and monthlyRate_, so those must stay declared before it.
// A first month of 4 puts the first year end at payment 9, December.
LoanSchedule::LoanSchedule(const LoanTerms& terms, float firstMonth)
    : loanAmount_(terms.loanAmount),
      paymentCount_(paymentCountOf(terms.loanYears)),
      monthlyRate_(single(extended(terms.ratePercent) / 1200.0L)),
      annuityFactor_(
          single((1.0L - power(1.0L + extended(monthlyRate_), -extended(paymentCount_))) /
                 extended(monthlyRate_))),
      yearEndPayment_(single(12.0L - (extended(firstMonth) - 1.0L))) {
  row_.tablePayment = single(extended(loanAmount_) / extended(annuityFactor_));
  row_.tablePayment = roundToCents(extended(row_.tablePayment));
  row_.balance = loanAmount_;
}

void LoanSchedule::makePayment() {
  ++paymentsMade_;
  row_.paymentNumber = static_cast<float>(paymentsMade_);
  row_.interestPart = single(extended(row_.balance) * extended(monthlyRate_));
  row_.interestPart = roundToCents(extended(row_.interestPart));
  row_.equityPart = single(extended(row_.tablePayment) - extended(row_.interestPart));
  // The last whole month of the term (for a whole number of payments: payment number n) pays
  // off what the equity column still lacks.
  if (extended(row_.paymentNumber) + 1.0L > extended(paymentCount_)) {
    lastPaymentDone_ = true;
    // With 1000 lent, 912.00 repaid and an equity part of 87.97, 0.03 goes onto payment and equity
    // alike. The totals below must include it.
    const float adjustment =
        single(extended(loanAmount_) - extended(row_.totalEquity) - extended(row_.equityPart));
    row_.tablePayment = single(extended(row_.tablePayment) + extended(adjustment));
    row_.equityPart = single(extended(row_.equityPart) + extended(adjustment));
  }
  row_.totalInterest = single(extended(row_.totalInterest) + extended(row_.interestPart));
  row_.totalEquity = single(extended(row_.totalEquity) + extended(row_.equityPart));
  row_.totalPaid = single(extended(row_.totalPaid) + extended(row_.tablePayment));
  yearInterest_ = single(extended(yearInterest_) + extended(row_.interestPart));
  yearEquity_ = single(extended(yearEquity_) + extended(row_.equityPart));
}

void LoanSchedule::roundRowValues() {
  // The payment number and the year's sums are left out; closeYear rounds the sums.
  for (float* value : {&row_.balance, &row_.tablePayment, &row_.interestPart, &row_.equityPart,
                       &row_.totalInterest, &row_.totalEquity, &row_.totalPaid}) {
    *value = roundRowValue(*value);
  }
}

bool LoanSchedule::closesYear() {
  if (row_.paymentNumber != yearEndPayment_) return false;
  // Moving the mark here allows one call per payment: a second call for payment 9 would compare it
  // with 21.
  yearEndPayment_ = single(extended(yearEndPayment_) + 12.0L);
  return true;
}

void LoanSchedule::reduceBalance() {
  row_.balance = single(extended(row_.balance) - extended(row_.equityPart));
}

YearTotals LoanSchedule::closeYear() {
  YearTotals totals{yearNumber_, roundRowValue(yearInterest_), roundRowValue(yearEquity_)};
  yearInterest_ = 0.0F;
  yearEquity_ = 0.0F;
  yearNumber_ = single(extended(yearNumber_) + 1.0L);
  return totals;
}

}  // namespace tavrik
