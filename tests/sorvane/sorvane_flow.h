// What the tests of Sorvane's whole flow share: the keys a dealer types (each screen's answers
// built from a record), the saved deal's file and the copies on paper as they read, what the
// screen shows at each question, and one run of the program on fake printers and files.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_questions.h"
#include "console/program.h"
#include "printed_head.h"
#include "sorvane/sorvane.h"
#include "sorvane_desk.h"
#include "tests/support/customer_answers.h"
#include "tests/support/deal_answers.h"
#include "tests/support/deal_entry_keys.h"
#include "tests/support/fake_binding.h"
#include "tests/support/flow_deals.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"
#include "tests/support/scripted_terminal.h"

namespace sorvane::flow_testing {

using namespace test_support;

using console::Frame;
using console::ProgramEnd;
using testing::blanks;
using testing::boxBottom;
using testing::boxTop;
using testing::dateLines;
using testing::kCustomerTitle;
using testing::kRule;
using testing::questionBoxRow;

inline const std::string kDashRule = blanks(55) + "---------\r\n";
inline const std::string kPageEnd = "\f\r\n";

// --- the keys ---

inline const std::string kBanner = " ";
inline const std::string kNewCustomer = "1\r";
// Ann Lee's purchase, sold by Ted Brill.
inline const CustomerRecord kAnnLee = {.todaysDate = "03/14/91",
                                       .stockNumber = "S1234",
                                       .customerSource = "Walk-in",
                                       .controlNumber = "C-88",
                                       .orderDate = "03/14/91",
                                       .deliveryDate = "03/21/91",
                                       .salesmanName = "Ted Brill",
                                       .purchaserName = "Ann Lee",
                                       .streetAddress = "12 Elm St",
                                       .cityOrTown = "Harwick",
                                       .state = "OH",
                                       .zipCode = "44101",
                                       .homePhone = "555-0142",
                                       .businessPhone = "555-0199"};
inline const std::string kCustomer = customerAnswers(kAnnLee);
inline const std::string kEmptyCustomer = customerAnswers(CustomerRecord{});
// A new car of 10000 with 500 preparation, fees of 100 and 50 financed, no options, no trade-in,
// 5 % sales tax financed, 1000 down, 12 % over one to five years.
inline const std::string kWorkedDeal = dealAnswers(falconDeal());
inline const std::string kRetrieveDeal07 = answers({"2", "DEAL07", "A:"});
inline const std::string kToTheAnalysisMenu = "\r";  // at "Press ENTER for Analysis Menu"

inline const std::string kEnteredAnalysis = kBanner + kNewCustomer + kCustomer + kWorkedDeal;
inline const std::string kEmptyCustomerAnalysis =
    kBanner + kNewCustomer + kEmptyCustomer + kWorkedDeal;

// One line of source for each line of the file and of the paper.
// clang-format off

// --- the saved deal, as its file reads ---

// A used car with a sunroof and a trade-in, the sales tax kept out of the loan. Its stored totals
// are not those its amounts would give (a subtotal of 11000 for 9000 + 1000 + 500, a tax of 540
// for 6 % of 11000 - 2000), so that a summary or a copy computed afresh shows itself.
inline const std::string kDeal07File =
    "\"11/02/1991\",\"U-772\",\"Referral\",\"K9\",\"11/01/91\",\"11/09/91\"\r\n"
    "\"Dee Ames\",\"Smith, John\",\"4 Oak Rd\",\"Lorain\",\"OH\",\"44052\"\r\n"
    "\"555-0100\",\"555-0111\",1989,\"Wren\",\"Coupe\",\"2 Door\",\"White\"\r\n"
    "\"Black\",\"Cloth\",\"u\",\"Used\",9000\r\n"
    "\"Sunroof\",1000\r\n"
    "\"EXIT\",0\r\n"
    "500,100,50,\"y\",\"y\",1984,\"Kestrel\",\"LX\"\r\n"
    "\"Wagon\",\"V6\",\"Auto\",\"Steel\",\"Tan\",\"AM/FM\"\r\n"
    "\"Green\",\"98000\",\"VIN123\",\"Us/1984\",500,\"Tow hitch\",1800\r\n"
    "\"Y\",\"n\",\"y\",\"\",\"\",\"Y\",\"\",\"\",\"\",\"Y\"\r\n"
    "\"Roof rack\"\r\n"
    "\"EXIT\"\r\n"
    "\"Bo Lind\",2000,.06,\"N\",1000,12,1,5\r\n"
    "1000,11000,540,10175,10175\r\n";

// The worked deal's file from its fourth line on: the end marker alone in the option run, the
// trade-in empty, five empty equipment lines, the rate as the fraction.
inline const std::string kWorkedDealFileRest =
    "\"Grey\",\"Vinyl\",\"N\",\"New\",10000\r\n"
    "\"EXIT\",0\r\n"
    "500,100,50,\"y\",\"n\",0,\"\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",0,\"\",0\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
    "\"\",0,.05,\"y\",1000,12,1,5\r\n"
    "0,10500,525,10175,10175\r\n";

// --- the copies on paper ---

inline const std::string kAnnLeeHead = dateLines(blanks(35) + "03/14/91") +
                                "Stock Number: S1234\r\n"
                                "Control Number: C-88\r\n"
                                "Customer Source: Walk-in\r\n"
                                "Order Date: 03/14/91\r\n"
                                "Delivery Date: 03/21/91\r\n"
                                "Salesman's Name: Ted Brill\r\n" +
                                kRule + kCustomerTitle +
                                "Name: Ann Lee\r\n"
                                "Address: 12 Elm St\r\n"
                                "City: Harwick" + blanks(26) + "State: OH" + blanks(7) + "Zip: 44101\r\n" +
                                "Home Telephone: 555-0142" + blanks(9) + "Business Telephone: 555-0199\r\n" + kRule;

inline const std::string kDeal07Head = dateLines(blanks(34) + "11/02/1991") +
                                "Stock Number: U-772\r\n"
                                "Control Number: K9\r\n"
                                "Customer Source: Referral\r\n"
                                "Order Date: 11/01/91\r\n"
                                "Delivery Date: 11/09/91\r\n"
                                "Salesman's Name: Dee Ames\r\n" +
                                kRule + kCustomerTitle +
                                "Name: Smith, John\r\n"
                                "Address: 4 Oak Rd\r\n"
                                "City: Lorain" + blanks(27) + "State: OH" + blanks(7) + "Zip: 44052\r\n" +
                                "Home Telephone: 555-0100" + blanks(9) + "Business Telephone: 555-0111\r\n" + kRule;

inline const std::string kVehicleTitle = blanks(29) + "VEHICLE DESCRIPTION\r\n" + blanks(29) + "-------------------\r\n" + "\r\n";

inline const std::string kWorkedVehiclePage =
    kVehicleTitle +
    "Model Year:  1991 " + blanks(4) + "Make: Falcon" + blanks(15) + "Model: Ranger\r\n" +
    "Body Style: 4 Door" + blanks(19) + "Ext. Color: Red\r\n" +
    "Top: Vinyl" + blanks(17) + "Int. Color/Trim: Grey" + blanks(11) + "New/Used: New\r\n" +
    "\r\n\r\n" +
    "Base Price:" + blanks(44) + "$10000.00\r\n" +
    "Preparation & Destination:" + blanks(29) + "$  500.00\r\n" +
    kDashRule +
    blanks(39) + "SubTotal:" + blanks(7) + "$10500.00\r\n" +
    kDashRule +
    "Trade-in Allowance:" + blanks(36) + "$    0.00\r\n" +
    "Sales Tax @ 5 %:" + blanks(39) + "$  525.00\r\n" +
    "Registration Fee:" + blanks(38) + "$  100.00\r\n" +
    "Document Fees:" + blanks(41) + "$   50.00\r\n" +
    "Down Payment:" + blanks(42) + "$-1000.00\r\n" +
    kDashRule +
    "Balance Due:" + blanks(43) + "$10175.00\r\n" +
    kDashRule + kPageEnd;

// A loan of 10175 at 12 % over one to five years.
inline const std::string kLoanAnalysis =
    blanks(33) + "Loan Analysis\r\n" + blanks(33) + "-------------\r\n" + "\r\n\r\n" +
    "Loan Amount:$10175.00\r\n" + "\r\n\r\n" +
    "Years" + blanks(16) + "Payment" + blanks(19) + "Total Loan" + blanks(10) + "Loan Cost\r\n" +
    "-----" + blanks(16) + "-------" + blanks(19) + "----------" + blanks(10) + "---------\r\n" +
    "\r\n" +
    " 1 " + blanks(16) + "$  904.04" + blanks(19) + "$10848.44" + blanks(11) + "$  673.44\r\n" +
    " 2 " + blanks(16) + "$  478.97" + blanks(19) + "$11495.34" + blanks(11) + "$ 1320.34\r\n" +
    " 3 " + blanks(16) + "$  337.96" + blanks(19) + "$12166.40" + blanks(11) + "$ 1991.40\r\n" +
    " 4 " + blanks(16) + "$  267.95" + blanks(19) + "$12861.45" + blanks(11) + "$ 2686.45\r\n" +
    " 5 " + blanks(16) + "$  226.34" + blanks(19) + "$13580.24" + blanks(11) + "$ 3405.24\r\n" +
    "\r\n\r\n" +
    "Payments based on an interest rate of: 12 percent\r\n" + "\r\n\r\n";

// The worked deal after its head: everything financed, so no not-included line.
inline const std::string kWorkedBody = kWorkedVehiclePage + kLoanAnalysis + kPageEnd;

inline const std::string kDeal07Body =
    kVehicleTitle +
    "Model Year:  1989 " + blanks(4) + "Make: Wren" + blanks(17) + "Model: Coupe\r\n" +
    "Body Style: 2 Door" + blanks(19) + "Ext. Color: White\r\n" +
    "Top: Cloth" + blanks(17) + "Int. Color/Trim: Black" + blanks(10) + "New/Used: Used\r\n" +
    "\r\n\r\n" +
    "Base Price:" + blanks(44) + "$ 9000.00\r\n" +
    "Sunroof" + blanks(48) + "$ 1000.00\r\n" +
    "Preparation & Destination:" + blanks(29) + "$  500.00\r\n" +
    kDashRule +
    blanks(39) + "SubTotal:" + blanks(7) + "$11000.00\r\n" +
    kDashRule +
    "Trade-in Allowance:" + blanks(36) + "$-2000.00\r\n" +
    "Balance Owed on Trade:" + blanks(33) + "$  500.00\r\n" +
    "Sales Tax @ 6 %:" + blanks(39) + "$  540.00\r\n" +
    "Registration Fee:" + blanks(38) + "$  100.00\r\n" +
    "Document Fees:" + blanks(41) + "$   50.00\r\n" +
    "Down Payment:" + blanks(42) + "$-1000.00\r\n" +
    kDashRule +
    "Balance Due:" + blanks(43) + "$10175.00\r\n" +
    kDashRule + kPageEnd +
    blanks(28) + "Trade Information\r\n" + blanks(28) + "-----------------\r\n" + "\r\n" +
    "Model Year:  1984 " + blanks(4) + "Make: Kestrel" + blanks(14) + "Model: LX\r\n" +
    "Body Style: Wagon" + blanks(32) + "Ext. Color: Green\r\n" +
    "Int. Color/Trim: Tan" + blanks(29) + "Top: Steel\r\n" +
    "Engine: V6" + blanks(39) + "Trans.: Auto\r\n" +
    "Radio: AM/FM" + blanks(15) + "Mileage: 98000" + blanks(8) + "V.I.N.: VIN123\r\n" +
    "Purch./When: Us/1984\r\n"
    "Added Value Items: Tow hitch\r\n"
    "Balance owed: $  500.00" + blanks(4) + "A.C.V.: $ 1800.00\r\n" +
    blanks(32) + "Power Equipment\r\n" + "\r\n" +
    "PS A/C TILT RWD \r\n" + "\r\n" +
    blanks(27) + "Miscellaneous Equiptment\r\n" +
    "Roof rack\r\n" + "\r\n" +
    "Appraiser: Bo Lind" + blanks(21) + "Trade-in Allowance: $ 2000.00\r\n" + "\r\n" + kRule +
    kLoanAnalysis +
    "Sales tax fee not included in loan:$  540.00\r\n" + kPageEnd;

// clang-format on

// --- what the screen shows ---

// A row of the menu box (columns 26 to 55) with `text` at column `column` inside it.
inline std::string menuRow(int column = 0, std::string_view text = {}) {
  if (text.empty()) return placed({{26, "\u2551"}, {55, "\u2551"}});
  return placed({{26, "\u2551"}, {column, text}, {55, "\u2551"}});
}
inline bool showsMainMenu(const Frame& frame) {
  return trimmedRow(frame, 10) == menuRow(28, "1- Enter New Customer Data") &&
         trimmedRow(frame, 12) == menuRow(28, "2- Retrieve Customer Data");
}
inline bool showsAnalysisMenu(const Frame& frame) {
  return trimmedRow(frame, 8) == menuRow(28, "1- Print Complete Analysis") &&
         trimmedRow(frame, 14) == menuRow(28, "4- Exit Program");
}
inline bool showsTitle(const Frame& frame, int column, std::string_view title) {
  return trimmedRow(frame, 2) == placed({{1, "\u2551"}, {column, title}, {80, "\u2551"}});
}
inline bool asksPrinterNumber(const Frame& frame) {
  return trimmedRow(frame, 12) == questionBoxRow(console::printerNumberQuestion());
}
inline bool asksToTurnOnPrinter(const Frame& frame) {
  return trimmedRow(frame, 12) == questionBoxRow("Turn on printer and press ENTER");
}
inline bool asksAnotherCopy(const Frame& frame) {
  return trimmedRow(frame, 12) == placed({{28, "\u2551   Another Copy   Y/N: \u2551"}});
}
inline bool asksFileName(const Frame& frame) {
  return trimmedRow(frame, 12) == questionBoxRow("Enter File Name: ");
}

// Two frames alike, row by row (to name the row that differs), then in every detail.
inline void expectSameScreen(const Frame& actual, const Frame& expected) {
  for (int row = 1; row <= console::kRows; ++row) {
    EXPECT_EQ(test_support::rowText(actual, row), test_support::rowText(expected, row))
        << "row " << row;
  }
  EXPECT_TRUE(actual == expected) << "colours, cursor or border differ";
}

// One run of the program on its own keys, printers and files.
struct Sorvane {
  Sorvane() { run.terminal.recordWaits(); }

  test_support::ScriptedRun run{console::TreatedErrors::DeviceAndDiskErrors};

  // Runs the program on `keys`: how it ended, or nothing when it waits for a key after them.
  std::optional<ProgramEnd> runOn(std::string_view keys) {
    try {
      return run.run(keys, runSorvane);
    } catch (const test_support::ScriptExhausted&) {
      return std::nullopt;
    }
  }
  // Runs it on `keys`, which must leave it waiting for a key.
  void runUntilTheScriptEnds(std::string_view keys) {
    EXPECT_FALSE(runOn(keys).has_value()) << "the program ended";
  }

  const Frame& screen() const { return run.console.frame(); }
  std::string row(int r) const { return trimmedRow(run.console, r); }
  const std::vector<Frame>& waits() const { return run.terminal.framesAtWaits(); }
  int framesThat(const std::function<bool(const Frame&)>& shows) const {
    int count = 0;
    for (const Frame& frame : waits()) count += shows(frame) ? 1 : 0;
    return count;
  }
  // The screen at the first wait that `shows` it (a blank frame, failing the test, when none).
  const Frame& first(const std::function<bool(const Frame&)>& shows) const {
    for (const Frame& frame : waits()) {
      if (shows(frame)) return frame;
    }
    ADD_FAILURE() << "no wait showed that screen";
    static const Frame kNone;
    return kNone;
  }
};

}  // namespace sorvane::flow_testing
