// Kelbrit's whole flow on the scripted terminal with a fake printer: analyses one after another,
// the printed-analysis and another-analysis questions, copies, and a printer out of paper.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/output_device.h"
#include "console/program.h"
#include "console/screen.h"
#include "kelbrit/kelbrit.h"
#include "tests/support/deal_answers.h"
#include "tests/support/flow_deals.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_compare.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace kelbrit {
namespace {

using console::ProgramEnd;

// The keys of the entry screens, from the vehicle to the last tax and finance answer.
const deal::DealRecord kDeal = kelvoDeal();
const std::string kVehicle = vehicleAnswers(kDeal);
const std::string kOneOption = optionAnswers(kDeal);  // ENTER past the explanation first
const std::string kNoOptions = optionAnswers(withoutOptions(kDeal));
const std::string kCosts = costAnswers(kDeal);
const std::string kNoTradeIn = tradeInAnswers(kDeal);
const std::string kTradeIn = tradeInAnswers(kelvoDealWithTradeIn());
const std::string kTaxAndFinance = taxAndFinanceAnswers(kDeal);
// Interest rate 0: no loan table.
const std::string kNoLoan = taxAndFinanceAnswers([] {
  deal::DealRecord deal = kelvoDeal();
  deal.interestRate = 0.0F;
  return deal;
}());

const std::string kShortDeal = " " + kVehicle + kOneOption + kCosts + kNoTradeIn + kTaxAndFinance;
// The banner's space bar, then a deal with an option and a trade-in.
const std::string kDealWithTradeIn =
    " " + kVehicle + kOneOption + kCosts + kTradeIn + kTaxAndFinance;

// What starts every copy on paper: Kelbrit's title at column 31.
const std::string kCopyStart = std::string(30, ' ') + "Kelbrit\r\n";

// One whole run of the program on the scripted terminal and a fake printer.
struct KelbritRun : test_support::ScriptedRun {
  KelbritRun() : ScriptedRun(console::TreatedErrors::DeviceAndDiskErrors) {}

  ProgramEnd run(std::string_view keys) { return ScriptedRun::run(keys, runKelbrit); }
  void runUntilTheScriptEnds(std::string_view keys) { EXPECT_THROW(run(keys), ScriptExhausted); }
};

class KelbritFlowTest : public ::testing::Test, protected KelbritRun {
 protected:
  // The another-analysis box on rows 11 to 13, columns 28 to 52, yellow on red, and nothing else
  // on a screen cleared in yellow on black.
  void expectOnlyTheAnotherAnalysisBox() const {
    EXPECT_EQ(rowText(console, 11, 28, 52), "\u2554" + console::box::horizontal(23) + "\u2557");
    EXPECT_EQ(rowText(console, 12, 28, 52), "\u2551 Another Analysis Y/N: \u2551");
    EXPECT_EQ(rowText(console, 13, 28, 52), "\u255a" + console::box::horizontal(23) + "\u255d");
    for (int row = 11; row <= 13; ++row) {
      EXPECT_EQ(rowText(console, row, 1, 27), std::string(27, ' ')) << row;
      EXPECT_EQ(rowText(console, row, 53, 80), std::string(28, ' ')) << row;
      expectColours(console.frame(), row, 28, 52, 14, 4);
    }
    for (int row = 1; row <= 25; ++row) {
      if (row >= 11 && row <= 13) continue;
      EXPECT_EQ(trimmedRow(console, row), "") << row;
      EXPECT_EQ(console.cell(row, 1).background, 0) << row;
    }
    EXPECT_EQ(console.border(), 0);
  }

  // The copies printed on `printer`, each from its head on.
  std::vector<std::string> copies(int printer) const {
    const std::string all = binding.printed(printer);
    std::vector<std::string> result;
    for (std::size_t at = all.find(kCopyStart); at != std::string::npos;) {
      const std::size_t next = all.find(kCopyStart, at + 1);
      result.push_back(all.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next;
    }
    return result;
  }
};

TEST_F(KelbritFlowTest, TheBannerThenTheVehicleScreenFirst) {
  runUntilTheScriptEnds("x\r ");
  EXPECT_EQ(rowText(console, 2, 30, 48), "Vehicle Description");
  EXPECT_EQ(rowText(console, 5, 28, 39), "Model year: ");
  EXPECT_EQ(console.border(), 0);
}

TEST_F(KelbritFlowTest, TheBannerShowsKelbritsLinesOnRedWithARedBorder) {
  runUntilTheScriptEnds("");
  EXPECT_EQ(rowText(console, 11, 36, 43), "KELBRIT ");
  EXPECT_EQ(rowText(console, 13, 32, 47), "   Version 3.0  ");
  EXPECT_EQ(rowText(console, 22, 24, 55), "   Press SpaceBar to continue   ");
  EXPECT_EQ(console.cell(11, 36).background, 4);
  EXPECT_EQ(console.border(), 4);
}

TEST_F(KelbritFlowTest, AfterTheSummaryOnlyThePrintedAnalysisQuestion) {
  runUntilTheScriptEnds(kShortDeal);
  EXPECT_EQ(rowText(console, 2, 35, 50), "Summary Analysis");
  EXPECT_EQ(rowText(console, 24, 25, 58), "Do you want a printed analysis Y/N");
  EXPECT_EQ(console.cell(24, 25).foreground, 14);
  EXPECT_EQ(console.cell(24, 25).background, 4);
}

TEST_F(KelbritFlowTest, NoPrintoutClearsTheScreenAndShowsOnlyTheAnotherAnalysisBox) {
  runUntilTheScriptEnds(kShortDeal + "n");
  expectOnlyTheAnotherAnalysisBox();
  EXPECT_EQ(binding.printerOpens(), 0);
}

TEST_F(KelbritFlowTest, KeysOtherThanTheFourLettersAreIgnoredAtThePrintedAnalysisQuestion) {
  terminal.type(kShortDeal + "x\r");
  terminal.press(console::keys::kEscape);
  terminal.press(console::keys::kUp);
  terminal.type("Z N");
  runUntilTheScriptEnds("");
  EXPECT_EQ(terminal.keysLeft(), 0U);
  EXPECT_EQ(binding.printerOpens(), 0);
  expectOnlyTheAnotherAnalysisBox();
}

TEST_F(KelbritFlowTest,
       TwoCopiesOnTheChosenPrinterAreIdenticalAndTheBoxStandsOverTheAnotherCopyBox) {
  runUntilTheScriptEnds(kDealWithTradeIn + "y2\r\ry\rn");
  const std::vector<std::string> printed = copies(2);
  ASSERT_EQ(printed.size(), 2U);
  EXPECT_EQ(printed[0], printed[1]);
  EXPECT_EQ(binding.printed(2), printed[0] + printed[1]);  // nothing else on the paper
  EXPECT_NE(printed[0].find("Trade Information"), std::string::npos);
  EXPECT_EQ(binding.printerOpens(), 2);
  EXPECT_EQ(binding.printerCloses(), 2);
  // "Another Copy" cleared the screen and drew its box; the another-analysis box covers it exactly.
  expectOnlyTheAnotherAnalysisBox();
}

TEST_F(KelbritFlowTest, APrinterNumberOutOfRangeIsAskedAgain) {
  const std::string afterTheLast = std::to_string(console::Device::kPrinters + 1);
  runUntilTheScriptEnds(kShortDeal + "y" + afterTheLast + "\r0\r2.5\r3\r\rn");
  EXPECT_EQ(copies(3).size(), 1U);
  EXPECT_TRUE(binding.printed(2).empty());
}

TEST_F(KelbritFlowTest, TheSecondAnalysisStartsFromEmptyFieldsAndAsksThePrinterAgain) {
  // First: an option, a trade-in with an allowance, 9 %, printed on printer 1. Second: no option,
  // no trade-in, no interest, printed on printer 4.
  const std::string second = kVehicle + kNoOptions + kCosts + kNoTradeIn + kNoLoan;
  runUntilTheScriptEnds(kDealWithTradeIn + "y1\r\rny" + second + "y4\r\rn");
  ASSERT_EQ(copies(1).size(), 1U);
  ASSERT_EQ(copies(4).size(), 1U);
  const std::string first = copies(1)[0];
  const std::string later = copies(4)[0];
  EXPECT_NE(first.find("Sunroof"), std::string::npos);
  EXPECT_NE(first.find("Loan Analysis"), std::string::npos);
  for (const char* carried : {"Sunroof", "Trade Information", "Oldco", "Loan Analysis", "Bob"}) {
    EXPECT_EQ(later.find(carried), std::string::npos) << carried;
  }
  // No allowance carried over: the money column shows zero.
  EXPECT_NE(later.find("Trade-in Allowance:" + std::string(36, ' ') + "$    0.00\r\n"),
            std::string::npos);
  // The subtotal is the base price and the preparation alone: no option of the first deal.
  EXPECT_NE(later.find(std::string(39, ' ') + "SubTotal:" + std::string(7, ' ') + "$20500.00\r\n"),
            std::string::npos)
      << later;
  expectOnlyTheAnotherAnalysisBox();
}

TEST_F(KelbritFlowTest, AnyKeyButYesAtTheAnotherAnalysisBoxEndsOnACleanWhiteOnBlackScreen) {
  struct Case {
    const char* name;
    console::Key key;
  };
  for (const Case& c : {Case{"N", "N"}, Case{"n", "n"}, Case{"ENTER", console::keys::kEnter},
                        Case{"ESCAPE", console::keys::kEscape}, Case{"space", " "}}) {
    SCOPED_TRACE(c.name);
    KelbritRun program;
    program.terminal.type(kShortDeal + "n");
    program.terminal.press(c.key);
    const ProgramEnd end = program.run("");
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(program.terminal.keysLeft(), 0U);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(rowText(program.console, row), std::string(80, ' ')) << row;
      EXPECT_EQ(program.console.cell(row, 40).foreground, 15) << row;
      EXPECT_EQ(program.console.cell(row, 40).background, 0) << row;
    }
    EXPECT_EQ(program.console.border(), 0);
  }
}

TEST_F(KelbritFlowTest, YesAtTheAnotherAnalysisBoxStartsAgainWithoutTheBanner) {
  runUntilTheScriptEnds(kShortDeal + "ny");
  EXPECT_EQ(rowText(console, 2, 30, 48), "Vehicle Description");
  EXPECT_EQ(rowText(console, 5, 28, 39), "Model year: ");
  EXPECT_EQ(trimmedRow(console, 7), "");  // a fresh screen: no answer of the first deal
}

TEST_F(KelbritFlowTest, OutOfPaperWhileACopyPrintsIsRecoveredWithNothingLostOrDoubled) {
  KelbritRun clean;
  clean.runUntilTheScriptEnds(kDealWithTradeIn + "y1\r\rn");
  ASSERT_FALSE(clean.binding.printed(1).empty());

  // Twice out of paper in the middle of the copy: the message under "Please wait......Printing",
  // ENTER, the message again at the same place.
  KelbritRun waiting;
  waiting.binding.failPrinterWrite(40, console::ErrorNumber::OutOfPaper, 2);
  waiting.runUntilTheScriptEnds(kDealWithTradeIn + "y1\r\r\r");
  EXPECT_EQ(rowText(waiting.console, 12).substr(27, 25), "Please wait......Printing");
  EXPECT_EQ(rowText(waiting.console, 13).substr(0, 38), "DEVICE NOT READY. FIX AND PRESS ENTER.");
  EXPECT_EQ(trimmedRow(waiting.console, 14), "ESC gives up this copy");
  EXPECT_EQ(trimmedRow(waiting.console, 15), "");

  // Once answered, the copy goes on under the screen of a printer that never failed: the
  // printing notice alone up to the last write of the copy.
  KelbritRun answered;
  answered.binding.failPrinterWrite(40, console::ErrorNumber::OutOfPaper, 2);
  answered.recordPrinterWrites();
  answered.runUntilTheScriptEnds(kDealWithTradeIn + "y1\r\r\r\r");
  KelbritRun neverFailed;
  neverFailed.recordPrinterWrites();
  neverFailed.runUntilTheScriptEnds(kDealWithTradeIn + "y1\r\r");
  const console::Frame& goingOn = answered.screenAtTheLastPrinterWrite();
  const console::Frame& printing = neverFailed.screenAtTheLastPrinterWrite();
  EXPECT_EQ(trimmedRow(printing, 12), test_support::placed({{28, "Please wait......Printing"}}));
  expectSameScreen(goingOn, printing);

  binding.failPrinterWrite(40, console::ErrorNumber::OutOfPaper, 2);
  runUntilTheScriptEnds(kDealWithTradeIn + "y1\r\r\r\rn");
  EXPECT_EQ(binding.printed(1), clean.binding.printed(1));
  expectOnlyTheAnotherAnalysisBox();
}

// ESC at the first copy's printer message goes back to the summary and its printed-analysis
// question, so the deal is printed once the printer is fixed; nothing of the copy given up.
TEST_F(KelbritFlowTest, AFirstCopyGivenUpGoesBackToThePrintedAnalysisQuestion) {
  KelbritRun clean;
  clean.runUntilTheScriptEnds(kShortDeal + "y1\r\rn");
  ASSERT_FALSE(clean.binding.printed(1).empty());

  KelbritRun givenUp;
  givenUp.binding.failPrinterOpen(1, console::ErrorNumber::DeviceTimeout);
  givenUp.terminal.type(kShortDeal + "y1\r\r");
  givenUp.terminal.press(console::keys::kEscape);
  givenUp.runUntilTheScriptEnds("");
  EXPECT_EQ(rowText(givenUp.console, 2, 35, 50), "Summary Analysis");
  EXPECT_EQ(rowText(givenUp.console, 24, 25, 58), "Do you want a printed analysis Y/N");
  EXPECT_EQ(givenUp.binding.printed(1), "");

  binding.failPrinterOpen(1, console::ErrorNumber::DeviceTimeout);
  terminal.type(kShortDeal + "y1\r\r");
  terminal.press(console::keys::kEscape);
  runUntilTheScriptEnds("y1\r\rn");
  EXPECT_EQ(binding.printed(1), clean.binding.printed(1));
  expectOnlyTheAnotherAnalysisBox();
}

// An answer after which a total of the deal would no longer be finite is refused at its own
// question as a number beyond the single range is: "Overflow", "Redo from start", the question
// again. The deal then goes on as if the refused answer had never been typed.
struct OverflowCase {
  const char* what;
  std::string withRefusal;  // the keys of the deal with the refused answer before the good one
};

TEST(KelbritOverflow, AnAnswerThatMakesATotalInfiniteIsRefusedAndTheDealStaysFinite) {
  deal::DealRecord huge = kelvoDealWithTradeIn();
  huge.basePrice = 3.0E+38F;
  const TypedAnswers options = optionTyped(huge);
  const TypedAnswers costs = costTyped(huge);
  const TypedAnswers tradeIn = tradeInTyped(huge);
  const TypedAnswers taxAndFinance = taxAndFinanceTyped(huge);
  // The trade-in answer, then the Trade Information screen down to its balance owed.
  constexpr std::size_t kBalanceOwed = 14;
  const std::size_t allowance = tradeIn.size() - 1;
  auto deal = [&](const TypedAnswers& optionKeys, const TypedAnswers& costKeys,
                  const TypedAnswers& tradeInKeys, const TypedAnswers& taxAndFinanceKeys) {
    return " " + vehicleAnswers(huge) + answers(optionKeys) + answers(costKeys) +
           answers(tradeInKeys) + answers(taxAndFinanceKeys);
  };
  const std::string plain = deal(options, costs, tradeIn, taxAndFinance);
  const std::vector<OverflowCase> cases = {
      {"an option's cost", deal(withRefused(options, 2, "3E+38"), costs, tradeIn, taxAndFinance)},
      {"the preparation charges",
       deal(options, withRefused(costs, 0, "3E+38"), tradeIn, taxAndFinance)},
      {"a fee", deal(options, withRefused(costs, 1, "3.3E+38"), tradeIn, taxAndFinance)},
      {"the trade's balance owed",
       deal(options, costs, withRefused(tradeIn, kBalanceOwed, "3E+38"), taxAndFinance)},
      {"the trade-in allowance, below zero",
       deal(options, costs, withRefused(tradeIn, allowance, "-3E+38"), taxAndFinance)},
      {"the tax rate", deal(options, costs, tradeIn, withRefused(taxAndFinance, 0, "300"))},
      {"the down payment, below zero",
       deal(options, costs, tradeIn, withRefused(taxAndFinance, 2, "-3E+38"))},
  };

  KelbritRun plainRun;
  plainRun.runUntilTheScriptEnds(plain);
  const console::Frame plainSummary = plainRun.console.frame();
  EXPECT_EQ(rowText(plainRun.console, 2, 35, 50), "Summary Analysis");
  KelbritRun plainCopy;
  plainCopy.runUntilTheScriptEnds(plain + "y1\r\rn");
  ASSERT_FALSE(plainCopy.binding.printed(1).empty());
  EXPECT_EQ(plainCopy.binding.printed(1).find("INF"), std::string::npos);

  for (const OverflowCase& c : cases) {
    SCOPED_TRACE(c.what);
    KelbritRun refused;
    refused.terminal.recordWaits();
    refused.runUntilTheScriptEnds(c.withRefusal);
    int overflows = 0;
    for (const console::Frame& frame : refused.terminal.framesAtWaits()) {
      for (int row = 1; row < console::kRows; ++row) {
        if (trimmedRow(frame, row) == "Overflow" && trimmedRow(frame, row + 1) == "Redo from start")
          ++overflows;
      }
    }
    EXPECT_GT(overflows, 0);  // shown while the question was asked again
    expectSameScreen(refused.console.frame(), plainSummary);

    KelbritRun copy;
    copy.runUntilTheScriptEnds(c.withRefusal + "y1\r\rn");
    EXPECT_EQ(copy.binding.printed(1), plainCopy.binding.printed(1));
  }
}

}  // namespace
}  // namespace kelbrit
