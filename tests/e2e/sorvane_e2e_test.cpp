// Sorvane on a real pseudo-terminal: a new customer and deal typed as a user would, the summary
// read back through a terminal emulator, a printout to the spool file, a save, the exit; then a
// second start that retrieves the saved deal and shows the same summary.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/printer_questions.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/short_deal.h"
#include "tests/pty/pty_session.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {
namespace {

const std::string kSorvane = std::string(SUITE_BIN_DIR) + "/sorvane";
// Used both as the text to wait for and as the expected row 24, so the two cannot drift apart. Its
// 29 characters from column 25 make columns 25 to 53 the red cells of that row.
const std::string kClosingLine = "Press ENTER for Analysis Menu";

// Binary mode keeps the CR LF pairs that the expected texts spell out. A file that cannot be
// opened reads as an empty string, so the comparison fails instead of the test stopping.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A failed ASSERT here returns from this helper only; the calling test goes on with its next line.
void passBanner(PtySession& sorvane) {
  ASSERT_TRUE(sorvane.waitForTextAt(22, 27, "Press SpaceBar to continue")) << sorvane.screenText();
  EXPECT_EQ(sorvane.rowText(11),
            blanks(11) + "\u2551" + blanks(21) + "   SORVANE  " + blanks(21) + "\u2551");
  // Eleven blanks, the frame in column 12 and 21 blanks put the title text at column 34; its three
  // leading blanks put the S at column 37.
  expectCell(sorvane, 11, 37, "S", 14, 4);
  sorvane.send(" ");
  ASSERT_TRUE(sorvane.waitForTextAt(15, 32, "Enter selection:")) << sorvane.screenText();
  EXPECT_EQ(sorvane.rowText(10), blanks(25) + "\u2551 1- Enter New Customer Data \u2551");
}

// From the summary's closing line to the analysis menu.
void openAnalysisMenu(PtySession& sorvane) {
  sorvane.send("\r");
  // The main menu asks the same question on row 15, so the row is what tells the two menus apart.
  ASSERT_TRUE(sorvane.waitForTextAt(16, 32, "Enter selection:")) << sorvane.screenText();
  EXPECT_EQ(sorvane.rowText(8), blanks(25) + "\u2551 1- Print Complete Analysis \u2551");
}

void exitFromAnalysisMenu(PtySession& sorvane) {
  for (char key : std::string("4\r")) sorvane.send(std::string(1, key));
  // The order of the checks matters: the status must be present before it is dereferenced, and an
  // exit code has a meaning only after a normal exit.
  const std::optional<int> status = sorvane.waitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  expectTerminalGivenBack(sorvane);
}

TEST(SorvaneOnATerminal, ANewCustomerPrintedSavedAndRetrievedInASecondStart) {
  // Declared before both sessions and outside the inner block, so the deal saved by the first
  // start is still there for the second.
  ScratchDirectory directory;
  {
    PtySession sorvane(kSorvane, 25, 80);
    passBanner(sorvane);
    answer(sorvane, "1", 5, 20, "Today's Date (MM/DD/YY): ");
    answer(sorvane, "12/21/26", 7, 20, "Stock Number: ");
    answer(sorvane, "ST-100", 9, 20, "Customer Source: ");
    answer(sorvane, "Walk-in", 11, 20, "Control Number: ");
    answer(sorvane, "C-7", 13, 20, "Order Date (MM/DD/YY): ");
    answer(sorvane, "12/20/26", 15, 20, "Delivery Date (MM/DD/YY): ");
    answer(sorvane, "12/28/26", 17, 20, "Salesman's Name: ");
    answer(sorvane, "Ann Seller", 6, 16, "Purchaser's name: ");
    answer(sorvane, "Bob Buyer", 8, 16, "Street address: ");
    answer(sorvane, "1 Main St", 10, 16, "City or town: ");
    answer(sorvane, "Springfield", 12, 16, "State: ");
    answer(sorvane, "IL", 14, 16, "Zip code: ");
    answer(sorvane, "62701", 16, 16, "Home Phone Number: ");
    answer(sorvane, "555-1234", 18, 16, "Business Phone Number: ");
    // The last of the fourteen customer answers waits for the same question that typeShortDeal
    // waits for first, so the two sequences join without a key between them.
    answer(sorvane, "555-9876", 5, 28, "Model year: ");
    typeShortDeal(sorvane, kClosingLine);
    expectShortDealSummary(sorvane, kClosingLine);
    openAnalysisMenu(sorvane);

    // Print on printer 1: the customer's head, then the deal.
    answer(sorvane, "1", 12, 25, console::printerNumberQuestion());
    answer(sorvane, "1", 12, 25, "Turn on printer and press ENTER");
    sorvane.send("\r");
    ASSERT_TRUE(sorvane.waitForTextAt(12, 29, "   Another Copy   Y/N: ")) << sorvane.screenText();
    // Sent without ENTER, as a single key answers this question; answer() would add a carriage
    // return that the menu could then receive.
    sorvane.send("n");
    ASSERT_TRUE(sorvane.waitForTextAt(16, 32, "Enter selection:")) << sorvane.screenText();
    const std::string crlf = "\r\n";
    const std::string rule = std::string(79, '_') + crlf;
    // The head follows the printed order, not the typed one: the control number comes before the
    // customer source, though it was asked after it.
    const std::string head =
        crlf + crlf + crlf + blanks(35) + "12/21/26" + crlf + crlf + "Stock Number: ST-100" + crlf +
        "Control Number: C-7" + crlf + "Customer Source: Walk-in" + crlf + "Order Date: 12/20/26" +
        crlf + "Delivery Date: 12/28/26" + crlf + "Salesman's Name: Ann Seller" + crlf + rule +
        blanks(29) + "CUSTOMER INFORMATION" + crlf + blanks(29) + "--------------------" + crlf +
        crlf + "Name: Bob Buyer" + crlf + "Address: 1 Main St" + crlf + "City: Springfield" +
        blanks(22) + "State: IL" + blanks(7) + "Zip: 62701" + crlf + "Home Telephone: 555-1234" +
        blanks(9) + "Business Telephone: 555-9876" + crlf + rule;
    // Compares the whole file, so a second copy or any stray byte after the last form feed fails
    // too.
    EXPECT_EQ(fileText(directory.path() / "LPT1.PRN"), head + shortDealPrintoutBody());

    // Save as DEAL07 in the folder "deals/".
    std::filesystem::create_directory(directory.path() / "deals");
    answer(sorvane, "2", 12, 25, "Enter File Name: ");
    answer(sorvane, "DEAL07", 12, 7, "Enter Drive & Path for Data File: ");
    // The path is typed with its closing slash, and the file is then expected at deals/DEAL07,
    // with no extension added to the name.
    answer(sorvane, "deals/", 16, 32, "Enter selection:");
    // The tax rate typed as 5 is stored as the fraction .05, and "EXIT",0 closes the list of
    // options. The last line holds results: options 1000, subtotal 21500, tax 21500 x .05 = 1075,
    // then 20725 twice, as balance due and loan amount are equal here.
    EXPECT_EQ(fileText(directory.path() / "deals" / "DEAL07"),
              "\"12/21/26\",\"ST-100\",\"Walk-in\",\"C-7\",\"12/20/26\",\"12/28/26\"\r\n"
              "\"Ann Seller\",\"Bob Buyer\",\"1 Main St\",\"Springfield\",\"IL\",\"62701\"\r\n"
              "\"555-1234\",\"555-9876\",2024,\"Kelvo\",\"Sedan GL\",\"4-door\",\"Blue\"\r\n"
              "\"Grey\",\"Hard\",\"N\",\"New\",20000\r\n"
              "\"Sunroof\",1000\r\n"
              "\"EXIT\",0\r\n"
              "500,100,50,\"y\",\"n\",0,\"\",\"\"\r\n"
              "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
              "\"\",\"\",\"\",\"\",0,\"\",0\r\n"
              "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
              "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
              "\"\",0,.05,\"y\",2000,9,1,3\r\n"
              "1000,21500,1075,20725,20725\r\n");
    exitFromAnalysisMenu(sorvane);
  }

  // A second start retrieves the deal and shows the same summary, straight after the file names.
  PtySession sorvane(kSorvane, 25, 80);
  passBanner(sorvane);
  answer(sorvane, "2", 12, 25, "Enter File Name: ");
  answer(sorvane, "DEAL07", 12, 7, "Enter Drive & Path for Data File: ");
  // No deal question comes between the path and the summary, so the figures shown next must come
  // from the file.
  answer(sorvane, "deals/", 24, 25, kClosingLine);
  expectShortDealSummary(sorvane, kClosingLine);
  openAnalysisMenu(sorvane);
  exitFromAnalysisMenu(sorvane);
}

}  // namespace
}  // namespace e2e
