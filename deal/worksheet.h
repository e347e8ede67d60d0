// The entry screens of the deal worksheet, shared by Sorvane and Kelbrit: the vehicle, its
// option list, the miscellaneous costs, the trade-in and the tax and finance terms. Each fills its
// part of the DealRecord straight from the typed answers and returns when its last question is
// answered; none can be left early. enterDeal runs them in this order and totals the deal.
//
// Every screen asks in yellow on black with a black border; title frames are yellow on red. The
// screens are tables of questions; a taken text answer keeps to the room it has on its row
// (answer_room.h): an option's description ends before the cost column, an answer of the Trade
// Information screen's left column before the Power Equipment column.
#pragma once

#include "console/screen.h"
#include "deal/deal_record.h"

namespace deal {

// "Vehicle Description": the purchase vehicle, new or used, and its base price.
void enterVehicleDescription(console::Console& console, DealRecord& deal);

// The explanation of the option list, then "Option List": options and their costs, nine to a
// page, until an end word or the hundredth option.
void enterOptionList(console::Console& console, DealRecord& deal);

// "Miscellaneous Costs": preparation and destination, the two fees, and whether the fees are
// financed with the loan.
void enterMiscellaneousCosts(console::Console& console, DealRecord& deal);

// The trade-in question and, unless it is answered "N" or "n", the Trade Information screen
// with its Power Equipment column, the Miscellaneous Equipment list (after its explanation) and
// the appraiser and allowance screen.
void enterTradeIn(console::Console& console, DealRecord& deal);

// "Tax & Financial Information": a cleared screen under its title frame, and its six questions
// into the record; the sales-tax answer is taken only as "Y", "y", "N" or "n". The rate is
// stored as typed, a percentage, until computeDealTotals.
void enterTaxAndFinance(console::Console& console, DealRecord& deal);

// A whole deal on a cleared record: the vehicle, the options, the costs, the trade-in and the tax
// and finance terms, in that order, then its totals (computeDealTotals). The summary is the
// caller's to show.
void enterDeal(console::Console& console, DealRecord& deal);

}  // namespace deal
