/*
 * Asks for the customer's details on two entry screens, each described by a constant table that
 * gives the title, the positions, the prompts and the record field each answer fills. One shared
 * routine draws a screen from its table and passes the questions on with pointers into the
 * caller's record, so there is no copying back afterwards. A change of wording, place or order
 * belongs in the tables.
 */
#include "sorvane/customer.h"

#include <array>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "console/form.h"
#include "deal/answer_room.h"

namespace sorvane {

namespace {

struct CustomerQuestion {
  std::string_view prompt;
  // A pointer to member lets the constant tables name a field before any record exists; it is
  // joined to the caller's record when the screen is shown.
  std::string CustomerRecord::*field;
};

// One information screen: its title frame and seven questions, one every other row.
struct InformationScreen {
  std::string_view title;
  int titleColumn;
  int firstRow;
  int column;
  // The size is fixed, so a table with fewer entries would still compile, its last ones having an
  // empty prompt and a null field.
  std::array<CustomerQuestion, 7> questions;
};

constexpr InformationScreen kGeneralInformation{
    "General Information",
    30,
    5,
    20,
    {{{"Today's Date (MM/DD/YY): ", &CustomerRecord::todaysDate},
      {"Stock Number: ", &CustomerRecord::stockNumber},
      {"Customer Source: ", &CustomerRecord::customerSource},
      {"Control Number: ", &CustomerRecord::controlNumber},
      {"Order Date (MM/DD/YY): ", &CustomerRecord::orderDate},
      {"Delivery Date (MM/DD/YY): ", &CustomerRecord::deliveryDate},
      {"Salesman's Name: ", &CustomerRecord::salesmanName}}},
};

constexpr InformationScreen kCustomerInformation{
    "Customer Information",
    30,
    6,
    16,
    {{{"Purchaser's name: ", &CustomerRecord::purchaserName},
      {"Street address: ", &CustomerRecord::streetAddress},
      {"City or town: ", &CustomerRecord::cityOrTown},
      {"State: ", &CustomerRecord::state},
      {"Zip code: ", &CustomerRecord::zipCode},
      {"Home Phone Number: ", &CustomerRecord::homePhone},
      {"Business Phone Number: ", &CustomerRecord::businessPhone}}},
};

// Clears the screen in yellow on black, draws the title frame and asks the screen's questions.
void enterInformation(console::Console& console, const InformationScreen& screen,
                      CustomerRecord& customer) {
  console.setColours(console::kQuestionColours);
  console.clearScreen();
  console::drawTitleFrame(console, screen.title, screen.titleColumn);
  std::vector<console::Question> questions;
  int row = screen.firstRow;
  for (const CustomerQuestion& question : screen.questions) {
    // The address is that of the caller's own field, so the record must stay in place until the
    // questions are answered.
    questions.push_back({row, screen.column, question.prompt, &(customer.*question.field)});
    row += 2;
  }
  deal::askQuestionsWithinRoom(console, questions, console::kColumns);
}

}  // namespace

void clearCustomer(CustomerRecord& customer) { customer = CustomerRecord{}; }

void enterGeneralInformation(console::Console& console, CustomerRecord& customer) {
  enterInformation(console, kGeneralInformation, customer);
}

void enterCustomerInformation(console::Console& console, CustomerRecord& customer) {
  enterInformation(console, kCustomerInformation, customer);
}

}  // namespace sorvane
