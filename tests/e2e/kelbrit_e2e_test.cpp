// Kelbrit on a real pseudo-terminal: a short deal typed as a user would, its summary read back
// through a terminal emulator, a printout to the spool file, and the way out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_support.h"
#include "pty/pty_session.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {
namespace {

const std::string kKelbrit = std::string(SUITE_BIN_DIR) + "/kelbrit";

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Types `answer` and ENTER, one key at a time, then waits for the next question.
void answer(PtySession& session, const std::string& text, int row, int column, const std::string& next) {
  for (char key : text) session.send(std::string(1, key));
  session.send("\r");
  ASSERT_TRUE(session.waitForTextAt(row, column, next)) << "after " << text << "\n" << session.screenText();
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(KelbritOnATerminal, AShortDealItsSummaryItsPrintoutAndTheWayOut) {
  ScratchDirectory directory;
  PtySession kelbrit(kKelbrit, 25, 80);

  ASSERT_TRUE(kelbrit.waitForTextAt(22, 27, "Press SpaceBar to continue")) << kelbrit.screenText();
  EXPECT_EQ(kelbrit.rowText(11), blanks(11) + "\u2551" + blanks(23) + "KELBRIT " + blanks(23) + "\u2551");
  expectCell(kelbrit, 11, 36, "K", 14, 4);
  kelbrit.send(" ");

  // The vehicle, one option, the costs, no trade-in, the tax and finance terms.
  ASSERT_TRUE(kelbrit.waitForTextAt(5, 28, "Model year: ")) << kelbrit.screenText();
  expectCell(kelbrit, 5, 28, "M", 14, 0);
  answer(kelbrit, "2024", 7, 28, "Make: ");
  answer(kelbrit, "Kelvo", 9, 28, "Model: ");
  answer(kelbrit, "Sedan GL", 11, 28, "Body style: ");
  answer(kelbrit, "4-door", 13, 28, "Ext. color: ");
  answer(kelbrit, "Blue", 15, 28, "Int. color/trim: ");
  answer(kelbrit, "Grey", 17, 28, "Top: ");
  answer(kelbrit, "Hard", 19, 28, "[N]ew or [U]sed: ");
  answer(kelbrit, "N", 21, 28, "Base price: $");
  answer(kelbrit, "20000", 21, 30, "Press ENTER to continue");
  answer(kelbrit, "", 5, 3, "Option :");
  answer(kelbrit, "Sunroof", 5, 56, "Cost: $ ");
  answer(kelbrit, "1000", 7, 3, "Option :");
  answer(kelbrit, "EXIT", 8, 16, "Preparation & Destination Charges: $");
  answer(kelbrit, "500", 10, 16, "Registration fees: $");
  answer(kelbrit, "100", 12, 16, "Documents fees: $");
  answer(kelbrit, "50", 14, 8, "Include Registration & Document fees in loan calculation (Y/N): ");
  answer(kelbrit, "y", 12, 25, "Is a Trade-In being used Y/N: ");
  answer(kelbrit, "n", 5, 14, "State's sales tax rate (Ex. 5 = 5%): ");
  answer(kelbrit, "5", 7, 14, "Include sales tax in loan payment calculation (Y/N): ");
  answer(kelbrit, "y", 9, 14, "Down payment: $");
  answer(kelbrit, "2000", 11, 14, "Loan Interest Rate (Ex: 9 = 9%): ");
  answer(kelbrit, "9", 13, 14, "Shortest loan period to analyze (Years): ");
  answer(kelbrit, "1", 15, 14, "Longest loan period to analyze (Max: 5 Years): ");
  answer(kelbrit, "3", 24, 25, "Do you want a printed analysis Y/N");

  // The summary, every cell. Subtotal 20000 + 1000 + 500; tax 5 % of it is 1075; balance due
  // 21500 + 1075 + 100 + 50 - 2000 = 20725, all of it financed at 9 %: the level payment
  // 20725 x .0075 / (1 - 1.0075^-12n) rounded to a single, and 12n payments of it.
  const std::string frame = "\u2554" + [] {
    std::string line;
    for (int i = 0; i < 78; ++i) line += "\u2550";
    return line;
  }();
  const std::vector<std::string> expected = {
      frame + "\u2557",
      "\u2551" + blanks(33) + "Summary Analysis" + blanks(29) + "\u2551",
      "\u255a" + frame.substr(3) + "\u255d",
      "",
      "Base price + options + Preparation:                    $21500.00",
      "Trade -in Allowance:                                   $    0.00",
      "Balance owed on Trade-in:                              $    0.00",
      "Sales Tax @ 5 %:                                       $ 1075.00",
      "Registration Fee:                                      $  100.00",
      "Document Fees:                                         $   50.00",
      "Down Payment:                                          $-2000.00",
      "                                                       ---------",
      "Balance Due:                                           $20725.00",
      "Loan Amount:$20725.00           Interest rate: 9 %",
      "Years                Payment                   Total Loan          Loan Cost",
      "-----                -------                   ----------          ---------",
      " 1                 $ 1812.43                   $21749.18           $ 1024.18",
      " 2                 $  946.82                   $22723.59           $ 1998.59",
      " 3                 $  659.05                   $23725.78           $ 3000.78",
      "",
      "",
      "",
      "",
      "                        Do you want a printed analysis Y/N",
      "",
  };
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(kelbrit.rowText(row), expected[static_cast<std::size_t>(row - 1)]) << "row " << row;
    for (int column = 1; column <= 80; ++column) {
      const bool redCell = row <= 3 || (row == 24 && column >= 25 && column <= 58);
      const ScreenCell cell = kelbrit.cell(row, column);
      EXPECT_EQ(cell.foreground, 14) << row << "," << column;
      EXPECT_EQ(cell.background, redCell ? 4 : 0) << row << "," << column;
    }
  }

  // A printout on printer 1, then no further copy and no other analysis.
  kelbrit.send("y");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 25, "Use Printer Number [ 1 - 4 ]:")) << kelbrit.screenText();
  answer(kelbrit, "1", 12, 25, "Turn on printer and press ENTER");
  kelbrit.send("\r");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, "   Another Copy   Y/N: ")) << kelbrit.screenText();
  kelbrit.send("n");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, " Another Analysis Y/N: ")) << kelbrit.screenText();
  expectCell(kelbrit, 12, 30, "A", 14, 4);

  const std::string crlf = "\r\n";
  const std::string dashRule = blanks(55) + "---------" + crlf;
  const std::string printout =
      blanks(30) + "Kelbrit" + crlf +
      blanks(30) + "_________________" + crlf +
      crlf +
      blanks(29) + "VEHICLE DESCRIPTION" + crlf +
      blanks(29) + "-------------------" + crlf +
      crlf +
      "Model Year:  2024     Make: Kelvo                Model: Sedan GL" + crlf +
      "Body Style: 4-door                   Ext. Color: Blue" + crlf +
      "Top: Hard                  Int. Color/Trim: Grey           New/Used: New" + crlf +
      crlf +
      crlf +
      "Base Price:                                            $20000.00" + crlf +
      "Sunroof                                                $ 1000.00" + crlf +
      "Preparation & Destination:                             $  500.00" + crlf +
      dashRule +
      blanks(39) + "SubTotal:       $21500.00" + crlf +
      dashRule +
      "Trade-in Allowance:                                    $    0.00" + crlf +
      "Sales Tax @ 5 %:                                       $ 1075.00" + crlf +
      "Registration Fee:                                      $  100.00" + crlf +
      "Document Fees:                                         $   50.00" + crlf +
      "Down Payment:                                          $-2000.00" + crlf +
      dashRule +
      "Balance Due:                                           $20725.00" + crlf +
      dashRule +
      "\f" + crlf +
      blanks(33) + "Loan Analysis" + crlf +
      blanks(33) + "-------------" + crlf +
      crlf +
      crlf +
      "Loan Amount:$20725.00" + crlf +
      crlf +
      crlf +
      "Years                Payment                   Total Loan          Loan Cost" + crlf +
      "-----                -------                   ----------          ---------" + crlf +
      crlf +
      " 1                 $ 1812.43                   $21749.18           $ 1024.18" + crlf +
      " 2                 $  946.82                   $22723.59           $ 1998.59" + crlf +
      " 3                 $  659.05                   $23725.78           $ 3000.78" + crlf +
      crlf +
      crlf +
      "Payments based on an interest rate of: 9 percent" + crlf +
      crlf +
      crlf +
      "\f" + crlf;
  EXPECT_EQ(fileText(directory.path() / "LPT1.PRN"), printout);

  kelbrit.send("n");
  const std::optional<int> status = kelbrit.waitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  expectTerminalGivenBack(kelbrit);
}

}  // namespace
}  // namespace e2e
