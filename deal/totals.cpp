// The deal's totals and the loan table: plain arithmetic over the record, each step evaluated in
// extended precision and stored as a single where the record or a row holds it.
#include "deal/totals.h"

#include <cmath>

#include "console/precision.h"

namespace deal {

using console::extended;
using console::Extended;
using console::single;

LoanInclusion loanInclusionOf(const DealRecord& deal) {
  const bool tax = salesTaxIncluded(deal);
  const bool fees = feesIncluded(deal);
  if (tax && fees) return LoanInclusion::AllIncluded;
  if (fees) return LoanInclusion::SalesTaxOut;
  if (tax) return LoanInclusion::FeesOut;
  return LoanInclusion::BothOut;
}

namespace {

// The two fees as a pair: the registration fees, then the documents fees, added in extended
// precision. Every step that takes the fees together starts from this sum.
Extended feesSum(const DealRecord& deal) {
  return extended(deal.registrationFees) + extended(deal.documentsFees);
}

float feesTotal(const DealRecord& deal) { return single(feesSum(deal)); }

float loanAmountOf(const DealRecord& deal) {
  const Extended balance = extended(deal.balanceDue);
  switch (loanInclusionOf(deal)) {
    case LoanInclusion::AllIncluded:
      return deal.balanceDue;
    case LoanInclusion::SalesTaxOut:
      return single(balance - extended(deal.salesTax));
    case LoanInclusion::FeesOut:
      return single(balance - feesSum(deal));
    case LoanInclusion::BothOut:
      // Not the fees' pair: the sales tax comes first and each fee is added to it in turn, an
      // order whose single-precision result can differ from the tax added to the pair.
      return single(balance - ((extended(deal.salesTax) + extended(deal.registrationFees)) +
                               extended(deal.documentsFees)));
  }
  return deal.balanceDue;
}

}  // namespace

std::optional<NotIncludedLine> notIncludedLine(const DealRecord& deal) {
  NotIncludedLine line;
  switch (loanInclusionOf(deal)) {
    case LoanInclusion::AllIncluded:
      return std::nullopt;
    case LoanInclusion::SalesTaxOut:
      line = {"Sales tax fee not included in loan:", deal.salesTax};
      break;
    case LoanInclusion::FeesOut:
      line = {"Registration and Document fees not included in loan:", feesTotal(deal)};
      break;
    case LoanInclusion::BothOut:
      line = {"Sales tax, Registration, & Document fees not included in loan:",
              single(feesSum(deal) + extended(deal.salesTax))};
      break;
  }
  if (line.amount == 0.0F) return std::nullopt;
  return line;
}

float addUpOptions(const DealRecord& deal) {
  float total = 0.0F;
  forEachOption(deal, [&](const OptionEntry& option) {
    total = single(extended(option.cost) + extended(total));
  });
  return total;
}

void computeDealTotals(DealRecord& deal) {
  deal.salesTaxRate = single(extended(deal.salesTaxRate) / 100.0L);
  deal.optionsTotal = addUpOptions(deal);
  deal.subtotal = single((extended(deal.basePrice) + extended(deal.optionsTotal)) +
                         extended(deal.prepAndDestination));
  deal.salesTax = single((extended(deal.subtotal) - extended(deal.tradeInAllowance)) *
                         extended(deal.salesTaxRate));
  // Not the fees' pair: each fee is added in turn to the subtotal and tax, an order whose
  // single-precision result can differ from adding the pair.
  deal.balanceDue = single(
      (((extended(deal.subtotal) + extended(deal.salesTax)) + extended(deal.registrationFees)) +
       extended(deal.documentsFees)) +
      ((extended(deal.tradeBalanceOwed) - extended(deal.tradeInAllowance)) -
       extended(deal.downPayment)));
  deal.loanAmount = loanAmountOf(deal);
}

bool totalsStayFinite(DealRecord entered) {
  computeDealTotals(entered);
  const std::optional<NotIncludedLine> left = notIncludedLine(entered);
  for (float total : {entered.optionsTotal, entered.subtotal, entered.salesTax, entered.balanceDue,
                      entered.loanAmount, left ? left->amount : 0.0F}) {
    if (!std::isfinite(total)) return false;
  }
  return true;
}

bool tableShown(const DealRecord& deal) {
  return deal.loanAmount > 0.0F && deal.interestRate != 0.0F && deal.shortestPeriod != 0.0F &&
         deal.longestPeriod != 0.0F;
}

namespace {

// Whether a step's value can be stored: finite, and below the point from which rounding to a
// single would overflow. Decided before the cast, so nothing stored is infinite.
bool fitsSingle(Extended value) {
  constexpr Extended kSingleOverflow = 0x1.ffffffp+127L;
  return std::isfinite(value) && std::fabs(value) < kSingleOverflow;
}

// The level monthly payment of `years`, with the rate multiplying last; the discount and
// compound factors stay in extended precision within the step. Empty when the formula has no
// value for these terms: a rate of -1200 (no discount factor), a period of zero (a divisor of
// zero), or a factor or payment beyond the single range.
std::optional<float> monthlyPaymentOf(const DealRecord& deal, float years) {
  const Extended growth = (extended(deal.interestRate) / 1200.0L) + 1.0L;
  if (growth == 0.0L) return std::nullopt;
  const Extended discount = 1.0L / growth;
  const Extended compound = std::pow(discount, extended(years) * 12.0L);
  const Extended divisor = (1.0L - compound) * 1200.0L;
  if (!std::isfinite(divisor) || divisor == 0.0L) return std::nullopt;
  const Extended payment = extended(deal.loanAmount) / divisor * extended(deal.interestRate);
  if (!fitsSingle(payment)) return std::nullopt;
  return single(payment);
}

// The row of one period; not computable when its payment, total loan or loan cost has no value.
LoanRow loanRowOf(const DealRecord& deal, float years) {
  LoanRow row;
  row.period = years;
  const std::optional<float> payment = monthlyPaymentOf(deal, years);
  if (!payment) return row;
  const Extended total = (extended(*payment) * extended(years)) * 12.0L;
  if (!fitsSingle(total)) return row;
  const float totalLoan = single(total);
  const Extended cost = extended(totalLoan) - extended(deal.loanAmount);
  if (!fitsSingle(cost)) return row;
  row.computable = true;
  row.monthlyPayment = *payment;
  row.totalLoan = totalLoan;
  row.loanCost = single(cost);
  return row;
}

}  // namespace

std::vector<LoanRow> computeLoanTable(const DealRecord& deal) {
  std::vector<LoanRow> rows;
  const float longest = deal.longestPeriod;
  float years = deal.shortestPeriod;
  while (years <= longest && static_cast<int>(rows.size()) < kMostLoanRows) {
    rows.push_back(loanRowOf(deal, years));
    const float next = single(extended(years) + 1.0L);
    if (next == years) break;  // a period this large no longer grows by a year
    years = next;
  }
  return rows;
}

std::optional<PeriodsNotShown> periodsNotShown(const DealRecord& deal,
                                               const std::vector<LoanRow>& rows) {
  if (static_cast<int>(rows.size()) < kMostLoanRows) return std::nullopt;
  const float first = single(extended(rows.back().period) + 1.0L);
  if (!(first <= deal.longestPeriod) || first == rows.back().period) return std::nullopt;
  const Extended more = std::floor(extended(deal.longestPeriod) - extended(first));
  return PeriodsNotShown{single(more + 1.0L), first, single(extended(first) + more)};
}

}  // namespace deal
