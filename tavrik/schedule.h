// The amortisation schedule of one loan as plain arithmetic: the payments one after another,
// the year ends and the year totals, without any output. The table flow (amortisation.h)
// writes what this computes.
#pragma once

#include "tavrik/loan.h"

namespace tavrik {

// One row of the table, as it is written.
struct PaymentRow {
  float paymentNumber = 0.0F;
  float balance = 0.0F;  // outstanding before the payment
  float tablePayment = 0.0F;
  float interestPart = 0.0F;
  float equityPart = 0.0F;
  float totalInterest = 0.0F;
  float totalEquity = 0.0F;
  float totalPaid = 0.0F;
};

// The interest and equity of one year, rounded to cents.
struct YearTotals {
  float yearNumber = 0.0F;
  float yearInterest = 0.0F;
  float yearEquity = 0.0F;
};

class LoanSchedule {
 public:
  // A schedule from the first payment; `firstMonth` (1..12) is the calendar month of that
  // payment, so the first year closes after 13 - firstMonth payments.
  LoanSchedule(const LoanTerms& terms, float firstMonth);

  // Makes the next payment: its interest and equity, the last payment's adjustment, the
  // running totals. The payment of the last whole month of the term is the last one.
  void makePayment();
  // The rounding of the row's values to cents when the row is written; the rounded values are
  // the ones carried on.
  void roundRowValues();
  // Whether the payment just made closes a year; moves the year end on by 12 when it does.
  bool closesYear();
  // The balance after the payment just made.
  void reduceBalance();
  // The totals of the year that ends here, rounded to cents; starts the next year.
  YearTotals closeYear();

  bool lastPaymentDone() const { return lastPaymentDone_; }
  const PaymentRow& row() const { return row_; }

 private:
  float loanAmount_;
  float paymentCount_;
  float monthlyRate_;
  float annuityFactor_;
  PaymentRow row_;
  int paymentsMade_ = 0;
  float yearEndPayment_;
  float yearNumber_ = 1.0F;
  float yearInterest_ = 0.0F;
  float yearEquity_ = 0.0F;
  bool lastPaymentDone_ = false;
};

}  // namespace tavrik
