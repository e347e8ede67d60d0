// Kelbrit on a real pseudo-terminal: a short deal typed as a user would, its summary read back
// through a terminal emulator, a printout to the spool file, and the way out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/printer_questions.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/short_deal.h"
#include "tests/pty/pty_session.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {
namespace {

// Drives the built program through a pseudo-terminal and checks what a user would see, cell by
// cell and row by row. Both tests start in a scratch folder, pass the banner with the space bar,
// then alternate typing with waiting for the next prompt at its 1-based row and column. Those
// waits keep the test in step with the program, so a screen is compared after its prompt has
// arrived. The first test follows a deal to its printout and exit status; the second provokes
// refused number answers and checks the repaired screen.
const std::string kKelbrit = std::string(SUITE_BIN_DIR) + "/kelbrit";

// Binary mode keeps the CR LF pairs that the printout comparison expects. A file that cannot be
// opened reads as an empty string, so it shows up as a mismatch.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(KelbritOnATerminal, AShortDealItsSummaryItsPrintoutAndTheWayOut) {
  // Declared before the session so that the folder exists when the program starts and, as locals
  // are destroyed in reverse order, outlives it.
  ScratchDirectory directory;
  PtySession kelbrit(kKelbrit, 25, 80);

  ASSERT_TRUE(kelbrit.waitForTextAt(22, 27, "Press SpaceBar to continue")) << kelbrit.screenText();
  EXPECT_EQ(kelbrit.rowText(11),
            blanks(11) + "\u2551" + blanks(23) + "KELBRIT " + blanks(23) + "\u2551");
  // The frame stands in column 12 and 23 blanks fill columns 13 to 35, which puts the K in column
  // 36.
  expectCell(kelbrit, 11, 36, "K", 14, 4);
  kelbrit.send(" ");

  typeShortDeal(kelbrit, "Do you want a printed analysis Y/N");
  expectShortDealSummary(kelbrit, "Do you want a printed analysis Y/N");

  // A printout on printer 1, then no further copy and no other analysis.
  kelbrit.send("y");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 25, console::printerNumberQuestion()))
      << kelbrit.screenText();
  // The position and text passed to answer belong to the prompt that follows, not to the question
  // being answered.
  answer(kelbrit, "1", 12, 25, "Turn on printer and press ENTER");
  kelbrit.send("\r");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, "   Another Copy   Y/N: ")) << kelbrit.screenText();
  kelbrit.send("n");
  // Both questions start at column 29 and are 23 characters wide, so this one fully covers the
  // last. Its leading blank puts the A in column 30.
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, " Another Analysis Y/N: ")) << kelbrit.screenText();
  expectCell(kelbrit, 12, 30, "A", 14, 4);

  const std::string head = blanks(30) + "Kelbrit\r\n" + blanks(30) + "_________________\r\n\r\n";
  // The prompt awaited above follows the printing, so the file can be compared while the program
  // still runs.
  EXPECT_EQ(fileText(directory.path() / "LPT1.PRN"), head + shortDealPrintoutBody());

  kelbrit.send("n");
  const std::optional<int> status = kelbrit.waitExit();
  ASSERT_TRUE(status.has_value());
  // WEXITSTATUS has meaning only for a normal exit, so this must hold before the code is read.
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  expectTerminalGivenBack(kelbrit);
}

// The trade screen after refused number answers, as a user's terminal shows it: while a
// question is asked again the redo rows stand; once an answer is taken the screen is whole.
TEST(KelbritOnATerminal, RefusedTradeAnswersLeaveNothingBehindOnceAnswersAreTaken) {
  ScratchDirectory directory;
  PtySession kelbrit(kKelbrit, 25, 80);
  ASSERT_TRUE(kelbrit.waitForTextAt(22, 27, "Press SpaceBar to continue")) << kelbrit.screenText();
  kelbrit.send(" ");
  ASSERT_TRUE(kelbrit.waitForTextAt(5, 28, "Model year: ")) << kelbrit.screenText();
  // No prompt is awaited between these answers; the next wait is for the ENTER pause after 20000.
  for (const char* typed : {"2024", "Kelvo", "Sedan GL", "4-door", "Blue", "Grey", "Hard", "N"}) {
    for (const char* key = typed; *key != '\0'; ++key) kelbrit.send(std::string(1, *key));
    kelbrit.send("\r");
  }
  answer(kelbrit, "20000", 21, 30, "Press ENTER to continue");
  answer(kelbrit, "", 5, 3, "Option :");
  answer(kelbrit, "EXIT", 8, 16, "Preparation & Destination Charges: $");
  for (const DealAnswer& step : shortDealCostAnswers()) {
    answer(kelbrit, step.typed, step.row, step.column, step.next);
    // A fatal assertion inside a helper returns from that helper alone, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
  }
  answer(kelbrit, "Y", 5, 5, "Model year: ");
  answer(kelbrit, "2015", 6, 5, "Make: ");
  answer(kelbrit, "Oldco", 7, 5, "Model: ");
  answer(kelbrit, "Wagon", 8, 5, "Body style: ");
  answer(kelbrit, "5-door", 9, 5, "Engine: ");
  answer(kelbrit, "V6", 10, 5, "Transmission: ");
  answer(kelbrit, "Auto", 11, 5, "Top: ");
  answer(kelbrit, "Steel", 12, 5, "Interior Color/Trim: ");
  answer(kelbrit, "Black", 13, 5, "Radio: ");
  answer(kelbrit, "AM/FM", 14, 5, "Exterior Color: ");
  answer(kelbrit, "Red", 15, 5, "Mileage: ");
  answer(kelbrit, "98000 miles", 16, 5, "V.I.N.: ");
  answer(kelbrit, "VIN123", 17, 5, "Purchased from/When: ");
  answer(kelbrit, "Smith 2015", 18, 5, "Balance owed: $");

  // Refused twice: "Redo from start" and the question again at column 1 below, each time.
  answer(kelbrit, "Fair", 21, 1, "Balance owed: $");
  // The refused text stays on row 18 while the question is repeated. Each refusal moves three rows
  // down: message on 20 and question on 21, then 23 and 24.
  EXPECT_EQ(kelbrit.rowText(18), "    Balance owed: $Fair");
  EXPECT_EQ(kelbrit.rowText(20), "Redo from start");
  answer(kelbrit, "Minor dent", 24, 1, "Balance owed: $");
  EXPECT_EQ(kelbrit.rowText(23), "Redo from start");
  answer(kelbrit, "4200", 19, 5, "Added Value Items: ");
  EXPECT_EQ(kelbrit.rowText(18), "    Balance owed: $4200");
  // Row 19 is left out because it already holds the next question.
  for (int row = 20; row <= 25; ++row) EXPECT_EQ(kelbrit.rowText(row), "") << "row " << row;
  answer(kelbrit, "Tow hitch", 20, 5, "A.C.V.: $");
  answer(kelbrit, "exit", 23, 1, "A.C.V.: $");
  EXPECT_EQ(kelbrit.rowText(22), "Redo from start");
  answer(kelbrit, "9000", 8, 60, "PS (Y/N): ");

  // The line character takes several bytes in UTF-8, so the string constructor that repeats one
  // char cannot build this. With the two corners, 78 of them fill 80 columns.
  const std::string rule = [] {
    std::string line;
    for (int i = 0; i < 78; ++i) line += "\u2550";
    return line;
  }();
  // One entry for each of the 25 rows, without trailing blanks. "Body style: 5-door" ends in
  // column 22, and 37 blanks put PS in column 60, where it was awaited.
  const std::vector<std::string> expected = {
      "\u2554" + rule + "\u2557",
      "\u2551" + blanks(27) + "Trade Information" + blanks(34) + "\u2551",
      "\u255a" + rule + "\u255d",
      "",
      "    Model year: 2015" + blanks(39) + "Power Equipment",
      "    Make: Oldco" + blanks(44) + "---------------",
      "    Model: Wagon",
      "    Body style: 5-door" + blanks(37) + "PS (Y/N):",
      "    Engine: V6",
      "    Transmission: Auto",
      "    Top: Steel",
      "    Interior Color/Trim: Black",
      "    Radio: AM/FM",
      "    Exterior Color: Red",
      "    Mileage: 98000 miles",
      "    V.I.N.: VIN123",
      "    Purchased from/When: Smith 2015",
      "    Balance owed: $4200",
      "    Added Value Items: Tow hitch",
      "    A.C.V.: $9000",
      "",
      "",
      "",
      "",
      "",
  };
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(kelbrit.rowText(row), expected[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }
  expectCell(kelbrit, 2, 29, "T", 14, 4);
  expectCell(kelbrit, 18, 20, "4", 14, 0);
  expectCell(kelbrit, 20, 14, "9", 14, 0);
  // Row 22 held a redo message; comparing text alone would miss a wrong colour left in the blank
  // cell.
  expectCell(kelbrit, 22, 1, " ", 14, 0);
  kelbrit.send("\x03");  // CTRL+C ends the program
  EXPECT_TRUE(kelbrit.waitExit().has_value());
  expectTerminalGivenBack(kelbrit);
}

}  // namespace
}  // namespace e2e
