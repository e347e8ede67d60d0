// The printed deal analysis on a fake printer: the exact bytes of a whole copy, the layout of its
// lines in the cases that change them, further copies, and a printer that fails in the middle.
#include "deal/printout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/columns.h"
#include "deal/summary.h"
#include "example_deals.h"
#include "printout_head.h"
#include "tests/support/fake_binding.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace deal {
namespace {

using examples::dealWithAFullTradeIn;

// The record comes in by value, so computeDealTotals fills in a private copy and the caller's
// record keeps its derived amounts as they were. A test changes the inputs first and calls this
// last. A change made after it would leave subtotal, tax, balance and loan amount belonging to the
// old inputs.
DealRecord totalled(DealRecord deal) {
  computeDealTotals(deal);
  return deal;
}

// dealWithAFullTradeIn on paper, worked out by hand. Options 1170.75, subtotal 11670.75, tax
// (11670.75 - 3000) x 5 % = 433.5375, balance due 9454.2875 (9454.287109375 as a single), loan
// 9454.287109375 - 433.5375061 = 9020.75.

const std::string kKelbritHeadLines =
    "                              Kelbrit\r\n"
    "                              _________________\r\n"
    "\r\n";

// The amounts stand in one column: the dollar sign at column 56, then a field of eight, so
// -3000.00 just fits. Allowance and down payment are printed with a minus because they lower the
// balance: 11670.75 - 3000 + 1200 + 433.5375 + 100 + 50 - 1000 = 9454.2875, printed as 9454.29.
// The form feed ends the page, and its own CR LF puts the next section at the start of a line.
const std::string kVehicleAndMoneyPage =
    "                             VEHICLE DESCRIPTION\r\n"
    "                             -------------------\r\n"
    "\r\n"
    "Model Year:  1990     Make: Arvell               Model: Tessin GL\r\n"
    "Body Style: 4-door sedan             Ext. Color: Blue\r\n"
    "Top: Vinyl                 Int. Color/Trim: Grey cloth     New/Used: New\r\n"
    "\r\n"
    "\r\n"
    "Base Price:                                            $10000.00\r\n"
    "Air conditioning                                       $  800.00\r\n"
    "AM/FM stereo                                           $  250.50\r\n"
    "Tinted glass                                           $  120.25\r\n"
    "Preparation & Destination:                             $  500.00\r\n"
    "                                                       ---------\r\n"
    "                                       SubTotal:       $11670.75\r\n"
    "                                                       ---------\r\n"
    "Trade-in Allowance:                                    $-3000.00\r\n"
    "Balance Owed on Trade:                                 $ 1200.00\r\n"
    "Sales Tax @ 5 %:                                       $  433.54\r\n"
    "Registration Fee:                                      $  100.00\r\n"
    "Document Fees:                                         $   50.00\r\n"
    "Down Payment:                                          $-1000.00\r\n"
    "                                                       ---------\r\n"
    "Balance Due:                                           $ 9454.29\r\n"
    "                                                       ---------\r\n"
    "\f\r\n";

// The allowance is positive here, while the money page shows the same amount with a minus. Power
// items are printed with a space after them, so the line ends in a space before its CR LF. The
// empty line below that line comes from RWD, which ends the line itself. Without RWD the next
// heading follows at once, as the layout cases show.
const std::string kTradeInSection =
    "                            Trade Information\r\n"
    "                            -----------------\r\n"
    "\r\n"
    "Model Year:  1984     Make: Calder               Model: Rowan\r\n"
    "Body Style: Wagon                                Ext. Color: Red\r\n"
    "Int. Color/Trim: Tan vinyl                       Top: Hard\r\n"
    "Engine: V6                                       Trans.: Automatic\r\n"
    "Radio: AM/FM               Mileage: 64,200       V.I.N.: 1CR4W84L2EX100234\r\n"
    "Purch./When: Ours/1984\r\n"
    "Added Value Items: New tyres\r\n"
    "Balance owed: $ 1200.00    A.C.V.: $ 2500.00\r\n"
    "                                Power Equipment\r\n"
    "\r\n"
    "PS PB A/C PW DL TILT CC PT PA RWD \r\n"
    "\r\n"
    "                           Miscellaneous Equiptment\r\n"
    "Roof rack\r\n"
    "Tow bar\r\n"
    "\r\n"
    "Appraiser: J. Harl                     Trade-in Allowance: $ 3000.00\r\n"
    "\r\n"
    "_______________________________________________________________________________\r\n";

// Kelbrit's one empty line after the trade-in rule.
const std::string kKelbritLineAfterRule = "\r\n";

// The totals come from the unrounded payment, so they can't be checked from the printed one: 12 x
// 801.48 is 9617.76, but the line says 9617.79. Loan cost is the total less the loan amount, for
// one year 9617.79 - 9020.75 = 597.04. The two empty lines at the end belong to this section and
// vanish with it when no loan analysis is printed.
const std::string kLoanAnalysis =
    "                                 Loan Analysis\r\n"
    "                                 -------------\r\n"
    "\r\n"
    "\r\n"
    "Loan Amount:$ 9020.75\r\n"
    "\r\n"
    "\r\n"
    "Years                Payment                   Total Loan          Loan Cost\r\n"
    "-----                -------                   ----------          ---------\r\n"
    "\r\n"
    " 1                 $  801.48                   $ 9617.79           $  597.04\r\n"
    " 2                 $  424.64                   $10191.31           $ 1170.56\r\n"
    " 3                 $  299.62                   $10786.25           $ 1765.50\r\n"
    " 4                 $  237.55                   $11402.45           $ 2381.70\r\n"
    " 5                 $  200.66                   $12039.70           $ 3018.95\r\n"
    "\r\n"
    "\r\n"
    "Payments based on an interest rate of: 12 percent\r\n"
    "\r\n"
    "\r\n";

// The sales tax is left out of the loan in this deal, which is why the loan amount is 433.54 below
// the balance due. The line names that amount. The form feed with its CR LF closes the copy
// whether or not the line is printed.
const std::string kClosingLines =
    "Sales tax fee not included in loan:$  433.54\r\n"
    "\f\r\n";

// The parts are strings built at run time in the order of their definitions, so this one has to
// stay below them. Placed higher, it would read strings that do not exist yet. The empty line
// after the rule is a part of its own so that tests with another head can leave it out.
const std::string kWholeKelbritCopy = kKelbritHeadLines + kVehicleAndMoneyPage + kTradeInSection +
                                      kKelbritLineAfterRule + kLoanAnalysis + kClosingLines;

// A printer desk as the deal programs set it up: channel 1 with the device and disk errors
// treated and the recovery installed, on a fake printer.
struct Desk : test_support::ScriptedRun {
  // The base is built first with its choice of treated errors, so the channel exists by the time
  // the body installs the recovery on it. With the recovery in place, a treated error shows a
  // message and waits for ENTER, and the failed step is then tried again.
  Desk() : ScriptedRun(console::TreatedErrors::DeviceAndDiskErrors) {
    console::installRecovery(channel.recovery());
  }

  // Prints one copy with the Kelbrit head, on printer 1 unless the test names another. The record
  // is printed as given, so its totals must have been computed before the call.
  void print(const DealRecord& deal, console::Device device = console::Device::printer(1)) {
    printDealAnalysis(channel, deal, device, testing::titledHead());
  }
};

// Every character that is neither printable nor CR, LF or the form feed.
std::string controlCharactersIn(const std::string& printed) {
  std::string found;
  for (char c : printed) {
    // Plain char may be signed, and a byte of 0x80 or more would then be negative and count as
    // below 0x20. The cast keeps such bytes out of the result.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != '\r' && byte != '\n' && byte != '\f') found += c;
    // DEL is the one ASCII control character above the printable range, so the test for bytes
    // below 0x20 misses it.
    if (byte == 0x7F) found += c;
  }
  // The characters themselves are returned rather than a yes or no, so a failed comparison with
  // the empty string shows which ones got through.
  return found;
}

// Compares the copy byte for byte, with spacing and line ends, and then checks that the printer
// was opened once, closed once and that the channel is left closed.
TEST(DealPrintout, OneWholeCopyWithTheKelbritHead) {
  Desk desk;
  desk.print(totalled(dealWithAFullTradeIn()));
  EXPECT_EQ(desk.binding.printed(1), kWholeKelbritCopy);
  EXPECT_EQ(desk.binding.printerOpens(), 1);
  EXPECT_EQ(desk.binding.printerCloses(), 1);
  EXPECT_FALSE(desk.binding.printerIsOpen());
  EXPECT_FALSE(desk.channel.isOpen());
}

// Both copies go through the same channel, so a column or state left over from the first would
// show in the second. The printer is opened and closed again for the second copy rather than held
// open between them.
TEST(DealPrintout, ASecondCopyIsIdenticalToTheFirst) {
  Desk desk;
  const DealRecord deal = totalled(dealWithAFullTradeIn());
  desk.print(deal);
  desk.print(deal);
  EXPECT_EQ(desk.binding.printed(1), kWholeKelbritCopy + kWholeKelbritCopy);
  EXPECT_EQ(desk.binding.printerOpens(), 2);
  EXPECT_EQ(desk.binding.printerCloses(), 2);
}

// The empty text for printer 1 matters as much as the copy on printer 3: it shows that no part of
// the printout falls back to the default printer.
TEST(DealPrintout, TheCopyGoesToTheChosenPrinter) {
  Desk desk;
  desk.print(totalled(dealWithAFullTradeIn()), console::Device::printer(3));
  EXPECT_EQ(desk.binding.printed(3), kWholeKelbritCopy);
  EXPECT_EQ(desk.binding.printed(1), "");
}

// Sorvane's head goes through the same seam: its own lines first, and no empty line after the
// trade-in rule. From "VEHICLE DESCRIPTION" on the copy is Kelbrit's but for that line.
TEST(DealPrintout, AnotherProgramsHeadAndNoEmptyLineAfterTheTradeInRule) {
  Desk desk;
  // The second piece is an empty function, which the body must take as nothing to write rather
  // than call. Columns count from 1, so text at column 5 has four spaces before it.
  const PrintoutHead head{
      [](console::Channel& channel) { console::writeRow(channel, {console::at(5, "HEAD")}); }, {}};
  printDealAnalysis(desk.channel, totalled(dealWithAFullTradeIn()), console::Device::printer(2),
                    head);
  EXPECT_EQ(desk.binding.printed(2), "    HEAD\r\n" + kVehicleAndMoneyPage + kTradeInSection +
                                         kLoanAnalysis + kClosingLines);
}

// What a program writes after the trade-in rule stands between the rule and the loan analysis.
TEST(DealPrintout, AProgramsPieceAfterTheTradeInRuleFollowsTheRule) {
  Desk desk;
  // This time the head is the empty piece, so the copy begins directly with the vehicle
  // description. Text at column 3 gets two spaces before it.
  const PrintoutHead head{
      {}, [](console::Channel& channel) { console::writeRow(channel, {console::at(3, "TAIL")}); }};
  printDealAnalysis(desk.channel, totalled(dealWithAFullTradeIn()), console::Device::printer(2),
                    head);
  EXPECT_EQ(desk.binding.printed(2),
            kVehicleAndMoneyPage + kTradeInSection + "  TAIL\r\n" + kLoanAnalysis + kClosingLines);
}

// --- the copies both programs offer ---

// The printer number, the ready screen, then one copy for the first and one more for every yes to
// "Another Copy" (each yes answered by the ready screen's ENTER).
TEST(DealPrintout, PrintCopiesPrintsOneCopyAndOneMoreForEveryYes) {
  struct Case {
    std::string keys;
    int copies;
  };
  // In the second script, 3 and ENTER choose the printer, ENTER answers the ready screen and the
  // first copy is printed. Y asks for another, ENTER answers the ready screen again, and N ends it
  // after two copies. The printer number is asked once only. The third script mixes small and
  // capital letters to show that both are accepted.
  const std::vector<Case> cases = {
      {"3\r\rN", 1},
      {"3\r\rY\rN", 2},
      {"3\r\ry\rY\rn", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Desk desk;
    const DealRecord deal = totalled(dealWithAFullTradeIn());
    const console::ProgramEnd end =
        desk.run(c.keys, [&](console::Console& screen, console::Channel& channel) {
          printCopies(screen, channel, deal, testing::titledHead());
        });
    EXPECT_EQ(end.status, 0);
    // A key left over would mean that a question was skipped. A question too many would run out of
    // keys and fail as well, so the script pins the exact number of prompts.
    EXPECT_EQ(desk.terminal.keysLeft(), 0U);
    std::string expected;
    // The copies must follow one another with nothing between them, so the expected text is the
    // same copy repeated.
    for (int copy = 0; copy < c.copies; ++copy) expected += kWholeKelbritCopy;
    EXPECT_EQ(desk.binding.printed(3), expected);
    EXPECT_EQ(desk.binding.printed(1), "");
    EXPECT_EQ(desk.binding.printerOpens(), c.copies);
    EXPECT_EQ(desk.binding.printerCloses(), c.copies);
    // The last "Another Copy" box, answered no, stays on the screen.
    EXPECT_EQ(trimmedRow(desk.console.frame(), 12),
              std::string(27, ' ') + "\u2551   Another Copy   Y/N: \u2551");
  }
}

// --- the layout of the lines ---

struct LayoutCase {
  const char* name;
  // A plain function pointer is enough, since the lambdas in the table capture nothing and
  // clearTradeIn has the same signature.
  void (*change)(DealRecord&);       // applied before the totals are computed
  std::vector<std::string> present;  // runs of whole lines, each found in the copy as it stands
  std::vector<std::string> absent;   // texts found nowhere in the copy
};

const std::string kMiscHeading = "                           Miscellaneous Equiptment\r\n";
// The empty line below the heading is included, so a case can go straight on with the line of
// items.
const std::string kPowerHeading = "                                Power Equipment\r\n\r\n";
// The same rule that closes the trade-in section. Cases without a loan analysis use it to show
// that the closing line follows after just the one empty line.
const std::string kRule = std::string(79, '_') + "\r\n";
const std::string kLoanTitle = "                                 Loan Analysis\r\n";

// Takes the whole trade-in out of the record. Setting the answer to N would not do: a case below
// changes only the answer and still gets the section. The fields are therefore emptied one by one.
void clearTradeIn(DealRecord& deal) {
  // A fresh record supplies the empty equipment lists, so the number of their slots need not be
  // repeated here.
  const DealRecord cleared;
  deal.tradeInAnswer = "N";
  deal.tradeModelYear = 0.0F;
  deal.tradeMake = deal.tradeModel = deal.tradeBodyStyle = deal.tradeEngine =
      deal.tradeTransmission = "";
  deal.tradeTop = deal.tradeInteriorColorTrim = deal.tradeRadio = deal.tradeExteriorColor = "";
  deal.tradeMileage = deal.tradeVin = deal.tradePurchasedFromWhen = deal.tradeAddedValueItems = "";
  deal.tradeBalanceOwed = deal.tradeAcv = deal.tradeInAllowance = 0.0F;
  deal.powerEquipment = cleared.powerEquipment;
  deal.miscEquipment = cleared.miscEquipment;
  deal.appraiser = "";
}

// The cases start from the full trade-in deal and change as little as they need. Some amounts
// worked out: without a trade-in the tax is 11670.75 x 5 % = 583.5375; at 7.25 % it is 8670.75 x
// 0.0725 = 628.63; tax and both fees left out come to 433.5375 + 100 + 50 = 583.5375. A down
// payment of 20000 needs nine places with its minus, one more than the field has, so a percent
// sign marks the overflow and the number is printed in full.
const LayoutCase kLayoutCases[] = {
    {"a four-digit model year puts the make at column 29",
     [](DealRecord&) {},
     {"Model Year:  1990     Make: Arvell               Model: Tessin GL\r\n"},
     {}},
    {"a two-digit model year leaves the make at column 29",
     [](DealRecord& d) { d.modelYear = 88.0F; },
     {"Model Year:  88       Make: Arvell               Model: Tessin GL\r\n"},
     {}},
    {"a make of 21 characters is followed directly by the model at column 50",
     [](DealRecord& d) { d.make = "Abcdefghijklmnopqrstu"; },
     {"Model Year:  1990     Make: AbcdefghijklmnopqrstuModel: Tessin GL\r\n"},
     {}},
    {"a make of 22 characters pushes the model to column 50 of the next line",
     [](DealRecord& d) { d.make = "Abcdefghijklmnopqrstuv"; },
     {"Model Year:  1990     Make: Abcdefghijklmnopqrstuv\r\n"
      "                                                 Model: Tessin GL\r\n"},
     {}},
    {"empty texts print as nothing, the columns stay",
     [](DealRecord& d) {
       // A year of zero is printed as the digit 0, unlike the empty texts, which leave just their
       // labels.
       d.modelYear = 0.0F;
       d.make = d.model = "";
     },
     {"Model Year:  0        Make:                      Model: \r\n"},
     {}},
    {"no options: the preparation line follows the base price",
     [](DealRecord& d) {
       // The end marker counts in capitals as well as in small letters. It stands in the first
       // slot, so the options still stored behind it are not listed.
       d.options[0] = {"EXIT", 0.0F};
     },
     {"Base Price:                                            $10000.00\r\n"
      "Preparation & Destination:                             $  500.00\r\n"},
     {"Air conditioning"}},
    {"an option called Exit is listed, and the list stops at exit",
     [](DealRecord& d) {
       // Mixed case is no end marker, so "Exit" is an ordinary option with its cost. The marker in
       // the next slot replaces "Tinted glass", and the entry behind it must stay unread.
       d.options[1] = {"Exit", 250.5F};
       d.options[2] = {"exit", 0.0F};
       d.options[3] = {"Never listed", 9.0F};
     },
     {"Air conditioning                                       $  800.00\r\n"
      "Exit                                                   $  250.50\r\n"
      "Preparation & Destination:                             $  500.00\r\n"},
     {"Never listed", "Tinted glass"}},
    {"a description past column 55 puts its cost at column 56 of the next line",
     [](DealRecord& d) { d.options[0].description = std::string(56, 'A'); },
     {std::string(56, 'A') + "\r\n" + std::string(55, ' ') + "$  800.00\r\n"},
     {}},
    {"no trade-in: the loan analysis right after the first form feed, a zero allowance",
     clearTradeIn,
     {"Trade-in Allowance:                                    $    0.00\r\n"
      "Sales Tax @ 5 %:                                       $  583.54\r\n",
      "\f\r\n" + kLoanTitle},
     {"Trade Information", "Balance Owed on Trade:", "Power Equipment", "Appraiser:"}},
    {"a trade-in answer of no still means a trade-in",
     [](DealRecord& d) { d.tradeInAnswer = "no"; },
     {"\f\r\n                            Trade Information\r\n"},
     {}},
    {"a balance owed of zero: no balance line in the money column",
     [](DealRecord& d) { d.tradeBalanceOwed = 0.0F; },
     {"Trade-in Allowance:                                    $-3000.00\r\n"
      "Sales Tax @ 5 %:                                       $  433.54\r\n",
      "Balance owed: $    0.00    A.C.V.: $ 2500.00\r\n"},
     {"Balance Owed on Trade:"}},
    {"a balance owed below zero: no balance line in the money column, the section shows it",
     [](DealRecord& d) { d.tradeBalanceOwed = -500.0F; },
     {"Balance owed: $ -500.00    A.C.V.: $ 2500.00\r\n"},
     {"Balance Owed on Trade:"}},
    {"PS and PB only: the misc heading on the very next line",
     [](DealRecord& d) {
       // Only a single y, small or capital, selects an item. "yes", "YES", "Yes" and "1" do not,
       // so of the ten slots just the first two are printed. With RWD not chosen, the line is
       // ended once and no empty line follows.
       d.powerEquipment = {"Y", "y", "N", "n", "", "yes", "YES", "1", "Yes", "n"};
     },
     {kPowerHeading + "PS PB \r\n" + kMiscHeading},
     {"TILT", "RWD"}},
    {"Tilt alone prints TILT",
     [](DealRecord& d) { d.powerEquipment = {"", "", "", "", "", "y", "", "", "", ""}; },
     {kPowerHeading + "TILT \r\n" + kMiscHeading},
     {}},
    {"RWD alone ends its line and an empty line follows",
     [](DealRecord& d) { d.powerEquipment = {"", "", "", "", "", "", "", "", "", "Y"}; },
     {kPowerHeading + "RWD \r\n\r\n" + kMiscHeading},
     {}},
    {"no power equipment: an empty line",
     [](DealRecord& d) { d.powerEquipment = {}; },
     {kPowerHeading + "\r\n" + kMiscHeading},
     {}},
    {"no miscellaneous items: the heading, then the empty line",
     [](DealRecord& d) {
       // The marker in the first slot ends the list at once, and the text left in the second slot
       // must not appear.
       d.miscEquipment = {"exit", "Not listed", "", "", ""};
     },
     {kMiscHeading + "\r\nAppraiser: J. Harl"},
     {"Not listed"}},
    {"five miscellaneous items and no end marker",
     [](DealRecord& d) {
       // With the five slots full there is no room for a marker, so the walk has to stop at the
       // end of the list by itself.
       d.miscEquipment = {"One", "Two", "Three", "Four", "Five"};
     },
     {kMiscHeading + "One\r\nTwo\r\nThree\r\nFour\r\nFive\r\n\r\nAppraiser: J. Harl"},
     {}},
    {"interest rate zero: no loan analysis, the not-included line after the trade-in section",
     [](DealRecord& d) { d.interestRate = 0.0F; },
     {kRule + "\r\nSales tax fee not included in loan:$  433.54\r\n\f\r\n"},
     {"Loan Analysis", "Payments based on"}},
    {"a loan amount below zero: no loan analysis, an overflowing down payment",
     [](DealRecord& d) { d.downPayment = 20000.0F; },
     {"Down Payment:                                          $%-20000.00\r\n",
      kRule + "\r\nSales tax fee not included in loan:$  433.54\r\n\f\r\n"},
     {"Loan Analysis"}},
    {"no down payment prints a zero without a minus",
     [](DealRecord& d) { d.downPayment = 0.0F; },
     {"Down Payment:                                          $    0.00\r\n"},
     {}},
    {"everything financed: no not-included line",
     [](DealRecord& d) { d.includeSalesTaxAnswer = "y"; },
     {"Payments based on an interest rate of: 12 percent\r\n\r\n\r\n\f\r\n"},
     {"not included in loan"}},
    {"sales tax out at a zero rate: no not-included line",
     [](DealRecord& d) { d.salesTaxRate = 0.0F; },
     {"Sales Tax @ 0 %:                                       $    0.00\r\n",
      "Payments based on an interest rate of: 12 percent\r\n\r\n\r\n\f\r\n"},
     {"not included in loan"}},
    {"a rate with decimals in the sales tax line",
     [](DealRecord& d) { d.salesTaxRate = 7.25F; },
     {"Sales Tax @ 7.25 %:                                    $  628.63\r\n"},
     {}},
    {"both out: the longest not-included line",
     [](DealRecord& d) { d.includeFeesAnswer = "n"; },
     {"Sales tax, Registration, & Document fees not included in loan:$  583.54\r\n\f\r\n"},
     {}},
    {"shortest period above the longest: the headings and no rows",
     [](DealRecord& d) {
       // The first period is already past the last, so no row is printed. What remains is the
       // empty line under the headings and the two before the interest line. The absent amount is
       // the one-year payment.
       d.shortestPeriod = 3.0F;
       d.longestPeriod = 1.0F;
     },
     {"-----                -------                   ----------          ---------\r\n"
      "\r\n"
      "\r\n"
      "\r\n"
      "Payments based on an interest rate of: 12 percent\r\n"},
     {"$  801.48"}},
    {"periods without a payment say so, the period at column 1",
     [](DealRecord& d) {
       // At -1200 percent a year the monthly rate is -1, so one plus the rate is zero and the loan
       // formula gives no payment. The row then says so in words. The minus in the last line takes
       // the place of the space that stands before a positive rate.
       d.interestRate = -1200.0F;
       d.longestPeriod = 2.0F;
     },
     {"\r\n"
      " 1                 No payment can be computed for this period\r\n"
      " 2                 No payment can be computed for this period\r\n"
      "\r\n"
      "\r\n"
      "Payments based on an interest rate of:-1200 percent\r\n"},
     {}},
    {"a stored range longer than the table: a line in words after the fortieth row",
     [](DealRecord& d) {
       // The table holds forty rows, so a range of 1 to 50 leaves 50 - 40 = 10 periods, 41 to 50,
       // for the line in words. The rate without payments keeps the rows in fixed words, so the
       // case depends on no computed amounts.
       d.interestRate = -1200.0F;
       d.shortestPeriod = 1.0F;
       d.longestPeriod = 50.0F;
     },
     {" 40                No payment can be computed for this period\r\n"
      "10 more loan periods (41 to 50 years) are not shown\r\n"
      "\r\n"
      "\r\n"
      "Payments based on an interest rate of:-1200 percent\r\n"},
     {" 41 "}},
    {"one period past the table is one period in words",
     [](DealRecord& d) {
       // Periods go up by one from the shortest, so the fortieth row is 1.5 + 39 = 40.5 and only
       // 41.5 is left over. The sentence must then use the singular and name one period, not a
       // range.
       d.interestRate = -1200.0F;
       d.shortestPeriod = 1.5F;
       d.longestPeriod = 41.5F;
     },
     {" 40.5              No payment can be computed for this period\r\n"
      "1 more loan period (41.5 years) is not shown\r\n"},
     {}},
    {"a range the table holds whole has no such line",
     [](DealRecord& d) {
       // The limit itself: 1 to 40 fills the forty rows exactly, and the two empty lines follow
       // the last row with nothing between.
       d.interestRate = -1200.0F;
       d.shortestPeriod = 1.0F;
       d.longestPeriod = 40.0F;
     },
     {" 40                No payment can be computed for this period\r\n"
      "\r\n"
      "\r\n"
      "Payments based on an interest rate of:-1200 percent\r\n"},
     {"not shown"}},
};

// Prints the changed deals on fresh desks, looks for the expected and the unwanted texts, and then
// checks what holds whatever the case: no stray control characters, the head first and the form
// feed last.
TEST(DealPrintout, LayoutCases) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    DealRecord deal = dealWithAFullTradeIn();
    // The change comes before the totals, so tax, balance and loan amount follow from the changed
    // inputs.
    c.change(deal);
    Desk desk;
    desk.print(totalled(deal));
    const std::string printed = desk.binding.printed(1);
    for (const std::string& lines : c.present) {
      // The line feed put in front makes the match start at the beginning of a line, so wrong
      // leading spaces are not overlooked. It also means that the very first line of a copy could
      // not be found this way; the head is checked separately below.
      EXPECT_NE(printed.find("\n" + lines), std::string::npos) << "missing:\n"
                                                               << lines << "\nin:\n"
                                                               << printed;
    }
    for (const std::string& text : c.absent) {
      EXPECT_EQ(printed.find(text), std::string::npos) << "found: " << text;
    }
    EXPECT_EQ(controlCharactersIn(printed), "");
    EXPECT_EQ(printed.substr(0, kKelbritHeadLines.size()), kKelbritHeadLines);
    // A copy shorter than three characters would make the subtraction wrap round, and substr would
    // throw instead of reporting a mismatch.
    EXPECT_EQ(printed.substr(printed.size() - 3), "\f\r\n");
  }
}

// --- the options total added up again ---

TEST(DealPrintout, TheOptionLinesAddTheTotalUpAgainTheSameWay) {
  // Calls writeOptionLines by itself, so the test opens and closes the channel, which
  // printDealAnalysis otherwise does.
  Desk desk;
  DealRecord deal;
  deal.options[0] = {"Exit", 10.5F};
  deal.options[1] = {"Mats", 20.25F};
  deal.options[2] = {"exit", 99.0F};  // the end marker: never read
  deal.options[3] = {"After", 5.0F};
  desk.channel.open(console::Device::printer(1));
  // The sum 10.5 + 20.25 = 30.75 has an exact binary value, so plain equality is right here. A
  // larger result would mean that the end marker's 99 or the entry behind it had been added.
  EXPECT_EQ(writeOptionLines(desk.channel, deal), 30.75F);
  desk.channel.close();
  EXPECT_EQ(desk.binding.printed(1),
            "Exit                                                   $   10.50\r\n"
            "Mats                                                   $   20.25\r\n");
}

TEST(DealPrintout, AHundredOptionsAddUpToTheStoredTotal) {
  Desk desk;
  DealRecord deal;
  // All the slots are filled and none holds an end marker, so the walk must stop after the last
  // slot.
  for (OptionEntry& option : deal.options) option = {"Part", 0.1F};
  computeDealTotals(deal);
  desk.channel.open(console::Device::printer(1));
  const float reAdded = writeOptionLines(desk.channel, deal);
  desk.channel.close();
  // 0.1 added a hundred times, each sum kept as a single: 10.0000019073486328125.
  EXPECT_EQ(reAdded, 0x1.400004p+3F);
  // The two sums agree only while both add in the same order and round to a single after each
  // step. Adding in double and rounding once at the end would give 10 exactly and no longer match
  // the stored total.
  EXPECT_EQ(reAdded, deal.optionsTotal);
  std::string hundredLines;
  for (int line = 0; line < 100; ++line)
    hundredLines += "Part                                                   $    0.10\r\n";
  EXPECT_EQ(desk.binding.printed(1), hundredLines);
}

// --- printer failures ---

// The number of the printer write that sends `bytes` in a clean copy of `deal` (counted from 1,
// as the fake binding counts the writes that go through).
int writeNumberOf(const DealRecord& deal, std::string_view bytes) {
  // The clean copy is printed on a desk of its own, so looking up the number leaves no bytes or
  // counts on the desk of the calling test. Tests name the step by its text and need no change
  // when lines are added before it.
  Desk desk;
  desk.print(deal);
  int number = 0;
  for (const FakeBinding::Attempt& attempt : desk.binding.attempts()) {
    if (attempt.operation != FakeBinding::Operation::WritePrinter) continue;
    ++number;
    // The whole write has to match, not a part of it, and the first match wins. A text that occurs
    // twice in a copy gives the number of its first write.
    if (attempt.bytes == bytes) return number;
  }
  // The failure is recorded without stopping the test. Zero is returned because no write has that
  // number, counting from 1.
  ADD_FAILURE() << "no write of " << bytes;
  return 0;
}

TEST(DealPrintout, OutOfPaperInTheTradeInSectionIsRecoveredWithNothingLostOrDoubled) {
  const DealRecord deal = totalled(dealWithAFullTradeIn());
  // "Mileage: " lies in the middle of a line, so a recovery that started the line again would
  // print the radio twice, and one that skipped the step would lose the label.
  const int mileage = writeNumberOf(deal, "Mileage: ");
  Desk desk;
  desk.binding.failPrinterWrite(mileage, console::ErrorNumber::OutOfPaper);
  // The screen is kept from before the failure, to be compared once the message has been answered.
  const console::Frame before = desk.console.frame();
  // Recording has to be on before the copy starts, because the message is visible only while the
  // program waits and is gone when print returns. The ENTER is typed ahead for the same reason:
  // the test gets no turn in between.
  desk.terminal.recordEnters();
  desk.terminal.type("\r");
  desk.print(deal);
  EXPECT_EQ(desk.binding.printed(1), kWholeKelbritCopy);
  int failures = 0;
  for (const FakeBinding::Attempt& attempt : desk.binding.attempts()) {
    if (attempt.error == console::ErrorNumber::None) continue;
    ++failures;
    EXPECT_EQ(attempt.error, console::ErrorNumber::OutOfPaper);
    EXPECT_EQ(attempt.bytes, "Mileage: ");
  }
  // One failed attempt and a complete copy together show that the second try of the same write
  // went through.
  EXPECT_EQ(failures, 1);
  // An assertion that stops the test, since the next line reads the first recorded frame and there
  // may be none.
  ASSERT_EQ(desk.terminal.framesAtEnters().size(), 1U);
  EXPECT_EQ(trimmedRow(desk.terminal.framesAtEnters()[0], 1),
            "DEVICE NOT READY. FIX AND PRESS ENTER.");
  EXPECT_TRUE(desk.console.frame().cells == before.cells);  // the message put away once answered
  EXPECT_EQ(desk.terminal.keysLeft(), 0U);
  EXPECT_EQ(desk.binding.printerOpens(), 1);
  EXPECT_EQ(desk.binding.printerCloses(), 1);
}

TEST(DealPrintout, TheRecoveryWaitsForEnterWithThePrintoutStoppedAtTheFailedStep) {
  const DealRecord deal = totalled(dealWithAFullTradeIn());
  Desk desk;
  desk.binding.failPrinterWrite(writeNumberOf(deal, "Mileage: "), console::ErrorNumber::OutOfPaper);
  // No key is typed, so the wait for ENTER finds the script empty and throws. That freezes the
  // printout at the failed step for the checks below.
  EXPECT_THROW(desk.print(deal), test_support::ScriptExhausted);
  EXPECT_EQ(trimmedRow(desk.console, 1), "DEVICE NOT READY. FIX AND PRESS ENTER.");
  // The spaces up to the mileage column are already on paper, since they went out before the write
  // that failed. Trying again must therefore send the label alone and not the spaces a second
  // time.
  EXPECT_EQ(desk.binding.printed(1),
            kKelbritHeadLines + kVehicleAndMoneyPage +
                "                            Trade Information\r\n"
                "                            -----------------\r\n"
                "\r\n"
                "Model Year:  1984     Make: Calder               Model: Rowan\r\n"
                "Body Style: Wagon                                Ext. Color: Red\r\n"
                "Int. Color/Trim: Tan vinyl                       Top: Hard\r\n"
                "Engine: V6                                       Trans.: Automatic\r\n"
                "Radio: AM/FM               ");
}

TEST(DealPrintout, SeveralFailuresOfOneStepAndOfTheOpenAreAllRecovered) {
  const DealRecord deal = totalled(dealWithAFullTradeIn());
  Desk desk;
  // The three typed ENTERs answer three messages: one for the refused open and two for the same
  // write, which fails again on its first retry. The write number from the clean copy still fits
  // because a refused open sends no bytes.
  desk.binding.failPrinterOpen(1, console::ErrorNumber::DeviceTimeout);
  desk.binding.failPrinterWrite(
      writeNumberOf(deal, "Power Equipment\r\n"),
      {console::ErrorNumber::OutOfPaper, console::ErrorNumber::DeviceFault});
  desk.terminal.type("\r\r\r");
  desk.print(deal);
  EXPECT_EQ(desk.binding.printed(1), kWholeKelbritCopy);
  EXPECT_EQ(desk.terminal.keysLeft(), 0U);
  EXPECT_EQ(desk.binding.printerOpens(), 2);  // the refused open and the one that went through
  EXPECT_EQ(desk.binding.printerCloses(), 1);
}

// This error is not among the treated ones, so it must leave print as a ProgramError instead of
// showing the message. No key is typed: if the recovery did wait, the empty script would throw
// something else and fail the test.
TEST(DealPrintout, AnUntreatedPrinterErrorEndsTheProgram) {
  const DealRecord deal = totalled(dealWithAFullTradeIn());
  Desk desk;
  desk.binding.failPrinterWrite(3, console::ErrorNumber::DeviceUnavailable);
  // A try block rather than EXPECT_THROW, because the number and the place carried by the error
  // are checked too.
  try {
    desk.print(deal);
    ADD_FAILURE() << "the copy went on after error 68";
  } catch (const console::ProgramError& error) {
    EXPECT_EQ(error.number, console::ErrorNumber::DeviceUnavailable);
    EXPECT_EQ(error.place, "LPT1:");
  }
}

}  // namespace
}  // namespace deal
