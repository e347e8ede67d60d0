// Sorvane saving an analysis in a customer file and retrieving a saved deal on fake files: the
// file written, ESC at the save's questions, an answer refused for overflow, and a retrieved deal
// printed, saved again and followed by the next analysis.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sorvane_flow.h"

namespace sorvane {
namespace {

using namespace flow_testing;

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

}  // namespace
}  // namespace sorvane
