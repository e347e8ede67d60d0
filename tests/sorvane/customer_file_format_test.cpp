// The customer data file as text: the exact lines of a customer and a deal, and what is read
// back from lines, saved ones and others.
#include "sorvane/customer_file_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "deal/summary.h"
#include "sorvane_desk.h"
#include "tests/support/error_printing.h"

using namespace test_support;

namespace sorvane {
namespace {

using testing::fileLines;
using testing::joinedLines;
using testing::kNoTradeInFile;
using testing::kThreeOptionFile;
using Lines = std::vector<std::string>;

// --- writing ---

TEST(CustomerFileLines, AThreeOptionDealWithATradeInIsWrittenExactly) {
  // The whole text is compared at once, so a change in the order of the items, their quoting or
  // the number of lines fails here as a wrong value does.
  EXPECT_EQ(
      joinedLines(customerFileLines(testing::threeOptionCustomer(), testing::threeOptionDeal())),
      kThreeOptionFile);
}

TEST(CustomerFileLines, ADealWithoutATradeInWritesFiveEmptyEquipmentItemsAndZeros) {
  EXPECT_EQ(joinedLines(customerFileLines(CustomerRecord{}, testing::noTradeInDeal())),
            kNoTradeInFile);
}

TEST(CustomerFileLines, NumbersAreWrittenInThePlainFormWithoutTheLeadingBlank) {
  struct Case {
    float value;
    const char* item;
  };
  // A single is written with at most seven digits: 123456.78 is rounded to 123456.8, and 12345678,
  // whose eight digits do not fit, takes the exponent form 1.234568E+07. A value below one loses
  // the zero before its point, so 0.06 is .06 and -0.5 is -.5.
  for (const Case& c :
       {Case{1500.0F, "1500"}, Case{21995.5F, "21995.5"}, Case{0.06F, ".06"},
        Case{-250.25F, "-250.25"}, Case{0.0F, "0"}, Case{12345678.0F, "1.234568E+07"},
        Case{123456.78F, "123456.8"}, Case{-0.5F, "-.5"}, Case{10000000.0F, "1E+07"}}) {
    EXPECT_EQ(numberItem(c.value), c.item) << c.value;
  }
}

TEST(CustomerFileLines, TextsAreQuotedAndAQuoteInsideIsDoubled) {
  struct Case {
    const char* text;
    const char* item;
  };
  // Commas and outer blanks need nothing but the surrounding quotes. In the last case each of the
  // three quotes is doubled, so b" ends in three quotes: two for the one inside and one that
  // closes the item.
  for (const Case& c :
       {Case{"", "\"\""}, Case{"Smith, John", "\"Smith, John\""}, Case{"  Ann  ", "\"  Ann  \""},
        Case{"17\" alloy wheels", "\"17\"\" alloy wheels\""},
        Case{"a\"\"b\"", "\"a\"\"\"\"b\"\"\""}}) {
    EXPECT_EQ(textItem(c.text), c.item) << c.text;
  }
}

TEST(CustomerFileLines, FullListsHaveNoEndMarkerAndAreWrittenWhole) {
  deal::DealRecord deal;
  for (std::size_t i = 0; i < deal::kOptionSlots; ++i)
    deal.options[i] = {"Option " + std::to_string(i + 1), 10.0F};
  deal.miscEquipment = {"A", "B", "C", "D", "E"};
  const Lines lines = customerFileLines(CustomerRecord{}, deal);
  ASSERT_EQ(lines.size(), 4U + 100U + 4U + 5U + 2U);
  EXPECT_EQ(lines[4], "\"Option 1\",10");
  EXPECT_EQ(lines[103], "\"Option 100\",10");
  EXPECT_EQ(lines[104], "0,0,0,\"\",\"\",0,\"\",\"\"");
  EXPECT_EQ(lines[108], "\"A\"");
  EXPECT_EQ(lines[112], "\"E\"");
}

TEST(CustomerFileLines, OnlyExactEndWordsEndARun) {
  deal::DealRecord deal;
  // "Exit" is an ordinary option because the end word must match in case. "exit" ends the run and
  // is itself written with its cost, while the slot after it is not. The equipment list ends in
  // the same way at "EXIT", but not at "eXIT".
  deal.options[0] = {"Exit", 5.0F};
  deal.options[1] = {"exit", 0.0F};
  deal.options[2] = {"never written", 9.0F};
  deal.miscEquipment = {"eXIT", "EXIT", "never written", "", ""};
  const Lines lines = customerFileLines(CustomerRecord{}, deal);
  ASSERT_EQ(lines.size(), 4U + 2U + 4U + 2U + 2U);
  EXPECT_EQ(lines[4], "\"Exit\",5");
  EXPECT_EQ(lines[5], "\"exit\",0");
  EXPECT_EQ(lines[10], "\"eXIT\"");
  EXPECT_EQ(lines[11], "\"EXIT\"");
}

// --- reading back ---

TEST(ReadCustomerFile, TheSavedFilesAreReadBackFieldForField) {
  const CustomerFileContent three = readCustomerFile(fileLines(kThreeOptionFile));
  EXPECT_EQ(three.error, console::ErrorNumber::None);
  testing::expectThreeOptionRecords(three.customer, three.deal);

  const CustomerFileContent none = readCustomerFile(fileLines(kNoTradeInFile));
  EXPECT_EQ(none.error, console::ErrorNumber::None);
  testing::expectSameRecords(none.customer, none.deal, CustomerRecord{}, testing::noTradeInDeal());
}

TEST(ReadCustomerFile, RoundTripsGiveBackEveryField) {
  for (const testing::RoundTrip& trip : testing::roundTrips()) {
    SCOPED_TRACE(trip.name);
    const testing::TripRecords records = testing::recordsFor(trip);

    const CustomerFileContent read =
        readCustomerFile(customerFileLines(records.customer, records.deal));
    EXPECT_EQ(read.error, console::ErrorNumber::None);
    // The expected records are held apart from the ones written, so that a trip can state what
    // should come back where that is not simply what went in.
    testing::expectSameRecords(read.customer, read.deal, records.expectedCustomer,
                               records.expectedDeal);
  }
}

// The no-trade-in file with line `index` (from 0) replaced.
Lines withLine(std::size_t index, const std::string& line) {
  Lines lines = fileLines(kNoTradeInFile);
  // at() throws for an index beyond the file's 16 lines, so a wrong index in a test cannot write
  // outside the list.
  lines.at(index) = line;
  return lines;
}

TEST(ReadCustomerFile, ItemsFollowTheReadingRules) {
  struct Case {
    const char* name;
    std::string line3;  // the line of the two telephones and the vehicle
    CustomerRecord customer;
    float modelYear;
    std::string make, model, bodyStyle, exteriorColor;
  };
  // Fills in the two telephones only. The file these cases start from holds an empty customer, so
  // the whole record can be compared, and an item that strays into another customer field is
  // noticed.
  auto customerWith = [](std::string home, std::string business) {
    CustomerRecord c;
    c.homePhone = std::move(home);
    c.businessPhone = std::move(business);
    return c;
  };
  // Each line holds seven items: two telephones, the model year and four texts. Quotes have a
  // meaning only when they open the item: 5"55 keeps its quote, while "W""" is read as W". Blanks
  // within a number are dropped, so 1 9 9 0 is 1990, and &H7C6 is 7*256 + 12*16 + 6 = 1990.
  const std::vector<Case> cases = {
      {"blanks before items are skipped",
       "   \"555\",  \"\",  1990, \"Wren\",\t\"Coupe\",\"2 Door\",\"White\"",
       customerWith("555", ""), 1990, "Wren", "Coupe", "2 Door", "White"},
      {"unquoted texts run to the comma, trailing blanks removed",
       "555 0142  ,  x y ,1990,Wren,Coupe,2 Door  ,White   ", customerWith("555 0142", "x y"), 1990,
       "Wren", "Coupe", "2 Door", "White"},
      {"an unquoted text keeps a quote inside it", "5\"55,b\"\",1990,W,C,D,E",
       customerWith("5\"55", "b\"\""), 1990, "W", "C", "D", "E"},
      {"a quoted text holds commas", "\"5,5\",\",\",1990,\"W,r\",\"C\",\"D\",\"E\"",
       customerWith("5,5", ","), 1990, "W,r", "C", "D", "E"},
      {"whatever follows the closing quote is passed over",
       "\"555\"  junk,\"b\"x,1990,\"W\"\"\",\"C\"\" \",\"D\",\"E\"", customerWith("555", "b"), 1990,
       "W\"", "C\" ", "D", "E"},
      {"empty items are empty texts and a zero", ",,,,,,", customerWith("", ""), 0, "", "", "", ""},
      {"numbers are read like typed answers", "a,b,1 9 9 0,c,d,e,f", customerWith("a", "b"), 1990,
       "c", "d", "e", "f"},
      {"a number in another base", "a,b,&H7C6,c,d,e,f", customerWith("a", "b"), 1990, "c", "d", "e",
       "f"},
      {"an exponent", "a,b,1.99E3,c,d,e,f", customerWith("a", "b"), 1990, "c", "d", "e", "f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Index 2 is the third line, as withLine counts from 0.
    const CustomerFileContent read = readCustomerFile(withLine(2, c.line3));
    EXPECT_EQ(read.error, console::ErrorNumber::None);
    EXPECT_EQ(read.customer, c.customer);
    EXPECT_EQ(read.deal.modelYear, c.modelYear);
    EXPECT_EQ(read.deal.make, c.make);
    EXPECT_EQ(read.deal.model, c.model);
    EXPECT_EQ(read.deal.bodyStyle, c.bodyStyle);
    EXPECT_EQ(read.deal.exteriorColor, c.exteriorColor);
    // The items after them are read as written.
    EXPECT_EQ(read.deal.basePrice, 8500.0F);
    // This is the file's last item. If the replaced line had given one item too many or too few,
    // all the later ones would be shifted and this amount would not be found here.
    EXPECT_EQ(read.deal.loanAmount, 8925.0F);
  }
}

TEST(ReadCustomerFile, AQuotedTextWithoutItsClosingQuoteRunsToTheLineEnd) {
  // The open quote swallows the commas too, so the line gives one item instead of five. The reader
  // does not realign itself at the next line: the fields still due take "exit" and 0 from the
  // option line, and those after them are shifted likewise.
  const CustomerFileContent read = readCustomerFile(withLine(3, "\"Black, grey, U, Used"));
  EXPECT_EQ(read.deal.interiorColorTrim, "Black, grey, U, Used");
  // The items after it come from the lines after it: the option run's first line, and so on
  // until a text stands where a number belongs.
  EXPECT_EQ(read.deal.top, "exit");
  EXPECT_EQ(read.deal.newUsedAnswer, "0");
  EXPECT_EQ(read.error, console::ErrorNumber::TypeMismatch);
}

TEST(ReadCustomerFile, ADoubledQuoteIsOneQuoteAndTheTextGoesOnAfterIt) {
  // Of the three quotes in a row, the first two stand for one quote in the text and the third
  // closes it. The comma before them is inside the quotes and stays part of the text.
  const CustomerFileContent read =
      readCustomerFile(withLine(3, "\"Black, grey,\"\"\",\"\",\"U\",\"Used\",8500"));
  EXPECT_EQ(read.error, console::ErrorNumber::None);
  EXPECT_EQ(read.deal.interiorColorTrim, "Black, grey,\"");
  EXPECT_EQ(read.deal.newOrUsed, "Used");
}

TEST(ReadCustomerFile, LineEndsEndItemsAsCommasDo) {
  // Every item of a saved file on a line of its own reads the same.
  std::string text;
  for (const std::string& line : fileLines(kThreeOptionFile)) {
    std::string item;
    bool quoted = false;
    for (char c : line) {
      // A doubled quote flips the state twice and leaves it as it was, so commas are still judged
      // rightly after one. The quotes themselves are kept in the item, as the reader needs them.
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) {
        text += item + "\r\n";
        item.clear();
      } else {
        item += c;
      }
    }
    // The last item of a line has no comma after it and is added here.
    text += item + "\r\n";
  }
  const CustomerFileContent read = readCustomerFile(fileLines(text));
  EXPECT_EQ(read.error, console::ErrorNumber::None);
  testing::expectThreeOptionRecords(read.customer, read.deal);
}

TEST(ReadCustomerFile, WhatFollowsTheLastItemIsNotRead) {
  Lines lines = fileLines(kNoTradeInFile);
  lines.back() += ",1,2,\"more\"";
  lines.push_back("\"a line more\"");
  int asked = 0;
  std::size_t next = 0;
  const CustomerFileContent read = readCustomerFile([&]() -> std::optional<std::string> {
    // Counted before the end is checked, so that a request which gets no line counts as well.
    ++asked;
    if (next >= lines.size()) return std::nullopt;
    return lines[next++];
  });
  EXPECT_EQ(read.error, console::ErrorNumber::None);
  EXPECT_EQ(read.deal.loanAmount, 8925.0F);
  // The file has 16 lines with its last item on the sixteenth. A count of 17 would mean that the
  // reader asks for a line it has no use for.
  EXPECT_EQ(asked, 16);
}

TEST(ReadCustomerFile, SlotsAfterAnEndMarkerStayEmpty) {
  const CustomerFileContent read = readCustomerFile(fileLines(kThreeOptionFile));
  // The three options take slots 0 to 2 and the end marker slot 3, so the slots that must be empty
  // begin at 4.
  for (std::size_t i = 4; i < deal::kOptionSlots; ++i) {
    EXPECT_EQ(read.deal.options[i].description, "") << i;
    EXPECT_EQ(read.deal.options[i].cost, 0.0F) << i;
  }
  EXPECT_EQ(read.deal.miscEquipment[3], "");
  EXPECT_EQ(read.deal.miscEquipment[4], "");
}

TEST(ReadCustomerFile, AFileThatEndsEarlyGivesInputPastEndOfFile) {
  const Lines whole = fileLines(kThreeOptionFile);
  // Stops one short of the whole file, which would read without an error. The cuts fall in every
  // part of it: with 7 lines kept, the four first lines and the three options are there but not
  // the marker that ends the run.
  for (std::size_t kept = 0; kept < whole.size(); ++kept) {
    SCOPED_TRACE(std::to_string(kept) + " lines kept");
    const CustomerFileContent read =
        readCustomerFile(std::span<const std::string>(whole.data(), kept));
    EXPECT_EQ(read.error, console::ErrorNumber::InputPastEndOfFile);
  }
  // A last line short of its items.
  Lines shortLast = whole;
  // Four amounts where the last line has five.
  shortLast.back() = "1474.95,23920.45,1225.227,21966.18";
  EXPECT_EQ(readCustomerFile(shortLast).error, console::ErrorNumber::InputPastEndOfFile);
  // An option run whose end marker never comes, in a file of few lines.
  EXPECT_EQ(readCustomerFile(Lines(whole.begin(), whole.begin() + 7)).error,
            console::ErrorNumber::InputPastEndOfFile);
}

TEST(ReadCustomerFile, AnItemThatIsNotANumberWhereOneBelongsIsATypeMismatch) {
  struct Case {
    std::size_t line;
    std::string text;
    console::ErrorNumber error;
  };
  // A number must be the whole of its item, without quotes or a sign such as $ or %. 1e39 is well
  // formed but above the largest single, about 3.4E+38, and so gives Overflow instead. The cost
  // beside the end word is checked too, as "exit",abc shows.
  const std::vector<Case> cases = {
      {3, "\"Black\",\"\",\"U\",\"Used\",\"8500\"",
       console::ErrorNumber::TypeMismatch},  // a quoted number
      {3, "\"Black\",\"\",\"U\",\"Used\",$8500", console::ErrorNumber::TypeMismatch},
      {3, "\"Black\",\"\",\"U\",\"Used\",85x", console::ErrorNumber::TypeMismatch},
      {3, "\"Black\",\"\",\"U\",\"Used\",1.2.3", console::ErrorNumber::TypeMismatch},
      {3, "\"Black\",\"\",\"U\",\"Used\",12.5%", console::ErrorNumber::TypeMismatch},
      {3, "\"Black\",\"\",\"U\",\"Used\",1e39", console::ErrorNumber::Overflow},
      {4, "\"exit\",abc", console::ErrorNumber::TypeMismatch},
      {15, "0,8500,425,8925,Used", console::ErrorNumber::TypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(readCustomerFile(withLine(c.line, c.text)).error, c.error);
  }
}

// Amounts typed within the single range can add up beyond it: the totals are then infinite or
// not a number, and the file a save writes of them is read back all the same.
TEST(ReadCustomerFile, TotalsBeyondTheSingleRangeAreWrittenAndReadBack) {
  deal::DealRecord deal = testing::noTradeInDeal();
  // Each amount fits in a single, but 3E+38 + 3E+38 is 6E+38, beyond its range, so the subtotal
  // becomes infinite.
  deal.basePrice = 3e38F;
  deal.prepAndDestination = 3e38F;
  deal.tradeBalanceOwed = -3e38F;
  deal.downPayment = 3e38F;
  deal.salesTaxRate = 0.0F;  // the percentage typed, before the totals
  deal::computeDealTotals(deal);
  ASSERT_TRUE(std::isinf(deal.subtotal));
  ASSERT_TRUE(std::isnan(deal.salesTax));  // an infinite subtotal taxed at 0 %

  const Lines lines = customerFileLines(CustomerRecord{}, deal);
  EXPECT_EQ(lines[3], "\"Black\",\"\",\"U\",\"Used\",3E+38");
  EXPECT_EQ(lines[5], "3E+38,0,0,\"n\",\"N\",0,\"\",\"\"");
  EXPECT_EQ(lines[7], "\"\",\"\",\"\",\"\",-3E+38,\"\",0");
  EXPECT_EQ(lines[14], "\"\",0,0,\"y\",3E+38,12.5,1,3");
  // With no options their total stays 0. The tax is infinity times zero, which is not a number,
  // and that carries on into the balance and the loan amount.
  EXPECT_EQ(lines[15], "0,INF,NAN,NAN,NAN");

  const CustomerFileContent read = readCustomerFile(lines);
  EXPECT_EQ(read.error, console::ErrorNumber::None);
  EXPECT_EQ(read.deal.basePrice, 3e38F);
  EXPECT_EQ(read.deal.tradeBalanceOwed, -3e38F);
  EXPECT_EQ(read.deal.optionsTotal, 0.0F);
  EXPECT_EQ(read.deal.subtotal, std::numeric_limits<float>::infinity());
  // A NaN is not equal even to itself, so these fields need isnan and the records cannot be
  // compared as a whole.
  EXPECT_TRUE(std::isnan(read.deal.salesTax));
  EXPECT_TRUE(std::isnan(read.deal.balanceDue));
  EXPECT_TRUE(std::isnan(read.deal.loanAmount));

  // Either sign of an infinite amount, with blanks around it as around any item.
  const CustomerFileContent signs = readCustomerFile(withLine(15, "-INF,  INF ,0,0,0"));
  EXPECT_EQ(signs.error, console::ErrorNumber::None);
  EXPECT_EQ(signs.deal.optionsTotal, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(signs.deal.subtotal, std::numeric_limits<float>::infinity());
  // Other spellings are not numbers.
  for (const char* line :
       {"inf,0,0,0,0", "+INF,0,0,0,0", "INFINITY,0,0,0,0", "NaN,0,0,0,0", "\"INF\",0,0,0,0"}) {
    EXPECT_EQ(readCustomerFile(withLine(15, line)).error, console::ErrorNumber::TypeMismatch)
        << line;
  }
}

TEST(ReadCustomerFile, AFileOfAnotherKindEndsInAnErrorNotInHalfFilledRecords) {
  // The two long files have plenty of items, so it is not a lack of lines that stops them but a
  // text where a number belongs. Which error comes depends on the file, so the test asks only that
  // there is one.
  const std::vector<Lines> files = {
      {}, {""}, {"just one line of text"}, Lines(200, "\"a\",\"b\",\"c\""), Lines(300, "x"),
  };
  for (const Lines& file : files) {
    const CustomerFileContent read = readCustomerFile(file);
    EXPECT_NE(read.error, console::ErrorNumber::None) << file.size() << " lines";
  }
  // Empty lines are empty items: enough of them read as an empty deal.
  const CustomerFileContent empty = readCustomerFile(Lines(300, ""));
  EXPECT_EQ(empty.error, console::ErrorNumber::None);
  EXPECT_EQ(empty.deal, deal::DealRecord{});
}

}  // namespace
}  // namespace sorvane
