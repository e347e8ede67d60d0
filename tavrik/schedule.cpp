#include "tavrik/schedule.h"

#include <cmath>

namespace tavrik {

namespace {
using Extended = long double;

Extended ext(float value) { return static_cast<Extended>(value); }
float single(Extended value) { return static_cast<float>(value); }
}  // namespace

LoanSchedule::LoanSchedule(const LoanTerms& terms, float firstMonth)
    : loanAmount_(terms.loanAmount),
      paymentCount_(paymentCountOf(terms.loanYears)),
      monthlyRate_(single(ext(terms.ratePercent) / 1200.0L)),
      annuityFactor_(single((1.0L - power(1.0L + ext(monthlyRate_), -ext(paymentCount_))) /
                            ext(monthlyRate_))),
      yearEndPayment_(single(12.0L - (ext(firstMonth) - 1.0L))) {
  row_.tablePayment = single(ext(loanAmount_) / ext(annuityFactor_));
  row_.tablePayment = roundToCents(ext(row_.tablePayment));
  row_.balance = loanAmount_;
}

void LoanSchedule::makePayment() {
  ++paymentsMade_;
  row_.paymentNumber = static_cast<float>(paymentsMade_);
  row_.interestPart = single(ext(row_.balance) * ext(monthlyRate_));
  row_.interestPart = roundToCents(ext(row_.interestPart));
  row_.equityPart = single(ext(row_.tablePayment) - ext(row_.interestPart));
  // The last whole month of the term (for a whole number of payments: payment number n) pays
  // off what the equity column still lacks.
  if (ext(row_.paymentNumber) + 1.0L > ext(paymentCount_)) {
    lastPaymentDone_ = true;
    const float adjustment =
        single(ext(loanAmount_) - ext(row_.totalEquity) - ext(row_.equityPart));
    row_.tablePayment = single(ext(row_.tablePayment) + ext(adjustment));
    row_.equityPart = single(ext(row_.equityPart) + ext(adjustment));
  }
  row_.totalInterest = single(ext(row_.totalInterest) + ext(row_.interestPart));
  row_.totalEquity = single(ext(row_.totalEquity) + ext(row_.equityPart));
  row_.totalPaid = single(ext(row_.totalPaid) + ext(row_.tablePayment));
  yearInterest_ = single(ext(yearInterest_) + ext(row_.interestPart));
  yearEquity_ = single(ext(yearEquity_) + ext(row_.equityPart));
}

void LoanSchedule::roundRowValues() {
  for (float* value : {&row_.balance, &row_.tablePayment, &row_.interestPart, &row_.equityPart,
                       &row_.totalInterest, &row_.totalEquity, &row_.totalPaid}) {
    *value = roundRowValue(*value);
  }
}

bool LoanSchedule::closesYear() {
  if (row_.paymentNumber != yearEndPayment_) return false;
  yearEndPayment_ = single(ext(yearEndPayment_) + 12.0L);
  return true;
}

void LoanSchedule::reduceBalance() { row_.balance = single(ext(row_.balance) - ext(row_.equityPart)); }

YearTotals LoanSchedule::closeYear() {
  YearTotals totals{yearNumber_, roundRowValue(yearInterest_), roundRowValue(yearEquity_)};
  yearInterest_ = 0.0F;
  yearEquity_ = 0.0F;
  yearNumber_ = single(ext(yearNumber_) + 1.0L);
  return totals;
}

}  // namespace tavrik
