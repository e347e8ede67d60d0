// The General Information and Customer Information screens: their title frames, each prompt at
// its row and column, and the answers stored as typed.
#include <gtest/gtest.h>

#include <string>

#include "sorvane/customer.h"
#include "sorvane_desk.h"
#include "tests/support/deal_run.h"
#include "tests/support/fake_binding.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_text.h"

using namespace test_support;

namespace sorvane {
namespace {

// The binding is declared before the desk because the desk is initialised from it, and members are
// built in the order of their declaration. Each test gets a fresh pair.
struct InformationScreens : ::testing::Test {
  test_support::FakeBinding binding;
  testing::Desk desk{binding};

  // Both screens read from one string of keys, general information first. The keys must therefore
  // hold the seven general answers and then the seven customer answers, each ended by ENTER.
  console::ProgramEnd enterBoth(std::string_view keys) {
    return desk.run(keys, [this] {
      enterGeneralInformation(desk.console, desk.customer);
      enterCustomerInformation(desk.console, desk.customer);
    });
  }
};

// Listed in the order the questions are asked, which is also the order of the answers: general
// question q goes with kAnswers[q].
constexpr const char* kGeneralPrompts[] = {
    "Today's Date (MM/DD/YY): ", "Stock Number: ",          "Customer Source: ",
    "Control Number: ",          "Order Date (MM/DD/YY): ", "Delivery Date (MM/DD/YY): ",
    "Salesman's Name: "};
// Customer question q goes with kAnswers[7 + q].
constexpr const char* kCustomerPrompts[] = {
    "Purchaser's name: ", "Street address: ",    "City or town: ",         "State: ",
    "Zip code: ",         "Home Phone Number: ", "Business Phone Number: "};
// The purchaser's name is the one answer with a comma, so it is the one that typed() puts in
// quotes.
constexpr const char* kAnswers[] = {"03/14/91", "S1234",     "Walk-in",     "C-88",      "03/14/91",
                                    "03/21/91", "Ted Brill", "Smith, John", "12 Elm St", "Harwick",
                                    "OH",       "44101",     "555-0142",    "555-0199"};

// An answer as typed: one with a comma in double quotes.
std::string typed(int q) {
  // The result serves as keys, as the text expected on the screen and as the number of keys to
  // count, so all three include the quotes. "Smith, John" has 11 characters and becomes 13.
  const std::string text = kAnswers[q];
  return text.find(',') != std::string::npos ? "\"" + text + "\"" : text;
}

std::string typedAnswers() {
  std::string keys;
  for (int q = 0; q < 14; ++q) keys += typed(q) + "\r";
  return keys;
}

TEST_F(InformationScreens, EachPromptStandsAtItsRowAndColumnUnderItsTitleFrame) {
  enterBoth(typedAnswers());
  const auto& waits = desk.terminal.framesAtWaits();
  // The first key of each answer is read at a wait that shows the question without its answer.
  ASSERT_GE(waits.size(), 14U);

  // Index of the wait at which the current question is still unanswered. It runs on through both
  // screens and is not reset between them.
  std::size_t wait = 0;
  for (int q = 0; q < 7; ++q) {
    const console::Frame& frame = waits[wait];
    SCOPED_TRACE("general question " + std::to_string(q + 1));
    expectTitleFrame(frame, "General Information", 30);
    // Earlier answers must stay visible beside their prompts, each two rows above the next, in the
    // form they were typed.
    for (int earlier = 0; earlier < q; ++earlier) {
      EXPECT_EQ(trimmedRow(frame, 5 + 2 * earlier),
                placed({{20, kGeneralPrompts[earlier] + typed(earlier)}}));
    }
    EXPECT_EQ(trimmedRow(frame, 5 + 2 * q), placed({{20, kGeneralPrompts[q]}}));
    // The last coloured column is 19 plus the prompt's length. The date prompt has 25 characters,
    // so it covers columns 20 to 44 and the cursor waits in column 45.
    expectColours(frame, 5 + 2 * q, 20,
                  19 + static_cast<int>(std::string(kGeneralPrompts[q]).size()), 14, 0);
    EXPECT_EQ(frame.cursorRow, 5 + 2 * q);
    EXPECT_EQ(frame.cursorColumn, 20 + static_cast<int>(std::string(kGeneralPrompts[q]).size()));
    for (int row = 4; row <= 25; ++row) {
      // Only the rows of questions asked so far may hold text. For the third question, q = 2,
      // these are rows 5, 7 and 9; a later prompt shown too early would fail here.
      const bool asked = row >= 5 && row <= 5 + 2 * q && (row - 5) % 2 == 0;
      if (!asked) {
        EXPECT_EQ(trimmedRow(frame, row), "") << "row " << row;
      }
    }
    // The date's 8 characters and ENTER use waits 0 to 8, so the stock number is first seen at
    // wait 9.
    wait += typed(q).size() + 1;  // a key per character, and ENTER
  }
  // The seven general answers take 49 characters and 7 ENTERs, so this loop starts at wait 56. The
  // prompts now stand on the even rows 6 to 18.
  for (int q = 0; q < 7; ++q) {
    const console::Frame& frame = waits[wait];
    SCOPED_TRACE("customer question " + std::to_string(q + 1));
    expectTitleFrame(frame, "Customer Information", 30);
    EXPECT_EQ(trimmedRow(frame, 5), "");  // the general screen is gone
    for (int earlier = 0; earlier < q; ++earlier) {
      EXPECT_EQ(trimmedRow(frame, 6 + 2 * earlier),
                placed({{16, kCustomerPrompts[earlier] + typed(7 + earlier)}}));
    }
    EXPECT_EQ(trimmedRow(frame, 6 + 2 * q), placed({{16, kCustomerPrompts[q]}}));
    expectColours(frame, 6 + 2 * q, 16,
                  15 + static_cast<int>(std::string(kCustomerPrompts[q]).size()), 14, 0);
    wait += typed(7 + q).size() + 1;
  }
  EXPECT_EQ(desk.console.border(), 0);
}

TEST_F(InformationScreens, TheAnswersAreStoredAsTyped) {
  EXPECT_EQ(enterBoth(typedAnswers()).status, 0);
  // The record's fields have the same order as the questions. The name is stored without the
  // quotes it was typed in.
  const CustomerRecord expected{"03/14/91", "S1234",     "Walk-in",     "C-88",      "03/14/91",
                                "03/21/91", "Ted Brill", "Smith, John", "12 Elm St", "Harwick",
                                "OH",       "44101",     "555-0142",    "555-0199"};
  EXPECT_EQ(desk.customer, expected);
  // No key may be left over: a question too few would leave some unread.
  EXPECT_EQ(desk.terminal.keysLeft(), 0U);
  // The last answer stands on the Customer Information screen, row 18.
  EXPECT_EQ(desk.row(18), placed({{16, "Business Phone Number: 555-0199"}}));
}

TEST_F(InformationScreens, EmptyAnswersLeaveEveryFieldEmptyAndOddAnswersAreKept) {
  EXPECT_EQ(enterBoth(std::string(14, '\r')).status, 0);
  EXPECT_EQ(desk.customer, CustomerRecord{});

  test_support::FakeBinding other;
  testing::Desk second{other};
  // Fourteen answers again. An impossible date is accepted as it is, blanks around an unquoted
  // answer are dropped, blanks inside quotes are kept, and a quote in the middle of an answer is
  // an ordinary character.
  second.run("13/45/99\r  Stock 9  \r17\" alloy wheels\r\r\r\r\r\"  Ann  \"\r\r\r\r\r\r\r", [&] {
    enterGeneralInformation(second.console, second.customer);
    enterCustomerInformation(second.console, second.customer);
  });
  EXPECT_EQ(second.customer.todaysDate, "13/45/99");
  EXPECT_EQ(second.customer.stockNumber, "Stock 9");
  EXPECT_EQ(second.customer.customerSource, "17\" alloy wheels");
  EXPECT_EQ(second.customer.purchaserName, "  Ann  ");
}

TEST_F(InformationScreens, AnAnswerWithAnUnquotedCommaIsAskedAgain) {
  // The refused line does not use up a question: the quoted one that follows still answers the
  // first, and 13 ENTERs are enough for the rest.
  enterBoth("Smith, John\r\"Smith, John\"\r" + std::string(13, '\r'));
  EXPECT_EQ(desk.customer.todaysDate, "Smith, John");
}

TEST(CustomerRecord, ClearingEmptiesEveryField) {
  CustomerRecord customer = testing::threeOptionCustomer();
  clearCustomer(customer);
  EXPECT_EQ(customer, CustomerRecord{});
  // The comparison above only shows that the record equals a default one; these two checks show
  // that the fields are really empty text.
  EXPECT_EQ(customer.purchaserName, "");
  EXPECT_EQ(customer.homePhone, "");
}

}  // namespace
}  // namespace sorvane
