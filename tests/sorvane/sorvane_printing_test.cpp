// Sorvane printing a new customer's analysis from the analysis menu on fake printers: copies,
// the printer asked again, a printer out of paper, and ESC at a device message.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sorvane_flow.h"

namespace sorvane {
namespace {

using namespace flow_testing;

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

}  // namespace
}  // namespace sorvane
