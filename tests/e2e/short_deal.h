// One short deal typed into Kelbrit or Sorvane on a pseudo-terminal, and what it shows and prints:
// a 2024 Kelvo at 20000 with a sunroof of 1000, preparation 500, registration 100, documents 50,
// no trade-in, 5 % tax, 2000 down, financed at 9 % over one to three years.
//
// Worked out by hand: subtotal 20000 + 1000 + 500 = 21500; tax 5 % of it 1075; balance due
// 21500 + 1075 + 100 + 50 - 2000 = 20725, all of it financed; the level payment
// 20725 x .0075 / (1 - 1.0075^-12n) rounded to a single, and 12n payments of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pty/pty_session.h"

namespace e2e {

inline std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Types `text` and ENTER one key at a time, then waits for the next question at its place.
inline void answer(PtySession& session, const std::string& text, int row, int column,
                   const std::string& next) {
  for (char key : text) session.send(std::string(1, key));
  session.send("\r");
  ASSERT_TRUE(session.waitForTextAt(row, column, next)) << "after " << text << "\n"
                                                        << session.screenText();
}

// One answer of the short deal: the text typed before ENTER, and the next question's text at its
// row and column once the answer is taken.
struct DealAnswer {
  std::string typed;
  int row;
  int column;
  std::string next;
};

// The short deal's answers on the Miscellaneous Costs screen, from its first question ("Preparation
// & Destination Charges: $" on row 8 from column 16) to the trade-in question after it.
inline std::vector<DealAnswer> shortDealCostAnswers() {
  return {
      {"500", 10, 16, "Registration fees: $"},
      {"100", 12, 16, "Documents fees: $"},
      {"50", 14, 8, "Include Registration & Document fees in loan calculation (Y/N): "},
      {"y", 12, 25, "Is a Trade-In being used Y/N: "},
  };
}

// The short deal's answers from the vehicle's first question ("Model year: " on row 5 from
// column 28) to the summary, whose closing line on row 24 from column 25 is `closingLine`.
inline std::vector<DealAnswer> shortDealAnswers(const std::string& closingLine) {
  std::vector<DealAnswer> steps = {
      {"2024", 7, 28, "Make: "},
      {"Kelvo", 9, 28, "Model: "},
      {"Sedan GL", 11, 28, "Body style: "},
      {"4-door", 13, 28, "Ext. color: "},
      {"Blue", 15, 28, "Int. color/trim: "},
      {"Grey", 17, 28, "Top: "},
      {"Hard", 19, 28, "[N]ew or [U]sed: "},
      {"N", 21, 28, "Base price: $"},
      {"20000", 21, 30, "Press ENTER to continue"},
      {"", 5, 3, "Option :"},
      {"Sunroof", 5, 56, "Cost: $ "},
      {"1000", 7, 3, "Option :"},
      {"EXIT", 8, 16, "Preparation & Destination Charges: $"},
  };
  const std::vector<DealAnswer> costs = shortDealCostAnswers();
  steps.insert(steps.end(), costs.begin(), costs.end());
  const std::vector<DealAnswer> rest = {
      {"n", 5, 14, "State's sales tax rate (Ex. 5 = 5%): "},
      {"5", 7, 14, "Include sales tax in loan payment calculation (Y/N): "},
      {"y", 9, 14, "Down payment: $"},
      {"2000", 11, 14, "Loan Interest Rate (Ex: 9 = 9%): "},
      {"9", 13, 14, "Shortest loan period to analyze (Years): "},
      {"1", 15, 14, "Longest loan period to analyze (Max: 5 Years): "},
      {"3", 24, 25, closingLine},
  };
  steps.insert(steps.end(), rest.begin(), rest.end());
  return steps;
}

// From the vehicle's first question to the summary, whose closing line on row 24 from column 25
// is `closingLine`.
inline void typeShortDeal(PtySession& session, const std::string& closingLine) {
  ASSERT_TRUE(session.waitForTextAt(5, 28, "Model year: ")) << session.screenText();
  for (const DealAnswer& step : shortDealAnswers(closingLine)) {
    answer(session, step.typed, step.row, step.column, step.next);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Sorvane from its banner through an empty customer and the short deal to the analysis menu.
inline void enterShortDealInSorvane(PtySession& sorvane) {
  ASSERT_TRUE(sorvane.waitForTextAt(22, 27, "Press SpaceBar to continue")) << sorvane.screenText();
  sorvane.send(" ");
  ASSERT_TRUE(sorvane.waitForTextAt(15, 32, "Enter selection:")) << sorvane.screenText();
  answer(sorvane, "1", 5, 20, "Today's Date (MM/DD/YY): ");
  for (int i = 0; i < 14; ++i) sorvane.send("\r");
  typeShortDeal(sorvane, "Press ENTER for Analysis Menu");
  answer(sorvane, "", 16, 32, "Enter selection:");
}

// The summary screen of the short deal, every cell: its rows, yellow on black, the title frame
// and the closing line on row 24 in yellow on red.
inline void expectShortDealSummary(const PtySession& session, const std::string& closingLine) {
  std::string line;
  for (int i = 0; i < 78; ++i) line += "\u2550";
  const std::vector<std::string> expected = {
      "\u2554" + line + "\u2557",
      "\u2551" + blanks(33) + "Summary Analysis" + blanks(29) + "\u2551",
      "\u255a" + line + "\u255d",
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
      blanks(24) + closingLine,
      "",
  };
  const int closingEnd = 24 + static_cast<int>(closingLine.size());
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(session.rowText(row), expected[static_cast<std::size_t>(row - 1)]) << "row " << row;
    for (int column = 1; column <= 80; ++column) {
      const bool redCell = row <= 3 || (row == 24 && column >= 25 && column <= closingEnd);
      const ScreenCell cell = session.cell(row, column);
      EXPECT_EQ(cell.foreground, 14) << row << "," << column;
      EXPECT_EQ(cell.background, redCell ? 4 : 0) << row << "," << column;
    }
  }
}

// The printed analysis of the short deal from "VEHICLE DESCRIPTION" to its last form feed.
inline std::string shortDealPrintoutBody() {
  const std::string crlf = "\r\n";
  const std::string dashRule = blanks(55) + "---------" + crlf;
  return blanks(29) + "VEHICLE DESCRIPTION" + crlf + blanks(29) + "-------------------" + crlf +
         crlf + "Model Year:  2024     Make: Kelvo                Model: Sedan GL" + crlf +
         "Body Style: 4-door                   Ext. Color: Blue" + crlf +
         "Top: Hard                  Int. Color/Trim: Grey           New/Used: New" + crlf + crlf +
         crlf + "Base Price:                                            $20000.00" + crlf +
         "Sunroof                                                $ 1000.00" + crlf +
         "Preparation & Destination:                             $  500.00" + crlf + dashRule +
         blanks(39) + "SubTotal:       $21500.00" + crlf + dashRule +
         "Trade-in Allowance:                                    $    0.00" + crlf +
         "Sales Tax @ 5 %:                                       $ 1075.00" + crlf +
         "Registration Fee:                                      $  100.00" + crlf +
         "Document Fees:                                         $   50.00" + crlf +
         "Down Payment:                                          $-2000.00" + crlf + dashRule +
         "Balance Due:                                           $20725.00" + crlf + dashRule +
         "\f" + crlf + blanks(33) + "Loan Analysis" + crlf + blanks(33) + "-------------" + crlf +
         crlf + crlf + "Loan Amount:$20725.00" + crlf + crlf + crlf +
         "Years                Payment                   Total Loan          Loan Cost" + crlf +
         "-----                -------                   ----------          ---------" + crlf +
         crlf + " 1                 $ 1812.43                   $21749.18           $ 1024.18" +
         crlf + " 2                 $  946.82                   $22723.59           $ 1998.59" +
         crlf + " 3                 $  659.05                   $23725.78           $ 3000.78" +
         crlf + crlf + crlf + "Payments based on an interest rate of: 9 percent" + crlf + crlf +
         crlf + "\f" + crlf;
}

}  // namespace e2e
