// Sorvane's whole flow on the scripted terminal with fake printers and files: the banner, the two
// menus with their answers out of range and their rounding, a new customer's analysis printed in
// two copies, a saved deal retrieved, printed and saved again, the analysis after it, and the exit.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

using namespace test_support;

namespace sorvane {
namespace {

using console::Frame;
using console::ProgramEnd;
using testing::blanks;
using testing::boxBottom;
using testing::boxTop;
using testing::dateLines;
using testing::kCustomerTitle;
using testing::kRule;
using testing::questionBoxRow;

const std::string kDashRule = blanks(55) + "---------\r\n";
const std::string kPageEnd = "\f\r\n";

// --- the keys ---

const std::string kBanner = " ";
const std::string kNewCustomer = "1\r";
// Ann Lee's purchase, sold by Ted Brill.
const CustomerRecord kAnnLee = {.todaysDate = "03/14/91",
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
const std::string kCustomer = customerAnswers(kAnnLee);
const std::string kEmptyCustomer = customerAnswers(CustomerRecord{});
// A new car of 10000 with 500 preparation, fees of 100 and 50 financed, no options, no trade-in,
// 5 % sales tax financed, 1000 down, 12 % over one to five years.
const std::string kWorkedDeal = dealAnswers(falconDeal());
const std::string kRetrieveDeal07 = answers({"2", "DEAL07", "A:"});
const std::string kToTheAnalysisMenu = "\r";  // at "Press ENTER for Analysis Menu"

const std::string kEnteredAnalysis = kBanner + kNewCustomer + kCustomer + kWorkedDeal;
const std::string kEmptyCustomerAnalysis = kBanner + kNewCustomer + kEmptyCustomer + kWorkedDeal;

// One line of source for each line of the file and of the paper.
// clang-format off

// --- the saved deal, as its file reads ---

// A used car with a sunroof and a trade-in, the sales tax kept out of the loan. Its stored totals
// are not those its amounts would give (a subtotal of 11000 for 9000 + 1000 + 500, a tax of 540
// for 6 % of 11000 - 2000), so that a summary or a copy computed afresh shows itself.
const std::string kDeal07File =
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
const std::string kWorkedDealFileRest =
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

const std::string kAnnLeeHead = dateLines(blanks(35) + "03/14/91") +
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

const std::string kDeal07Head = dateLines(blanks(34) + "11/02/1991") +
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

const std::string kVehicleTitle = blanks(29) + "VEHICLE DESCRIPTION\r\n" + blanks(29) + "-------------------\r\n" + "\r\n";

const std::string kWorkedVehiclePage =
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
const std::string kLoanAnalysis =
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
const std::string kWorkedBody = kWorkedVehiclePage + kLoanAnalysis + kPageEnd;

const std::string kDeal07Body =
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
std::string menuRow(int column = 0, std::string_view text = {}) {
  if (text.empty()) return placed({{26, "\u2551"}, {55, "\u2551"}});
  return placed({{26, "\u2551"}, {column, text}, {55, "\u2551"}});
}
bool showsMainMenu(const Frame& frame) {
  return trimmedRow(frame, 10) == menuRow(28, "1- Enter New Customer Data") &&
         trimmedRow(frame, 12) == menuRow(28, "2- Retrieve Customer Data");
}
bool showsAnalysisMenu(const Frame& frame) {
  return trimmedRow(frame, 8) == menuRow(28, "1- Print Complete Analysis") &&
         trimmedRow(frame, 14) == menuRow(28, "4- Exit Program");
}
bool showsTitle(const Frame& frame, int column, std::string_view title) {
  return trimmedRow(frame, 2) == placed({{1, "\u2551"}, {column, title}, {80, "\u2551"}});
}
bool asksPrinterNumber(const Frame& frame) {
  return trimmedRow(frame, 12) == questionBoxRow("Use Printer Number [ 1 - 4 ]:");
}
bool asksToTurnOnPrinter(const Frame& frame) {
  return trimmedRow(frame, 12) == questionBoxRow("Turn on printer and press ENTER");
}
bool asksAnotherCopy(const Frame& frame) {
  return trimmedRow(frame, 12) == placed({{28, "\u2551   Another Copy   Y/N: \u2551"}});
}
bool asksFileName(const Frame& frame) {
  return trimmedRow(frame, 12) == questionBoxRow("Enter File Name: ");
}

// Two frames alike, row by row (to name the row that differs), then in every detail.
void expectSameScreen(const Frame& actual, const Frame& expected) {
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

// --- the banner ---

TEST(SorvaneBanner, ShowsSorvanesLinesOnARedScreenWithARedBorder) {
  Sorvane sorvane;
  sorvane.runUntilTheScriptEnds("");
  EXPECT_EQ(test_support::rowText(sorvane.screen(), 11, 34, 45), "   SORVANE  ");
  EXPECT_EQ(test_support::rowText(sorvane.screen(), 13, 32, 47), "   Version 2.0  ");
  EXPECT_EQ(test_support::rowText(sorvane.screen(), 22, 24, 55),
            "   Press SpaceBar to continue   ");
  EXPECT_EQ(sorvane.row(5), boxTop(12, 54));
  EXPECT_EQ(sorvane.row(19), boxBottom(12, 54));
  // The maker's notice stands inside the box, on rows 16 and 18.
  EXPECT_NE(test_support::rowText(sorvane.screen(), 16, 13, 66), blanks(54));
  EXPECT_NE(test_support::rowText(sorvane.screen(), 18, 13, 66), blanks(54));
  for (int row = 1; row <= 25; ++row) expectColours(sorvane.screen(), row, 1, 80, 14, 4);
  EXPECT_EQ(sorvane.screen().border, 4);
}

TEST(SorvaneBanner, OnlyTheSpaceBarGoesOnToTheMainMenu) {
  Sorvane sorvane;
  sorvane.run.terminal.type("x\r");
  sorvane.run.terminal.press(console::keys::kEscape);
  sorvane.run.terminal.press(console::keys::kDown);
  sorvane.runUntilTheScriptEnds("");
  EXPECT_FALSE(showsMainMenu(sorvane.screen()));
  EXPECT_EQ(test_support::rowText(sorvane.screen(), 11, 34, 45), "   SORVANE  ");

  Sorvane spaced;
  spaced.run.terminal.type("x\r");
  spaced.run.terminal.press(console::keys::kEscape);
  spaced.runUntilTheScriptEnds(" ");
  EXPECT_EQ(spaced.run.terminal.keysLeft(), 0U);
  EXPECT_TRUE(showsMainMenu(spaced.screen()));
}

// --- the main menu ---

TEST(SorvaneMainMenu, StandsInItsRedBoxOnAScreenClearedInYellowOnBlack) {
  Sorvane sorvane;
  sorvane.runUntilTheScriptEnds(kBanner);
  const Frame& menu = sorvane.screen();
  EXPECT_EQ(sorvane.row(6), boxTop(26, 28));
  for (int row = 7; row <= 16; ++row) {
    if (row == 10 || row == 12 || row == 15) continue;
    EXPECT_EQ(sorvane.row(row), menuRow()) << row;
  }
  EXPECT_EQ(sorvane.row(10), menuRow(28, "1- Enter New Customer Data"));
  EXPECT_EQ(sorvane.row(12), menuRow(28, "2- Retrieve Customer Data"));
  EXPECT_EQ(sorvane.row(15), menuRow(32, "Enter selection:"));
  EXPECT_EQ(sorvane.row(17), boxBottom(26, 28));
  for (int row = 6; row <= 17; ++row) {
    expectColours(menu, row, 26, 55, 14, 4);
    expectColours(menu, row, 1, 25, 14, 0);
    expectColours(menu, row, 56, 80, 14, 0);
  }
  for (int row : {1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 23, 24, 25}) {
    EXPECT_EQ(sorvane.row(row), "") << row;
    expectColours(menu, row, 1, 80, 14, 0);
  }
  EXPECT_EQ(menu.border, 0);
  EXPECT_EQ(menu.cursorRow, 15);
  EXPECT_EQ(menu.cursorColumn, 48);  // right after the prompt: no question mark
}

TEST(SorvaneMainMenu, AnAnswerOutsideOneToTwoDrawsTheMenuAgainOverItself) {
  for (const char* answer : {"0", "3", "-1", "", "0.9", "2.4", "2.0001"}) {
    SCOPED_TRACE(std::string("answer \"") + answer + "\"");
    Sorvane sorvane;
    sorvane.runUntilTheScriptEnds(kBanner + answer + "\r");
    ASSERT_GE(sorvane.waits().size(), 2U);
    // The box drawn again blanks the answer: the screen is the menu as it was first shown.
    expectSameScreen(sorvane.screen(), sorvane.first(showsMainMenu));
    EXPECT_EQ(sorvane.run.binding.fileOpenNames().size(), 0U);
  }
}

TEST(SorvaneMainMenu, IsNotClearedWhenDrawnAgainSoAnAnswerRunningPastTheBoxKeepsItsTail) {
  Sorvane sorvane;
  // Thirteen digits from column 48: the box blanks columns 48 to 54, its side stands in column
  // 55, and columns 56 to 60 keep what was typed there.
  sorvane.runUntilTheScriptEnds(kBanner + "0000000000000\r");
  EXPECT_TRUE(showsMainMenu(sorvane.screen()));
  EXPECT_EQ(sorvane.row(15),
            placed({{26, "\u2551"}, {32, "Enter selection:"}, {55, "\u2551"}, {56, "00000"}}));
  EXPECT_EQ(sorvane.screen().cursorRow, 15);
  EXPECT_EQ(sorvane.screen().cursorColumn, 48);
}

TEST(SorvaneMainMenu, RoundsAnAnswerInsideItsRangeToTheNearestWholeNumber) {
  struct Case {
    const char* answer;
    bool newCustomer;  // otherwise the retrieval
  };
  for (const Case& c : {Case{"1", true}, Case{"1.4", true}, Case{"1.49", true}, Case{"1.5", false},
                        Case{"1.6", false}, Case{"2", false}}) {
    SCOPED_TRACE(std::string("answer ") + c.answer);
    Sorvane sorvane;
    sorvane.runUntilTheScriptEnds(kBanner + c.answer + "\r");
    if (c.newCustomer) {
      EXPECT_TRUE(showsTitle(sorvane.screen(), 30, "General Information"));
      EXPECT_EQ(sorvane.row(5), placed({{20, "Today's Date (MM/DD/YY):"}}));
    } else {
      EXPECT_TRUE(asksFileName(sorvane.screen()));
    }
    // Taken at once: the menu was shown once only.
    EXPECT_EQ(sorvane.framesThat(showsMainMenu),
              static_cast<int>(std::string(c.answer).size()) + 1);
  }
}

// --- from the summary to the analysis menu ---

TEST(SorvaneSummary, WaitsForEnterAloneUnderItsClosingLine) {
  Sorvane sorvane;
  sorvane.run.terminal.type(kEnteredAnalysis + "x y");
  sorvane.run.terminal.press(console::keys::kEscape);
  sorvane.run.terminal.press(console::keys::kUp);
  sorvane.run.terminal.press(console::keys::kTab);
  sorvane.runUntilTheScriptEnds("");
  EXPECT_EQ(sorvane.run.terminal.keysLeft(), 0U);
  EXPECT_TRUE(showsTitle(sorvane.screen(), 35, "Summary Analysis"));
  EXPECT_EQ(sorvane.row(24), placed({{25, "Press ENTER for Analysis Menu"}}));
  expectColours(sorvane.screen(), 24, 25, 53, 14, 4);
  EXPECT_EQ(sorvane.screen().border, 0);
  // Nothing changed while the six other keys were read and thrown away.
  const std::vector<Frame>& waits = sorvane.waits();
  ASSERT_GE(waits.size(), 7U);
  for (std::size_t i = waits.size() - 7; i < waits.size(); ++i)
    EXPECT_TRUE(waits[i] == waits.back()) << i;

  Sorvane entered;
  entered.runUntilTheScriptEnds(kEnteredAnalysis + "x" + kToTheAnalysisMenu);
  EXPECT_TRUE(showsAnalysisMenu(entered.screen()));
}

// --- the analysis menu ---

TEST(SorvaneAnalysisMenu, StandsAloneInItsRedBoxOnAClearedScreen) {
  Sorvane sorvane;
  sorvane.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu);
  const Frame& menu = sorvane.screen();
  EXPECT_EQ(sorvane.row(6), boxTop(26, 28));
  const std::vector<std::pair<int, std::string>> rows = {
      {8, menuRow(28, "1- Print Complete Analysis")},
      {10, menuRow(28, "2- Save Customer Data")},
      {12, menuRow(28, "3- Another Analysis")},
      {14, menuRow(28, "4- Exit Program")},
      {16, menuRow(32, "Enter selection:")}};
  for (int row = 7; row <= 16; ++row) {
    std::string expected = menuRow();
    for (const auto& [at, text] : rows) {
      if (at == row) expected = text;
    }
    EXPECT_EQ(sorvane.row(row), expected) << row;
    expectColours(menu, row, 26, 55, 14, 4);
  }
  EXPECT_EQ(sorvane.row(17), boxBottom(26, 28));
  for (int row : {1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 23, 24, 25}) {
    EXPECT_EQ(sorvane.row(row), "") << row;  // nothing of the summary is left
    expectColours(menu, row, 1, 80, 14, 0);
  }
  EXPECT_EQ(menu.border, 0);
  EXPECT_EQ(menu.cursorRow, 16);
  EXPECT_EQ(menu.cursorColumn, 48);
}

TEST(SorvaneAnalysisMenu, AnAnswerOutsideOneToFourClearsTheScreenAndDrawsTheMenuAgain) {
  for (const char* answer : {"5", "0", "-3", "", "0.5", "4.6"}) {
    SCOPED_TRACE(std::string("answer \"") + answer + "\"");
    Sorvane sorvane;
    sorvane.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu + answer + "\r");
    expectSameScreen(sorvane.screen(), sorvane.first(showsAnalysisMenu));
    EXPECT_EQ(sorvane.run.binding.printerOpens(), 0);
  }
  // An answer running past the box is cleared with the rest of the screen.
  Sorvane sorvane;
  sorvane.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu + "00000000000005\r");
  EXPECT_EQ(sorvane.row(16), menuRow(32, "Enter selection:"));
  expectSameScreen(sorvane.screen(), sorvane.first(showsAnalysisMenu));
}

TEST(SorvaneAnalysisMenu, RoundsAnAnswerInsideItsRangeHalvesToTheEvenOne) {
  enum class Next { PrinterNumber, FileName, MainMenu, End };
  struct Case {
    const char* answer;
    Next next;
  };
  for (const Case& c : {Case{"1", Next::PrinterNumber}, Case{"1.4", Next::PrinterNumber},
                        Case{"1.5", Next::FileName}, Case{"2", Next::FileName},
                        Case{"2.5", Next::FileName}, Case{"2.6", Next::MainMenu},
                        Case{"3", Next::MainMenu}, Case{"3.5", Next::End}, Case{"4", Next::End}}) {
    SCOPED_TRACE(std::string("answer ") + c.answer);
    Sorvane sorvane;
    const std::optional<ProgramEnd> end =
        sorvane.runOn(kEnteredAnalysis + kToTheAnalysisMenu + c.answer + "\r");
    EXPECT_EQ(end.has_value(), c.next == Next::End);
    switch (c.next) {
      case Next::PrinterNumber:
        EXPECT_TRUE(asksPrinterNumber(sorvane.screen()));
        break;
      case Next::FileName:
        EXPECT_TRUE(asksFileName(sorvane.screen()));
        break;
      case Next::MainMenu:
        expectSameScreen(sorvane.screen(), sorvane.first(showsMainMenu));
        break;
      case Next::End:
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->status, 0);
        EXPECT_EQ(sorvane.row(8), "");
        break;
    }
  }
}

// --- printing ---

TEST(SorvanePrinting, AnotherCopyPrintsTheSameAnalysisAgainWithoutAskingThePrinterAgain) {
  Sorvane sorvane;
  // Print, printer 2, ENTER at the printer-ready box, "y" at "Another Copy", ENTER, then "n".
  sorvane.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu + "1\r2\r\ry\rn");
  EXPECT_EQ(sorvane.run.terminal.keysLeft(), 0U);
  EXPECT_EQ(sorvane.run.binding.printed(2), kAnnLeeHead + kWorkedBody + kAnnLeeHead + kWorkedBody);
  for (int other : {1, 3, 4}) EXPECT_EQ(sorvane.run.binding.printed(other), "") << other;
  EXPECT_EQ(sorvane.run.binding.printerOpens(), 2);
  EXPECT_EQ(sorvane.run.binding.printerCloses(), 2);
  // The printer number question was shown once (one wait before its answer was typed); the
  // printer-ready box and "Another Copy" once per copy.
  EXPECT_EQ(sorvane.framesThat(asksPrinterNumber), 1);
  EXPECT_EQ(sorvane.framesThat(asksToTurnOnPrinter), 2);
  EXPECT_EQ(sorvane.framesThat(asksAnotherCopy), 2);
  // "n" went back to the analysis menu.
  expectSameScreen(sorvane.screen(), sorvane.first(showsAnalysisMenu));
}

TEST(SorvanePrinting, AnyKeyButYAtAnotherCopyGoesBackToTheAnalysisMenu) {
  for (const console::Key& key :
       std::vector<console::Key>{"N", "n", console::keys::kEnter, console::keys::kEscape, "Z"}) {
    SCOPED_TRACE("key " + key);
    Sorvane sorvane;
    sorvane.run.terminal.type(kEnteredAnalysis + kToTheAnalysisMenu + "1\r4\r\r");
    sorvane.run.terminal.press(key);
    sorvane.runUntilTheScriptEnds("");
    EXPECT_EQ(sorvane.run.binding.printed(4), kAnnLeeHead + kWorkedBody);
    EXPECT_EQ(sorvane.run.binding.printerOpens(), 1);
    EXPECT_TRUE(showsAnalysisMenu(sorvane.screen()));
  }
}

TEST(SorvanePrinting, EveryPrintFromTheMenuAsksThePrinterAgain) {
  Sorvane sorvane;
  sorvane.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu + "1\r1\r\rn" + "1\r3\r\rn");
  EXPECT_EQ(sorvane.run.binding.printed(1), kAnnLeeHead + kWorkedBody);
  EXPECT_EQ(sorvane.run.binding.printed(3), kAnnLeeHead + kWorkedBody);
  EXPECT_EQ(sorvane.framesThat(asksPrinterNumber), 2);
}

TEST(SorvanePrinting, APrinterOutOfPaperInTheMiddleIsRecoveredWithNothingLostOrDoubled) {
  Sorvane sorvane;
  // Twice out of paper at the 30th write: the message under "Please wait......Printing", ENTER,
  // the message again at the same place, ENTER, then the copy goes on.
  sorvane.run.binding.failPrinterWrite(30, console::ErrorNumber::OutOfPaper, 2);
  sorvane.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu + "1\r1\r\r\r");
  EXPECT_EQ(sorvane.row(12), placed({{28, "Please wait......Printing"}}));
  EXPECT_EQ(sorvane.row(13), "DEVICE NOT READY. FIX AND PRESS ENTER.");
  EXPECT_EQ(sorvane.row(14), "ESC gives up this copy");
  EXPECT_EQ(sorvane.row(15), "");
  expectColours(sorvane.screen(), 13, 1, 38, 14, 0);

  // Once answered, the copy goes on under the screen of a printer that never failed.
  Sorvane answered;
  answered.run.binding.failPrinterWrite(30, console::ErrorNumber::OutOfPaper, 2);
  answered.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu + "1\r1\r\r\r\r");
  Sorvane neverFailed;
  neverFailed.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu + "1\r1\r\r");
  expectSameScreen(answered.screen(), neverFailed.screen());

  Sorvane recovered;
  recovered.run.binding.failPrinterWrite(30, console::ErrorNumber::OutOfPaper, 2);
  recovered.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu + "1\r1\r\r\r\rn");
  EXPECT_EQ(recovered.run.binding.printed(1), kAnnLeeHead + kWorkedBody);
  EXPECT_TRUE(showsAnalysisMenu(recovered.screen()));
}

TEST(SorvanePrinting, EscAtADeviceMessageGivesUpTheCopyAndTheAnalysisPrintsAfterwards) {
  Sorvane sorvane;
  // The printer will not open: ESC at the message goes back to the analysis menu with nothing
  // printed; the next print from the menu prints the whole copy once.
  sorvane.run.binding.failPrinterOpen(1, console::ErrorNumber::DeviceTimeout);
  sorvane.run.terminal.type(kEnteredAnalysis + kToTheAnalysisMenu + "1\r1\r\r");
  sorvane.run.terminal.press(console::keys::kEscape);
  sorvane.runUntilTheScriptEnds("1\r1\r\rn");
  EXPECT_EQ(sorvane.run.binding.printed(1), kAnnLeeHead + kWorkedBody);
  EXPECT_EQ(sorvane.framesThat(asksAnotherCopy), 1);
  EXPECT_EQ(sorvane.framesThat(asksPrinterNumber), 2);
  EXPECT_TRUE(showsAnalysisMenu(sorvane.screen()));
  EXPECT_FALSE(sorvane.run.binding.printerIsOpen());
}

TEST(SorvanePrinting, EscAtADeviceMessageDuringAnotherCopyGoesBackToAnotherCopy) {
  Sorvane oneCopy;
  oneCopy.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu + "1\r2\r\rn");
  const auto writesOfACopy = static_cast<int>(oneCopy.run.binding.attempts().size());
  Sorvane sorvane;
  // The second copy runs out of paper at its 30th write: ESC gives it up and "Another Copy" is
  // asked again; "n" goes back to the analysis menu. The printer kept what it took.
  sorvane.run.binding.failPrinterWrite(writesOfACopy + 30, console::ErrorNumber::OutOfPaper);
  sorvane.run.terminal.type(kEnteredAnalysis + kToTheAnalysisMenu + "1\r2\r\ry\r");
  sorvane.run.terminal.press(console::keys::kEscape);
  sorvane.runUntilTheScriptEnds("n");
  const std::string printed = sorvane.run.binding.printed(2);
  EXPECT_EQ(printed.substr(0, (kAnnLeeHead + kWorkedBody).size()), kAnnLeeHead + kWorkedBody);
  EXPECT_LT(printed.size(), 2 * (kAnnLeeHead + kWorkedBody).size());
  EXPECT_EQ(sorvane.framesThat(asksAnotherCopy), 2);
  EXPECT_TRUE(showsAnalysisMenu(sorvane.screen()));
}

// --- saving ---

TEST(SorvaneSaving, WritesTheAnalysisAndGoesBackToTheAnalysisMenuWithTheAnalysisUnchanged) {
  Sorvane sorvane;
  // Saved (2.5 is 2) in C:\DEALS\DEAL08, then printed on printer 2.
  sorvane.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu +
                                "2.5\rDEAL08\rC:\\DEALS\\\r" + "1\r2\r\rn");
  EXPECT_EQ(sorvane.run.binding.fileOpenNames(), std::vector<std::string>{"C:\\DEALS\\DEAL08"});
  EXPECT_EQ(sorvane.run.binding.file("C:\\DEALS\\DEAL08"),
            "\"03/14/91\",\"S1234\",\"Walk-in\",\"C-88\",\"03/14/91\",\"03/21/91\"\r\n"
            "\"Ted Brill\",\"Ann Lee\",\"12 Elm St\",\"Harwick\",\"OH\",\"44101\"\r\n"
            "\"555-0142\",\"555-0199\",1991,\"Falcon\",\"Ranger\",\"4 Door\",\"Red\"\r\n" +
                kWorkedDealFileRest);
  EXPECT_FALSE(sorvane.run.binding.fileIsOpen());
  // The analysis menu as it first stood: after the summary, after the save, after the copy.
  const Frame& firstMenu = sorvane.first(showsAnalysisMenu);
  EXPECT_EQ(sorvane.framesThat([&](const Frame& frame) { return frame == firstMenu; }), 3);
  EXPECT_TRUE(sorvane.screen() == firstMenu);
  // Saving left the analysis as it was.
  EXPECT_EQ(sorvane.run.binding.printed(2), kAnnLeeHead + kWorkedBody);
}

TEST(SorvaneSaving, EscGivesUpTheSaveAtEveryQuestionAndTheAnalysisStillPrints) {
  struct Case {
    const char* name;
    std::string before;  // typed before ESC
    int failOpens;       // the save's opens that fail, each with a bad name
  };
  const std::vector<Case> cases = {
      {"at the file name", "", 0},
      {"at the drive and path", "DEAL08\r", 0},
      {"at BAD FILE NAME", "DEAL08\rC:\\DEALS\\\r", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sorvane sorvane;
    if (c.failOpens > 0)
      sorvane.run.binding.failFileOpen(1, console::ErrorNumber::BadFileName, c.failOpens);
    sorvane.run.terminal.type(kEnteredAnalysis + kToTheAnalysisMenu + "2\r" + c.before);
    sorvane.run.terminal.press(console::keys::kEscape);
    // Back at the analysis menu: print, then a save elsewhere.
    sorvane.runUntilTheScriptEnds("1\r2\r\rn2\rDEAL09\rB:\r");
    EXPECT_EQ(sorvane.run.binding.printed(2), kAnnLeeHead + kWorkedBody);
    EXPECT_FALSE(sorvane.run.binding.file("C:\\DEALS\\DEAL08").has_value());
    EXPECT_TRUE(sorvane.run.binding.file("B:DEAL09").has_value());
    EXPECT_FALSE(sorvane.run.binding.fileIsOpen());
    EXPECT_TRUE(showsAnalysisMenu(sorvane.screen()));
  }
}

// --- a retrieved deal ---

// An answer after which a total of the deal would be infinite is refused at its question, and
// the deal saved afterwards is the file of the deal typed without the refused answer: every
// number in it finite.
TEST(SorvaneSaving, ADealWithAnAnswerRefusedForOverflowSavesTheFileOfTheDealWithoutIt) {
  // A base price near the single range, so that one more amount can make a total infinite.
  deal::DealRecord huge = falconDeal();
  huge.basePrice = 3.0E+38F;
  huge.options[0] = {"Sunroof", 1000.0F};
  huge.options[1] = {"EXIT", 0.0F};
  const TypedAnswers vehicle = vehicleTyped(huge);
  const TypedAnswers options = optionTyped(huge);
  const TypedAnswers costs = costTyped(huge);
  const TypedAnswers taxAndFinance = taxAndFinanceTyped(huge);
  auto deal = [&](const TypedAnswers& base, const TypedAnswers& optionKeys,
                  const TypedAnswers& costKeys, const TypedAnswers& tax) {
    return kBanner + kNewCustomer + kCustomer + answers(base) + answers(optionKeys) +
           answers(costKeys) + tradeInAnswers(huge) + answers(tax);
  };
  const std::string kSave = kToTheAnalysisMenu + "2\rDEAL08\rA:\r";
  struct Case {
    const char* what;
    std::string keys;
  };
  // The base price is the last answer of the vehicle's screen.
  const TypedAnswers noOptions = optionTyped(withoutOptions(huge));
  const std::vector<Case> cases = {
      {"the base price, beyond the single range",
       deal(withRefused(vehicle, vehicle.size() - 1, "3.5E+38"), noOptions, costs, taxAndFinance)},
      {"an option's cost", deal(vehicle, withRefused(options, 2, "3E+38"), costs, taxAndFinance)},
      {"the preparation charges",
       deal(vehicle, options, withRefused(costs, 0, "3E+38"), taxAndFinance)},
      {"a fee", deal(vehicle, options, withRefused(costs, 1, "3.3E+38"), taxAndFinance)},
      {"the tax rate", deal(vehicle, options, costs, withRefused(taxAndFinance, 0, "300"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool withoutOptions = std::string(c.what).starts_with("the base price");
    Sorvane plain;
    plain.runUntilTheScriptEnds(
        deal(vehicle, withoutOptions ? noOptions : options, costs, taxAndFinance) + kSave);
    const std::optional<std::string> plainFile = plain.run.binding.file("A:DEAL08");
    ASSERT_TRUE(plainFile.has_value());
    EXPECT_EQ(plainFile->find("INF"), std::string::npos);
    EXPECT_EQ(plainFile->find("NAN"), std::string::npos);

    Sorvane refused;
    refused.runUntilTheScriptEnds(c.keys + kSave);
    EXPECT_GT(refused.framesThat([](const Frame& frame) {
      for (int row = 1; row < console::kRows; ++row) {
        if (trimmedRow(frame, row) == "Overflow" && trimmedRow(frame, row + 1) == "Redo from start")
          return true;
      }
      return false;
    }),
              0);
    EXPECT_EQ(refused.run.binding.file("A:DEAL08"), plainFile);
    EXPECT_TRUE(showsAnalysisMenu(refused.screen()));
  }
}

struct SorvaneRetrieval : ::testing::Test {
  SorvaneRetrieval() { sorvane.run.binding.putFile("A:DEAL07", kDeal07File); }
  Sorvane sorvane;
};

TEST_F(SorvaneRetrieval, GoesFromTheFileQuestionsStraightToTheSummaryOfTheStoredTotals) {
  sorvane.runUntilTheScriptEnds(kBanner + kRetrieveDeal07);
  EXPECT_EQ(sorvane.run.binding.fileOpenNames(), std::vector<std::string>{"A:DEAL07"});
  EXPECT_FALSE(sorvane.run.binding.fileIsOpen());
  // No screen with a title frame came before the summary: no entry screen was shown.
  const std::vector<Frame>& waits = sorvane.waits();
  for (std::size_t i = 0; i + 1 < waits.size(); ++i)
    EXPECT_EQ(trimmedRow(waits[i], 2), "") << "wait " << i;

  EXPECT_TRUE(showsTitle(sorvane.screen(), 35, "Summary Analysis"));
  // The totals as the file holds them, not as the amounts would give them (10500 and 510).
  EXPECT_EQ(sorvane.row(5),
            placed({{1, "Base price + options + Preparation:"}, {56, "$11000.00"}}));
  EXPECT_EQ(sorvane.row(6), placed({{1, "Trade -in Allowance:"}, {56, "$-2000.00"}}));
  EXPECT_EQ(sorvane.row(7), placed({{1, "Balance owed on Trade-in:"}, {56, "$  500.00"}}));
  EXPECT_EQ(sorvane.row(8), placed({{1, "Sales Tax @ 6 %:"}, {56, "$  540.00"}}));
  EXPECT_EQ(sorvane.row(9), placed({{1, "Registration Fee:"}, {56, "$  100.00"}}));
  EXPECT_EQ(sorvane.row(10), placed({{1, "Document Fees:"}, {56, "$   50.00"}}));
  EXPECT_EQ(sorvane.row(11), placed({{1, "Down Payment:"}, {56, "$-1000.00"}}));
  EXPECT_EQ(sorvane.row(13), placed({{1, "Balance Due:"}, {56, "$10175.00"}}));
  // The loan table is computed afresh from the stored loan amount.
  EXPECT_EQ(sorvane.row(14), placed({{1, "Loan Amount:$10175.00"}, {33, "Interest rate: 12 %"}}));
  EXPECT_EQ(sorvane.row(17),
            placed({{1, " 1"}, {20, "$  904.04"}, {48, "$10848.44"}, {68, "$  673.44"}}));
  EXPECT_EQ(sorvane.row(21),
            placed({{1, " 5"}, {20, "$  226.34"}, {48, "$13580.24"}, {68, "$ 3405.24"}}));
  EXPECT_EQ(sorvane.row(22), "Sales tax fee not included in loan:$  540.00");
  EXPECT_EQ(sorvane.row(24), placed({{25, "Press ENTER for Analysis Menu"}}));
  expectColours(sorvane.screen(), 24, 25, 53, 14, 4);
}

TEST_F(SorvaneRetrieval, IsPrintedAndSavedLikeAnEnteredDeal) {
  sorvane.runUntilTheScriptEnds(kBanner + kRetrieveDeal07 + kToTheAnalysisMenu + "1\r4\r\rn" +
                                "2\rCOPY07\rB:\r");
  EXPECT_EQ(sorvane.run.binding.printed(4), kDeal07Head + kDeal07Body);
  // Saved again, the deal reads as the file it came from.
  EXPECT_EQ(sorvane.run.binding.file("B:COPY07"), kDeal07File);
  EXPECT_EQ(sorvane.run.binding.file("A:DEAL07"), kDeal07File);
  EXPECT_FALSE(sorvane.run.binding.fileIsOpen());
  expectSameScreen(sorvane.screen(), sorvane.first(showsAnalysisMenu));
}

TEST_F(SorvaneRetrieval, AnotherAnalysisAfterItStartsWithEveryFieldEmpty) {
  // The retrieved deal, then "3- Another Analysis": a new customer with every answer empty and a
  // deal without options or a trade-in, printed on printer 3.
  sorvane.runUntilTheScriptEnds(kBanner + kRetrieveDeal07 + kToTheAnalysisMenu + "3\r" +
                                kNewCustomer + kEmptyCustomer + kWorkedDeal + kToTheAnalysisMenu +
                                "1\r3\r\rn");
  // The main menu came back as it first stood, before its answer was typed.
  const Frame& firstMenu = sorvane.first(showsMainMenu);
  EXPECT_EQ(sorvane.framesThat([&](const Frame& frame) { return frame == firstMenu; }), 2);
  EXPECT_EQ(sorvane.framesThat(showsMainMenu), 4);  // the keys "2", ENTER, then "1", ENTER
  // Nothing of the retrieved customer or deal reaches the next copy: not the customer, not the
  // sunroof, the trade-in or its allowance, not the stored totals.
  EXPECT_EQ(sorvane.run.binding.printed(3), testing::kEmptyHead + kWorkedBody);
  // Saving it writes the empty customer and the new deal alone.
  Sorvane saving;
  saving.run.binding.putFile("A:DEAL07", kDeal07File);
  saving.runUntilTheScriptEnds(kBanner + kRetrieveDeal07 + kToTheAnalysisMenu + "3\r" +
                               kNewCustomer + kEmptyCustomer + kWorkedDeal + kToTheAnalysisMenu +
                               "2\rNEXT\rA:\r");
  EXPECT_EQ(saving.run.binding.file("A:NEXT"),
            "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"\",\"\",1991,\"Falcon\",\"Ranger\",\"4 Door\",\"Red\"\r\n" +
                kWorkedDealFileRest);
}

TEST_F(SorvaneRetrieval, TheNextCustomersScreensStartEmpty) {
  sorvane.runUntilTheScriptEnds(kBanner + kRetrieveDeal07 + kToTheAnalysisMenu + "3\r" +
                                kNewCustomer);
  EXPECT_TRUE(showsTitle(sorvane.screen(), 30, "General Information"));
  EXPECT_EQ(sorvane.row(5), placed({{20, "Today's Date (MM/DD/YY):"}}));
  expectBlankRows(sorvane.screen(), 6, 25);
}

// --- the end ---

TEST(SorvaneExit, LeavesAClearedBrightWhiteOnBlackScreenWithABlackBorder) {
  for (const std::string& before : std::vector<std::string>{"", "1\r1\r\rn", "2\rKEEP\rA:\r"}) {
    SCOPED_TRACE("before the exit: " + before);
    Sorvane sorvane;
    const std::optional<ProgramEnd> end =
        sorvane.runOn(kEnteredAnalysis + kToTheAnalysisMenu + before + "4\r");
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 0);
    EXPECT_EQ(sorvane.run.terminal.keysLeft(), 0U);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(test_support::rowText(sorvane.screen(), row), blanks(80)) << row;
      expectColours(sorvane.screen(), row, 1, 80, 15, 0);
    }
    EXPECT_EQ(sorvane.screen().border, 0);
    EXPECT_EQ(sorvane.run.console.foreground(), 15);
    EXPECT_EQ(sorvane.run.console.background(), 0);
    EXPECT_FALSE(sorvane.run.binding.fileIsOpen());
    EXPECT_FALSE(sorvane.run.binding.printerIsOpen());
  }
}

}  // namespace
}  // namespace sorvane
