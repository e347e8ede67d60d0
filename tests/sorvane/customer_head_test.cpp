// Sorvane's head of the printed analysis as the exact bytes a fake printer receives: the date
// centred on its line, the general information in its printed order, the customer between two
// rules; and the body after it, the same as Kelbrit's but for one empty line.
#include "sorvane/customer_head.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "deal/printout.h"
#include "kelbrit/kelbrit_head.h"
#include "printed_head.h"
#include "sorvane_desk.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace sorvane {
namespace {

using testing::blanks;
using testing::dateLines;
using testing::kRule;

// The first line of the body, which follows the head directly.
const std::string kBodyStart = blanks(29) + "VEHICLE DESCRIPTION\r\n";

// One copy of `deal` under `head` on printer 1 of a fake binding: every byte the printer got.
std::string printedCopy(const deal::DealRecord& deal, const deal::PrintoutHead& head) {
  // A fresh run for each call means printer 1 starts with nothing received, so the returned bytes
  // belong to this one copy.
  test_support::ScriptedRun run(console::TreatedErrors::DeviceAndDiskErrors);
  deal::printDealAnalysis(run.channel, deal, console::Device::printer(1), head);
  // The job must open the printer exactly once and have closed it again by the time
  // printDealAnalysis returns.
  EXPECT_EQ(run.binding.printerOpens(), 1);
  EXPECT_FALSE(run.binding.printerIsOpen());
  return run.binding.printed(1);
}

// What the printer got before the body, for `customer` on the three-option deal.
std::string printedHead(const CustomerRecord& customer) {
  const std::string copy = printedCopy(testing::threeOptionDeal(), customerHead(customer));
  // The first occurrence of the body's title marks where the head ends, so no field of the
  // customer under test may contain that same line.
  const std::size_t body = copy.find(kBodyStart);
  // This check does not stop the helper. If the body is not found, substr with npos returns the
  // whole copy, and the caller's comparison then fails on the full text.
  EXPECT_NE(body, std::string::npos) << copy;
  return copy.substr(0, body);
}

// One line of source for each printed line.
// clang-format off
TEST(SorvaneHead, PrintsEveryFieldInItsPlaceBetweenTwoRules) {
  // The initialisers follow the field order of the record, where the customer source comes before
  // the control number. The printed order below swaps those two, so the record cannot be read off
  // as the list of printed lines.
  const CustomerRecord customer{"03/14/91", "S1234", "Walk-in", "C-88", "03/15/91", "03/21/91", "Ted Brill",
                                "Ann Lee", "12 Elm St", "Harwick", "OH", "44101", "555-0142", "555-0199"};
  // The blank counts come from fixed columns. "City: Harwick" takes 13 columns and 26 blanks bring
  // State to column 40; "State: OH" ends in column 48 and 7 blanks bring Zip to column 56. "Home
  // Telephone: 555-0142" takes 24 columns and 9 blanks bring the business number to column 34.
  EXPECT_EQ(printedHead(customer),
            dateLines(blanks(35) + "03/14/91") +
                "Stock Number: S1234\r\n"
                "Control Number: C-88\r\n"
                "Customer Source: Walk-in\r\n"
                "Order Date: 03/15/91\r\n"
                "Delivery Date: 03/21/91\r\n"
                "Salesman's Name: Ted Brill\r\n" +
                kRule + testing::kCustomerTitle +
                "Name: Ann Lee\r\n"
                "Address: 12 Elm St\r\n"
                "City: Harwick" + blanks(26) + "State: OH" + blanks(7) + "Zip: 44101\r\n" +
                "Home Telephone: 555-0142" + blanks(9) + "Business Telephone: 555-0199\r\n" +
                kRule);
}

// An empty field does not drop its line or its label. The default record must give exactly the
// shared empty head.
TEST(SorvaneHead, WithEveryFieldEmptyPrintsTheLabelsAlone) {
  EXPECT_EQ(printedHead(CustomerRecord{}), testing::kEmptyHead);
}

// clang-format on

TEST(SorvaneHead, TheDateStartsHalfOfWhatItLeavesOfEightyColumnsInHalvesToEven) {
  // Each expected line has one blank fewer than the start column, because columns count from 1. A
  // date of 10 characters starts at (80 - 10) / 2 = 35, after 34 blanks.
  struct Case {
    const char* date;
    std::string line;
  };
  // Ties go to the even neighbour, so 36.5 goes down to 36 while 35.5 goes up to 36. That is why
  // dates of 7, 8 and 9 characters share one column; rounding halves always up would move the
  // 7-character date to 37.
  for (const Case& c : {
           Case{"3/14/91", blanks(35) + "3/14/91"},          // 7 characters: 36.5 gives 36
           Case{"03/14/91", blanks(35) + "03/14/91"},        // 8: 36
           Case{"03/14/991", blanks(35) + "03/14/991"},      // 9: 35.5 gives 36
           Case{"03/14/1991", blanks(34) + "03/14/1991"},    // 10: 35
           Case{"Mar 14 1991", blanks(33) + "Mar 14 1991"},  // 11: 34.5 gives 34
           Case{"\u00e9t\u00e9 14 1991",
                blanks(33) + "\u00e9t\u00e9 14 1991"},  // 11 characters, 13 bytes
           Case{"X", blanks(39) + "X"},                 // 1: 39.5 gives 40
           Case{"Tuesday, March 14, 1991 - delivered in the afternoon by the salesman on duty",
                blanks(1) + "Tuesday, March 14, 1991 - delivered in the afternoon by the salesman "
                            "on duty"},  // 76: 2
       }) {
    SCOPED_TRACE(c.date);
    CustomerRecord customer = testing::threeOptionCustomer();
    customer.todaysDate = c.date;
    const std::string head = printedHead(customer);
    // Everything before the first label after the date is compared, so the empty lines around the
    // date count as well as its indent.
    EXPECT_EQ(head.substr(0, head.find("Stock Number: ")), dateLines(c.line));
  }
}

// This calls dateColumn directly, without printing, so a failure here points to the arithmetic and
// not to the layout of the head.
TEST(SorvaneHead, DateColumnIsTheCentreOfTheLineRoundedHalvesToEven) {
  struct Case {
    std::string_view date;
    int column;
  };
  for (const Case& c : {Case{"", 40}, Case{"X", 40}, Case{"XY", 39}, Case{"XYZ", 38},
                        Case{"3/14/91", 36}, Case{"03/14/91", 36}, Case{"03/14/991", 36},
                        Case{"Mar 14 1991", 34}, Case{"\u00e9t\u00e9 14 1991", 34}}) {
    EXPECT_EQ(dateColumn(c.date), c.column) << c.date;
  }
  // dateColumn returns the bare result of the formula and does not limit it to the line: 79
  // characters give 0, and 82 give (80 - 82) / 2 = -1. The limit to column 1 takes effect only
  // when the line is printed, as the next test shows.
  EXPECT_EQ(dateColumn(std::string(79, 'x')), 0);  // 0.5 gives 0
  EXPECT_EQ(dateColumn(std::string(80, 'x')), 0);
  EXPECT_EQ(dateColumn(std::string(82, 'x')), -1);
}

// The 84 characters must come out with no leading blank and unbroken, although they are longer
// than the 80 columns used for centring.
TEST(SorvaneHead, ADateTooLongForItsLineStartsAtColumnOne) {
  CustomerRecord customer = testing::threeOptionCustomer();
  customer.todaysDate = std::string(84, 'd');  // column -2 counts as column 1
  const std::string head = printedHead(customer);
  EXPECT_EQ(head.substr(0, head.find("Stock Number: ")), dateLines(std::string(84, 'd')));
}

// State belongs at column 40 and Zip at column 56. A text that ends in the column just before may
// touch the next label with no blank between; one character more sends that label to the next
// line, still at its own column.
TEST(SorvaneHead, StateAndZipKeepTheirColumnsOrGoToTheNextLineWhenTheCityReachesThem) {
  struct Case {
    std::string city;
    std::string state;
    std::string lines;  // the city's line or lines
  };
  const std::string city33(33, 'c');       // "City: " and 33 characters end in column 39
  const std::string city34(34, 'c');       // ... in column 40, where "State: " belongs
  const std::string state9 = "Ohio-West";  // "State: " and 9 characters end in column 55
  // The cases sit in pairs around each limit. A city of 33 characters ends in column 39 and State
  // follows at once; with 34 it ends in column 40 and State moves down after 39 blanks. A state of
  // 9 characters ends in column 55 and leaves Zip on the line; with 10 it ends in column 56 and
  // Zip moves down after 55 blanks.
  for (const Case& c : {
           Case{"Harwick", "OH",
                "City: Harwick" + blanks(26) + "State: OH" + blanks(7) + "Zip: 44101\r\n"},
           Case{city33, "OH", "City: " + city33 + "State: OH" + blanks(7) + "Zip: 44101\r\n"},
           Case{city34, "OH",
                "City: " + city34 + "\r\n" + blanks(39) + "State: OH" + blanks(7) +
                    "Zip: 44101\r\n"},
           Case{"Harwick", state9,
                "City: Harwick" + blanks(26) + "State: " + state9 + "Zip: 44101\r\n"},
           Case{"Harwick", state9 + "X",
                "City: Harwick" + blanks(26) + "State: " + state9 + "X\r\n" + blanks(55) +
                    "Zip: 44101\r\n"},
       }) {
    SCOPED_TRACE(c.city + " / " + c.state);
    CustomerRecord customer = testing::threeOptionCustomer();
    customer.cityOrTown = c.city;
    customer.state = c.state;
    const std::string head = printedHead(customer);
    // The cut runs from the city's label to the next label below it, so it holds one printed line
    // or two, whichever the case produces.
    const std::size_t from = head.find("City: ");
    const std::size_t to = head.find("Home Telephone: ");
    // These must stop the test: substr throws when it starts at npos, and the length taken from
    // the two positions would mean nothing.
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(head.substr(from, to - from), c.lines);
  }
}

// The label "Home Telephone: " takes 16 columns, so a number of up to 17 characters ends by column
// 33 and leaves column 34 free. With 18 characters the business telephone goes to the next line
// after 33 blanks.
TEST(SorvaneHead, TheBusinessTelephoneStartsAtColumn34) {
  struct Case {
    std::string home;
    std::string line;
  };
  for (const Case& c : {
           Case{"", "Home Telephone: " + blanks(17) + "Business Telephone: 555-0199\r\n"},
           Case{"555-0142",
                "Home Telephone: 555-0142" + blanks(9) + "Business Telephone: 555-0199\r\n"},
           Case{std::string(17, '5'),
                "Home Telephone: " + std::string(17, '5') + "Business Telephone: 555-0199\r\n"},
           Case{std::string(18, '5'), "Home Telephone: " + std::string(18, '5') + "\r\n" +
                                          blanks(33) + "Business Telephone: 555-0199\r\n"},
       }) {
    SCOPED_TRACE(c.home);
    CustomerRecord customer = testing::threeOptionCustomer();
    customer.homePhone = c.home;
    // Set here so that the expected lines do not depend on the number held by the shared customer.
    customer.businessPhone = "555-0199";
    const std::string head = printedHead(customer);
    const std::size_t from = head.find("Home Telephone: ");
    ASSERT_NE(from, std::string::npos);
    // The comparison runs to the end of the head, so it also proves that the closing rule follows
    // directly and that nothing stands between it and the body.
    EXPECT_EQ(head.substr(from), c.line + kRule);
  }
}

TEST(SorvaneHead, TextsArePrintedAsHeldCommasQuotesAndBlanksIncluded) {
  CustomerRecord customer = testing::threeOptionCustomer();
  customer.purchaserName = "Smith, John \"Red\"";
  customer.streetAddress = "  12 Elm St  ";
  const std::string head = printedHead(customer);
  // The line break before "Name: " ties the match to the start of a line, and the one after the
  // address shows that its trailing blanks are printed too.
  EXPECT_NE(head.find("\r\nName: Smith, John \"Red\"\r\nAddress:   12 Elm St  \r\n"),
            std::string::npos)
      << head;
}

// One head object serves both copies, so printing must leave nothing behind in it that would
// change the second copy.
TEST(SorvaneHead, EveryCopyPrintsTheSameHead) {
  const CustomerRecord customer = testing::threeOptionCustomer();
  test_support::ScriptedRun run(console::TreatedErrors::DeviceAndDiskErrors);
  const deal::DealRecord deal = testing::threeOptionDeal();
  const deal::PrintoutHead head = customerHead(customer);
  deal::printDealAnalysis(run.channel, deal, console::Device::printer(2), head);
  // The first copy has to be saved before the second is printed, because the fake printer keeps
  // adding to what it has received. That is why the final text is the first copy twice.
  const std::string first = run.binding.printed(2);
  deal::printDealAnalysis(run.channel, deal, console::Device::printer(2), head);
  EXPECT_EQ(run.binding.printed(2), first + first);
  // 53 is the length of the date part: three line breaks (6 bytes), 35 blanks, the 8-character
  // date and 4 bytes after it.
  EXPECT_EQ(first.substr(0, 53), dateLines(blanks(35) + "03/14/91"));
}

// --- Sorvane's copy beside Kelbrit's ---

TEST(SorvaneAndKelbritCopies,
     AreTheSameFromTheVehicleOnButForKelbritsEmptyLineAfterTheTradeInRule) {
  const deal::DealRecord deal = testing::threeOptionDeal();  // with a trade-in and a loan table
  // The empty line in question follows the trade-in's rule, so a deal without a trade-in would
  // leave this test nothing to compare.
  ASSERT_TRUE(deal::tradeInUsed(deal));
  const CustomerRecord customer = testing::threeOptionCustomer();
  const std::string sorvane = printedCopy(deal, customerHead(customer));
  const std::string kelbrit = printedCopy(deal, kelbrit::kelbritHead());

  // The heads: Sorvane's customer lines, Kelbrit's title.
  const std::size_t sorvaneBody = sorvane.find(kBodyStart);
  const std::size_t kelbritBody = kelbrit.find(kBodyStart);
  ASSERT_NE(sorvaneBody, std::string::npos);
  ASSERT_NE(kelbritBody, std::string::npos);
  EXPECT_EQ(kelbrit.substr(0, kelbritBody),
            blanks(30) + "Kelbrit\r\n" + blanks(30) + std::string(17, '_') + "\r\n\r\n");
  // 3 * 2 + 35 + 8 = 49 bytes: three empty lines, the indent and the date, without the end of its
  // line.
  EXPECT_EQ(sorvane.substr(0, sorvaneBody).substr(0, 3 * 2 + 35 + 8),
            "\r\n\r\n\r\n" + blanks(35) + "03/14/91");

  // The bodies: Sorvane's is Kelbrit's without the one empty line after the trade-in's rule,
  // which is followed by the loan analysis.
  const std::string sorvaneRest = sorvane.substr(sorvaneBody);
  const std::string kelbritRest = kelbrit.substr(kelbritBody);
  // The first line break ends the appraiser's line and the second is the empty line, so the rule
  // itself starts 4 bytes into this text.
  const std::string tradeInEnd =
      "\r\n\r\n" + kRule;  // the empty line after the appraiser, the rule
  const std::string loanTitle = blanks(33) + "Loan Analysis\r\n";
  const std::size_t sorvaneRule = sorvaneRest.find(tradeInEnd + loanTitle);
  const std::size_t kelbritRule = kelbritRest.find(tradeInEnd + "\r\n" + loanTitle);
  ASSERT_NE(sorvaneRule, std::string::npos) << sorvaneRest;
  ASSERT_NE(kelbritRule, std::string::npos) << kelbritRest;
  // Equal offsets mean that both bodies are equally long up to the rule; the comparison up to the
  // cut then proves them equal byte for byte.
  EXPECT_EQ(sorvaneRule, kelbritRule);
  // The cut lies just after the rule. Beyond it Kelbrit's copy has one extra line break of 2
  // bytes, which is skipped before the remainders are compared.
  const std::size_t cut = sorvaneRule + tradeInEnd.size();
  EXPECT_EQ(kelbritRest.substr(0, cut), sorvaneRest.substr(0, cut));
  EXPECT_EQ(kelbritRest.substr(cut, 2), "\r\n");
  EXPECT_EQ(kelbritRest.substr(cut + 2), sorvaneRest.substr(cut));
  EXPECT_EQ(kelbritRest.size(), sorvaneRest.size() + 2);
  // The trade-in rule is the only rule of the body.
  EXPECT_EQ(sorvaneRest.find(std::string(79, '_')), sorvaneRule + 4);
  // Starting one character into the rule leaves only 78 underscores of it, too few to match, so
  // any hit would be another rule or a longer one.
  EXPECT_EQ(sorvaneRest.find(std::string(79, '_'), sorvaneRule + 5), std::string::npos);
}

// Without a trade-in there is no extra empty line to allow for, so the bodies must be equal to the
// last byte. The empty customer also shows that the body does not need the customer's data.
TEST(SorvaneAndKelbritCopies, WithoutATradeInAreTheSameFromTheVehicleOn) {
  deal::DealRecord deal = testing::noTradeInDeal();
  const std::string sorvane = printedCopy(deal, customerHead(CustomerRecord{}));
  const std::string kelbrit = printedCopy(deal, kelbrit::kelbritHead());
  ASSERT_NE(sorvane.find(kBodyStart), std::string::npos);
  ASSERT_NE(kelbrit.find(kBodyStart), std::string::npos);
  EXPECT_EQ(sorvane.substr(sorvane.find(kBodyStart)), kelbrit.substr(kelbrit.find(kBodyStart)));
}

}  // namespace
}  // namespace sorvane
