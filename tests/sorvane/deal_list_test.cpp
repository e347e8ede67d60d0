// The list of saved deals: a folder of files written by the save, with what else a folder holds
// (a foreign file, an empty one, one cut in the middle, a sub-folder, a save under way), listed
// in columns and as CSV; the CSV read back by Python's csv module; and a file listed while
// another desk saves over it.
#include "sorvane/deal_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "console/binding.h"
#include "console/command_line.h"
#include "console/open_file.h"
#include "deal_list_cases.h"
#include "sorvane/customer_file_format.h"
#include "sorvane/deal_columns.h"
#include "sorvane/deal_csv.h"
#include "sorvane_desk.h"
#include "tests/support/numbered_deal_file.h"
#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using namespace deal_list_cases;

// --- the deals saved ---

// The three-option deal with its trade-in, bought by "Smith, John".
CustomerRecord ashbyCustomer() { return testing::threeOptionCustomer(); }
deal::DealRecord ashbyDeal() { return testing::threeOptionDeal(); }

// A name with a comma and double quotes, and a balance due that the file holds in the exponent
// form (12345678 is written 1.234568E+07 and read back as 12345680).
CustomerRecord oharaCustomer() {
  CustomerRecord c = testing::threeOptionCustomer();
  // The name tests both forms of the list: the twelve-character column keeps eleven characters, up
  // to the "Re" of "Red", and a tilde, while the CSV keeps it whole with the inner quotes doubled.
  c.purchaserName = "O'Hara, \"Red\" Sam";
  return c;
}
// Everything but the balance stays the three-option deal's, so the expected OHARA line and row
// differ from ASHBY's only in the file name, the purchaser and the balance.
deal::DealRecord oharaDeal() {
  deal::DealRecord d = testing::threeOptionDeal();
  // 12345678 lies below 2^24 (16777216), so a float holds it exactly. The change to 12345680 comes
  // from the seven digits written to the file, not from the float itself.
  d.balanceDue = 12345678.0F;
  return d;
}

// The columns are 10, 8, 12, 12, 10, 10, 6 and 5 characters wide with one space between them: 73 +
// 7 = 80 characters a line. A changed width must be changed here and in each expected line below,
// which are spelled out by hand.
constexpr const char* kHeader =
    "File name  Date     Purchaser    Vehicle         Balance       Loan   Rate Years\n";
// "Smith, John" has 11 characters and fits its 12. The vehicle, "1991 Falcon Ranger XL", does not:
// it keeps 11 characters and ends in a tilde.
constexpr const char* kAshbyLine =
    "ASHBY      03/14/91 Smith, John  1991 Falcon~   21966.18   20740.95     9%   2-5\n";
// "1990 Wren Coupe" has 15 characters, three more than the column, so it is cut to "1990 Wren C"
// and a tilde. The amounts are set to the right of their columns.
constexpr const char* kNgLine =
    "DEAL07     04/02/91 Ann Ng       1990 Wren C~    8925.00    8925.00  12.5%   1-3\n";
// The amount wider than its column pushes the rest of its line to the right.
constexpr const char* kOharaLine =
    "OHARA      03/14/91 O'Hara, \"Re~ 1991 Falcon~ 12345680.00   20740.95     9%   2-5\n";

// Texts are quoted and numbers are bare, with no zero before the point (.06). Three options fill 6
// of the 200 option fields, and the 97 empty slots add 194 commas, each opening one field without
// quotes. The last three miscellaneous items are bare empty fields too, unlike the quoted empty
// ones in the DEAL07 row.
const std::string kAshbyRow =
    "\"ASHBY\",\"03/14/91\",\"S1234\",\"Walk-in\",\"C-88\",\"03/14/91\",\"03/21/91\",\"Ted Brill\","
    "\"Smith, John\",\"12 Elm "
    "St\",\"Harwick\",\"OH\",\"44101\",\"555-0142\",\"\",1991,\"Falcon\",\"Ranger XL\","
    "\"4 Door\",\"Red\",\"Grey/Cloth\",\"Vinyl\",\"n\",\"New\",21995.5,\"Air conditioning\",850,"
    "\"AM/FM stereo\",249.95,\"Tow package\",375" +
    emptyOptionSlots(97) +
    ",450,85.5,35,\"Y\",\"y\",1985,\"Kestrel\",\"LX\",\"2 Door\",\"V6\",\"Automatic\",\"Hard\","
    "\"Blue/Vinyl\",\"AM\",\"Blue\",\"78,500\",\"1KX55R\",\"Us/1985\",1200,\"New tires\",3200,"
    "\"Y\",\"y\",\"N\",\"Y\",\"n\",\"Y\",\"\",\"yes\",\"Y\",\"N\",\"Roof rack\",\"Tow hitch\",,,,"
    "\"Bo Lind\",3500,.06,\"N\",1500,9,2,5,1474.95,23920.45,1225.227,21966.18,20740.95\r\n";

// With no option at all, the 100 empty slots give 200 commas. The trade-in's texts are quoted
// empties and its numbers 0, so the row has as many cells as the others. The sums can be checked
// by hand: 8500 at .05 is 425 of tax, and 8500 + 425 = 8925 for balance and loan.
const std::string kNgRow =
    "\"DEAL07\",\"04/02/91\",\"\",\"\",\"\",\"\",\"\",\"\",\"Ann "
    "Ng\",\"\",\"\",\"\",\"\",\"\",\"\",1990,"
    "\"Wren\",\"Coupe\",\"2 Door\",\"White\",\"Black\",\"\",\"U\",\"Used\",8500" +
    emptyOptionSlots(100) +
    ",0,0,0,\"n\",\"N\",0,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",0,\"\",0,"
    "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
    "\"\",0,.05,\"y\",0,12.5,1,3,0,8500,425,8925,8925\r\n";

// The balance appears as 1.234568E+07, where the columns show the same value written out as
// 12345680.00. The rest of the row repeats ASHBY's apart from the file name and the purchaser.
const std::string kOharaRow =
    "\"OHARA\",\"03/14/91\",\"S1234\",\"Walk-in\",\"C-88\",\"03/14/91\",\"03/21/91\",\"Ted Brill\","
    "\"O'Hara, \"\"Red\"\" Sam\",\"12 Elm "
    "St\",\"Harwick\",\"OH\",\"44101\",\"555-0142\",\"\",1991,\"Falcon\","
    "\"Ranger XL\",\"4 Door\",\"Red\",\"Grey/Cloth\",\"Vinyl\",\"n\",\"New\",21995.5,\"Air "
    "conditioning\",850,"
    "\"AM/FM stereo\",249.95,\"Tow package\",375" +
    emptyOptionSlots(97) +
    ",450,85.5,35,\"Y\",\"y\",1985,\"Kestrel\",\"LX\",\"2 Door\",\"V6\",\"Automatic\",\"Hard\","
    "\"Blue/Vinyl\",\"AM\",\"Blue\",\"78,500\",\"1KX55R\",\"Us/1985\",1200,\"New tires\",3200,"
    "\"Y\",\"y\",\"N\",\"Y\",\"n\",\"Y\",\"\",\"yes\",\"Y\",\"N\",\"Roof rack\",\"Tow hitch\",,,,"
    "\"Bo Lind\",3500,.06,\"N\",1500,9,2,5,1474.95,23920.45,1225.227,1.234568E+07,20740.95\r\n";

// Builds the expected header from its own list of names rather than from the program's, so a
// renamed, moved or dropped column makes the tests fail. It has 25 names up to the base price, 200
// for the options and 49 after them: 274 in all.
std::string csvHeader() {
  std::string header =
      "\"fileName\",\"todaysDate\",\"stockNumber\",\"customerSource\",\"controlNumber\","
      "\"orderDate\","
      "\"deliveryDate\",\"salesmanName\",\"purchaserName\",\"streetAddress\",\"cityOrTown\","
      "\"state\","
      "\"zipCode\",\"homePhone\",\"businessPhone\",\"modelYear\",\"make\",\"model\",\"bodyStyle\","
      "\"exteriorColor\",\"interiorColorTrim\",\"top\",\"newUsedAnswer\",\"newOrUsed\","
      "\"basePrice\"";
  // Slots are numbered from 1 to 100 and named whether or not a deal fills them, which keeps the
  // later columns in one place for every row.
  for (int slot = 1; slot <= 100; ++slot) {
    header += ",\"option" + std::to_string(slot) + "Description\",\"option" + std::to_string(slot) +
              "Cost\"";
  }
  header +=
      ",\"prepAndDestination\",\"registrationFees\",\"documentsFees\",\"includeFeesAnswer\","
      "\"tradeInAnswer\","
      "\"tradeModelYear\",\"tradeMake\",\"tradeModel\",\"tradeBodyStyle\",\"tradeEngine\","
      "\"tradeTransmission\","
      "\"tradeTop\",\"tradeInteriorColorTrim\",\"tradeRadio\",\"tradeExteriorColor\","
      "\"tradeMileage\","
      "\"tradeVin\",\"tradePurchasedFromWhen\",\"tradeBalanceOwed\",\"tradeAddedValueItems\","
      "\"tradeAcv\","
      "\"powerEquipmentPS\",\"powerEquipmentPB\",\"powerEquipmentA/"
      "C\",\"powerEquipmentPW\",\"powerEquipmentDL\","
      "\"powerEquipmentTilt\",\"powerEquipmentCC\",\"powerEquipmentPT\",\"powerEquipmentPA\","
      "\"powerEquipmentRWD\",\"miscEquipment1\",\"miscEquipment2\",\"miscEquipment3\","
      "\"miscEquipment4\","
      "\"miscEquipment5\",\"appraiser\",\"tradeInAllowance\",\"salesTaxRateFraction\","
      "\"includeSalesTaxAnswer\","
      "\"downPayment\",\"interestRatePercent\",\"shortestPeriodYears\",\"longestPeriodYears\","
      "\"optionsTotal\","
      "\"subtotal\","
      "\"salesTax\",\"balanceDue\",\"loanAmount\"\r\n";
  return header;
}

// The first five lines of a saved file: a file cut in the middle.
const std::string kCutFile =
    "\"03/14/91\",\"S1234\",\"Walk-in\",\"C-88\",\"03/14/91\",\"03/21/91\"\r\n"
    "\"Ted Brill\",\"Smith, John\",\"12 Elm St\",\"Harwick\",\"OH\",\"44101\"\r\n"
    "\"555-0142\",\"\",1991,\"Falcon\",\"Ranger XL\",\"4 Door\",\"Red\"\r\n"
    "\"Grey/Cloth\",\"Vinyl\",\"n\",\"New\",21995.5\r\n"
    "\"Air conditioning\",85";

// A folder "deals" of three deals saved by the desk, beside a foreign note, a price list whose
// items are not numbers where the deal's are, an empty file, a cut one, a sub-folder holding a
// deal, and the temporary file of a save under way.
struct SavedDeals : testing::DeskOnDisk {
  std::string deals() const { return dir / "deals"; }

  // Fills the folder for each test afresh. The deals are saved as OHARA, ASHBY, DEAL07, which is
  // not the order of their names, so the listing's sorted lines do not simply follow the order of
  // saving.
  void SetUp() override {
    // The base fixture is set up before the first save, since both the directory and the save used
    // below come from it.
    testing::DeskOnDisk::SetUp();
    // The string holds two answers, each ended by a carriage return: the file name and then the
    // folder to save in. Status 0 is asserted because the later tests mean nothing without the
    // file.
    ASSERT_EQ(save("OHARA\rdeals/\r", oharaCustomer(), oharaDeal()).status, 0);
    ASSERT_EQ(save("ASHBY\rdeals/\r", ashbyCustomer(), ashbyDeal()).status, 0);
    ASSERT_EQ(save("DEAL07\rdeals/\r", ngCustomer(), testing::noTradeInDeal()).status, 0);
    fs::create_directory(dir.path() / "deals/archive");
    // OLD01 is a whole deal that appears in none of the expected listings: the sub-folder is
    // reported as a folder and its contents are not listed.
    ASSERT_EQ(save("OLD01\rdeals/archive/\r", ashbyCustomer(), ashbyDeal()).status, 0);
    writeContent(dir / "deals/notes.txt", "Call Mr Lee back on Tuesday\n");
    writeContent(dir / "deals/prices.csv", "a,b,c,d,e,f,g,h,i,j,k,l,m,n,wipers,12.5\n");
    writeContent(dir / "deals/EMPTY", "");
    // The same bytes are written under two names. As DEAL09 they are judged by content and
    // reported as a damaged customer file.
    writeContent(dir / "deals/DEAL09", kCutFile);
    // Here the name decides: the file is reported as a save's temporary file, and nothing is said
    // of its cut content.
    writeContent(dir / "deals/.OHARA.4242-1.tmp", kCutFile);
  }
};

// What is named by default: the file that begins as a customer file but does not read whole.
const char* const kLeftOut =
    "sorvane: DEAL09: left out, a damaged customer file: it ends before the whole deal\n";

// What --verbose names besides: every file left out, and why.
const char* const kEveryFileLeftOut =
    "sorvane: .OHARA.4242-1.tmp: left out, the temporary file of a save\n"
    "sorvane: DEAL09: left out, a damaged customer file: it ends before the whole deal\n"
    "sorvane: EMPTY: left out, an empty file\n"
    "sorvane: archive: left out, a folder\n"
    "sorvane: notes.txt: left out, not a customer file: its first line is not a customer "
    "file's\n"
    "sorvane: prices.csv: left out, not a customer file: its first line is not a customer "
    "file's\n";

// A damaged file costs only its own line: the deals around it are still listed, the reason goes to
// standard error, and the status stays 0. The other files left out are not mentioned without
// "--verbose".
TEST_F(SavedDeals, AreListedOneLineEachSortedByFileNameAndADamagedOneNamedWithItsReason) {
  const console::CommandOutput listed = answerListCommand(std::vector<std::string>{deals()});
  EXPECT_EQ(listed.out, std::string(kHeader) + kAshbyLine + kNgLine + kOharaLine);
  EXPECT_EQ(listed.err, kLeftOut);
  EXPECT_EQ(listed.status, 0);
}

// The option is tried before and after the folder, and then with the CSV. Only standard error
// grows; the listing itself is the same as without it. The names come in byte order, so the dot
// comes first and capitals come before small letters: EMPTY before archive.
TEST_F(SavedDeals, VerboseNamesEveryFileLeftOutAndWhy) {
  for (const std::vector<std::string>& rest :
       {std::vector<std::string>{"--verbose", deals()}, {deals(), "--verbose"}}) {
    const console::CommandOutput listed = answerListCommand(rest);
    EXPECT_EQ(listed.out, std::string(kHeader) + kAshbyLine + kNgLine + kOharaLine);
    EXPECT_EQ(listed.err, kEveryFileLeftOut);
    EXPECT_EQ(listed.status, 0);
  }
  const console::CommandOutput csv =
      answerListCommand(std::vector<std::string>{"--csv", "--verbose", deals()});
  EXPECT_EQ(csv.out, csvHeader() + kAshbyRow + kNgRow + kOharaRow);
  EXPECT_EQ(csv.err, kEveryFileLeftOut);
}

TEST_F(SavedDeals, TheFolderMayBeTheListOptionsValue) {
  // The arguments are passed directly, since answerListCommand would put a bare "--list" in front
  // of them. Here the folder comes with the option itself and no other argument names one.
  const console::CommandOutput listed = *console::answerArguments(
      {"sorvane", "", listOptions()}, std::vector<std::string>{"--csv", "--list=" + deals()});
  EXPECT_EQ(listed.out, csvHeader() + kAshbyRow + kNgRow + kOharaRow);
  EXPECT_EQ(listed.err, kLeftOut);
  EXPECT_EQ(listed.status, 0);
}

// The rows are compared byte for byte, the CRLF at each end included, and stand in the same file
// name order as the lines of the columns.
TEST_F(SavedDeals, AreListedAsCsvWithEveryField) {
  const console::CommandOutput listed =
      answerListCommand(std::vector<std::string>{"--csv", deals()});
  EXPECT_EQ(listed.out, csvHeader() + kAshbyRow + kNgRow + kOharaRow);
  EXPECT_EQ(listed.err, kLeftOut);
  EXPECT_EQ(listed.status, 0);
}

TEST_F(SavedDeals, TheCsvOptionMayFollowTheFolder) {
  const console::CommandOutput listed =
      answerListCommand(std::vector<std::string>{deals(), "--csv"});
  EXPECT_EQ(listed.out, csvHeader() + kAshbyRow + kNgRow + kOharaRow);
}

// Has an independent reader take the CSV apart, so that quoting which only looks right in the
// expected strings above would still be noticed. The script pairs each row with the header's names
// and prints a few fields chosen for their commas, quotes, empty slots and number forms.
TEST_F(SavedDeals, AreReadBackByPythonsCsvModuleFieldForField) {
  const console::CommandOutput listed =
      answerListCommand(std::vector<std::string>{"--csv", deals()});
  writeContent(dir / "deals.csv", listed.out);
  // newline='' leaves the CRLF line ends to the csv module instead of having Python translate them
  // first. repr prints each field with quotes around it, so an empty field or a stray space can be
  // seen.
  const std::string script =
      "import csv, sys\n"
      "with open(sys.argv[1], newline='') as f:\n"
      "    rows = list(csv.reader(f))\n"
      "head = rows[0]\n"
      "print(len(rows), len(head))\n"
      "for row in rows[1:]:\n"
      "    d = dict(zip(head, row))\n"
      "    print(len(row), repr(d['fileName']), repr(d['purchaserName']), "
      "repr(d['tradeMileage']),\n"
      "          repr(d['option1Description']), repr(d['option4Description']), "
      "repr(d['miscEquipment2']),\n"
      "          repr(d['balanceDue']), repr(d['loanAmount']), repr(d['salesTaxRateFraction']))\n";
  writeContent(dir / "read.py", script);
  // Standard error is joined to the output, so a Python traceback shows up in the failure message
  // instead of being lost.
  const std::string command =
      "python3 '" + (dir / "read.py") + "' '" + (dir / "deals.csv") + "' 2>&1";
  FILE* python = ::popen(command.c_str(), "r");
  ASSERT_NE(python, nullptr);
  std::string printed;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, python) != nullptr) printed += buffer;
  // The output has been read to its end before the pipe is closed; pclose then waits for Python
  // and returns its status, 0 when the script ran through.
  EXPECT_EQ(::pclose(python), 0) << printed;
  // 4 rows are the header and three deals, and 274 is the number of cells in each. The fourth
  // option is the first empty slot of ASHBY and OHARA and reads as an empty text. The name holds
  // both kinds of quote, so repr puts a backslash before the apostrophe.
  EXPECT_EQ(printed,
            "4 274\n"
            "274 'ASHBY' 'Smith, John' '78,500' 'Air conditioning' '' 'Tow hitch' '21966.18' "
            "'20740.95' '.06'\n"
            "274 'DEAL07' 'Ann Ng' '' '' '' '' '8925' '8925' '.05'\n"
            "274 'OHARA' 'O\\'Hara, \"Red\" Sam' '78,500' 'Air conditioning' '' 'Tow hitch' "
            "'1.234568E+07' "
            "'20740.95' '.06'\n");
}

// Lists the folder in both forms and compares one deal's bytes and modification time before and
// after, and then the names in the folder, so that a file left behind or removed would show as
// well. The access time is not compared, since reading may move it.
TEST_F(SavedDeals, ListingChangesNoFile) {
  const std::string before = contentOf(dir / "deals/ASHBY");
  struct stat statusBefore {};
  ASSERT_EQ(::stat((dir / "deals/ASHBY").c_str(), &statusBefore), 0);
  answerListCommand(std::vector<std::string>{deals()});
  answerListCommand(std::vector<std::string>{"--csv", deals()});
  struct stat statusAfter {};
  ASSERT_EQ(::stat((dir / "deals/ASHBY").c_str(), &statusAfter), 0);
  EXPECT_EQ(contentOf(dir / "deals/ASHBY"), before);
  // The nanoseconds are compared too, as a rewrite within the same second would leave the seconds
  // equal.
  EXPECT_EQ(statusAfter.st_mtim.tv_nsec, statusBefore.st_mtim.tv_nsec);
  EXPECT_EQ(statusAfter.st_mtim.tv_sec, statusBefore.st_mtim.tv_sec);
  EXPECT_EQ(test_support::entriesOf(dir.path() / "deals"),
            (std::vector<std::string>{".OHARA.4242-1.tmp", "ASHBY", "DEAL07", "DEAL09", "EMPTY",
                                      "OHARA", "archive", "notes.txt", "prices.csv"}));
}

// --- a save under way while the folder is listed ---

TEST_F(SavedDeals, AFileReplacedByAConcurrentSaveIsListedWholeAsItWasOrAsItIs) {
  // Another desk saves the deal of "OHARA" over "ASHBY", and the deal of "ASHBY" again, while
  // this one lists the folder; each listing shows one of the two deals whole.
  const std::string ashbyAsOhara = std::string(kOharaLine).replace(0, 5, "ASHBY");
  // The two threads share only these values: the flag tells the listing loop when to stop, and the
  // counter tells the main thread how many saves ended well. Both are atomic, as one thread reads
  // the flag while the other may write it.
  std::atomic<bool> saving = true;
  std::atomic<int> saves = 0;
  std::thread otherDesk([&] {
    for (int round = 0; round < 150; ++round) {
      // Even rounds write OHARA's deal and odd ones ASHBY's, so each save changes what the file
      // holds; round 149 leaves it as it began.
      const bool asOhara = round % 2 == 0;
      const console::ProgramEnd end = asOhara
                                          ? save("ASHBY\rdeals/\r", oharaCustomer(), oharaDeal())
                                          : save("ASHBY\rdeals/\r", ashbyCustomer(), ashbyDeal());
      // A failed save ends the rounds early without an assertion in this thread. The count then
      // stays below 150, and the check after the join reports it.
      if (end.status != 0) break;
      ++saves;
    }
    // Reached after a failed save as well as after the last round; without it the main thread
    // would go on listing until its own limit.
    saving = false;
  });
  int listings = 0;
  int seenOld = 0;
  int seenNew = 0;
  // The second condition gives at least one listing even when all the saves are over before the
  // loop begins.
  while (saving || listings == 0) {
    const console::CommandOutput listed = answerListCommand(std::vector<std::string>{deals()});
    ++listings;
    const std::string rest = std::string(kNgLine) + kOharaLine;
    // The file must show one deal or the other from end to end. A line with one deal's purchaser
    // and the other's balance matches neither text and falls through to the failure.
    if (listed.out == std::string(kHeader) + kAshbyLine + rest) {
      ++seenOld;
    } else if (listed.out == std::string(kHeader) + ashbyAsOhara + rest) {
      ++seenNew;
    } else {
      // The loop is left by a break, not a return, because the thread must still be joined:
      // destroying a std::thread that is still joinable ends the whole program.
      ADD_FAILURE() << "listing " << listings << ":\n" << listed.out;
      break;
    }
    // A save's temporary file is never taken for a deal or for a foreign file.
    if (listed.err != kLeftOut) {
      ADD_FAILURE() << "listing " << listings << ":\n" << listed.err;
      break;
    }
    // A bound on the loop, in case the saves never come to an end.
    if (listings > 100000) break;
  }
  otherDesk.join();
  EXPECT_EQ(saves, 150);
  EXPECT_GT(listings, 0);
  // How often each deal was seen depends on the timing of the two threads, so the counts are
  // recorded with the test's result and not asserted.
  RecordProperty("listingsOfTheOldDeal", seenOld);
  RecordProperty("listingsOfTheNewDeal", seenNew);
}

// How a file changes in place while it is read, keeping its inode: its time later by a second,
// or by a nanosecond, at the same size; or a byte more at the same time.
enum class InPlaceChange { LaterSecond, LaterNanosecond, ByteMore };

// Alters the file under its own name without replacing it. `round` makes each change differ from
// the one before: in the nanosecond case, round 2 moves the time from 1000000 s and 1 ns to
// 1000000 s and 2 ns. The function returns nothing because the ASSERT macros need a void function.
void changeInPlace(const std::string& path, InPlaceChange change, int round) {
  constexpr time_t kSomeSecond = 1000000;
  struct stat was {};
  ASSERT_EQ(::stat(path.c_str(), &was), 0);
  // Both times start as the file's present ones, so whatever the switch leaves alone is written
  // back unchanged.
  struct timespec times[2] = {was.st_atim, was.st_mtim};
  switch (change) {
    case InPlaceChange::LaterSecond:
      times[1] = {kSomeSecond + round, 0};
      break;
    case InPlaceChange::LaterNanosecond:
      times[1] = {kSomeSecond, round};
      break;
    case InPlaceChange::ByteMore: {
      console::OpenFile file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
      ASSERT_GE(file.fd(), 0);
      ASSERT_EQ(::write(file.fd(), "\n", 1), 1);
      break;
    }
  }
  // This has to follow the switch: appending the byte moved the modification time, and setting the
  // old one again leaves the larger size to give the change away.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

const std::pair<InPlaceChange, const char*> kInPlaceChanges[] = {
    {InPlaceChange::LaterSecond, "a later second"},
    {InPlaceChange::LaterNanosecond, "a later nanosecond"},
    {InPlaceChange::ByteMore, "a byte more"},
};

// Reads a folder's "ASHBY", saved whole, through a reader that changes it in place by `change`
// after each of its first `changedReadings` readings; `readings` counts them all.
DealFileReading readAshbyChangedInPlace(InPlaceChange change, int changedReadings, int& readings) {
  test_support::ScratchDirectory dir;
  const std::string path = dir / "ASHBY";
  writeContent(path, testing::kThreeOptionFile);
  const console::Folder folder(dir.string());
  // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(folder.isOpen());
  return readDealFile(folder, "ASHBY", console::CharacterSet::Utf8, [&](int fd) {
    // The lines are read before the file is changed, so the change falls between the reading and
    // its return to readDealFile. The reading itself is sound; what makes it doubtful is that the
    // file is no longer the one that was opened.
    console::DataFileLines lines = console::readDataFileLines(fd, kCustomerFileForm.longestLine);
    // The count goes up first, so with `changedReadings` 1 the first reading is followed by a
    // change (1 <= 1) and the second is not (2 > 1). The same count serves as the round of the
    // change.
    if (++readings <= changedReadings) changeInPlace(path, change, readings);
    return lines;
  });
}

TEST(DealList, AFileThatKeepsChangingInPlaceWhileItIsReadIsLeftOutAfterThreeReadings) {
  for (const auto& [change, name] : kInPlaceChanges) {
    SCOPED_TRACE(name);
    int readings = 0;
    // The largest int as the limit means that no reading is left without a change after it, so
    // only readDealFile's own limit ends the attempts.
    const DealFileReading reading =
        readAshbyChangedInPlace(change, std::numeric_limits<int>::max(), readings);
    ASSERT_TRUE(std::holds_alternative<LeftOut>(reading));
    EXPECT_EQ(std::get<LeftOut>(reading).reason, "left out, it changed while it was read");
    EXPECT_FALSE(std::get<LeftOut>(reading).plainlyNotADeal);
    // Three readings exactly: fewer would give up too soon, and more would mean that a file under
    // constant change holds up the listing.
    EXPECT_EQ(readings, 3);
  }
}

TEST(DealList, AFileThatChangedInPlaceOnceWhileItWasReadIsReadAgainWhole) {
  for (const auto& [change, name] : kInPlaceChanges) {
    SCOPED_TRACE(name);
    int readings = 0;
    const DealFileReading reading = readAshbyChangedInPlace(change, 1, readings);
    ASSERT_TRUE(std::holds_alternative<SavedDeal>(reading));
    // The second reading gives the deal. In the case of the added byte it also finds one more line
    // end after the deal, which does not make the file a damaged one.
    EXPECT_EQ(dealListLine(std::get<SavedDeal>(reading)), kAshbyLine);
    EXPECT_EQ(readings, 2);
  }
}

TEST_F(SavedDeals, TemporaryFilesOfSavesHiddenFilesAndSpoolFilesAreLeftOutByTheirNames) {
  // What a save that is still writing, or was killed, leaves beside the file it replaces.
  writeContent(dir / "deals/.ASHBY.99-7.tmp", testing::kThreeOptionFile);
  // The part between the file's name and the numbers may hold dots and dashes of its own, and the
  // name must still be known as a save's temporary file.
  writeContent(dir / "deals/.ASHBY.desk-2.example.4242-1.tmp", testing::kThreeOptionFile);
  // Hidden files, a deal among them, and the printers' spool files; a name that only looks like
  // one of those is a file like any other.
  writeContent(dir / "deals/.KEEP", testing::kNoTradeInFile);
  writeContent(dir / "deals/.bashrc", "alias ll='ls -l'\n");
  writeContent(dir / "deals/LPT1.PRN", "ANALYSIS OF DEAL\r\n");
  // This one holds a whole deal and is left out all the same: for a printer's spool file the name
  // decides, not the content.
  writeContent(dir / "deals/LPT2.PRN", testing::kNoTradeInFile);
  // The spool file name of the number after the last printer is a deal like any other.
  const std::string afterTheLast = console::spoolFileName(console::Device::kPrinters + 1);
  writeContent(dir / ("deals/" + afterTheLast), testing::kNoTradeInFile);
  // The date and the purchaser are blank in this file, so spaces run up to the vehicle at column
  // 33: 10 + 1 + 8 + 1 + 12 + 1. The padding suits a name no longer than its column of 10.
  const std::string afterTheLastLine = afterTheLast + std::string(33 - afterTheLast.size(), ' ') +
                                       "1990 Wren C~    8925.00    8925.00  12.5%   1-3\n";
  const std::string listing =
      std::string(kHeader) + kAshbyLine + kNgLine + afterTheLastLine + kOharaLine;
  const console::CommandOutput listed = answerListCommand(std::vector<std::string>{deals()});
  EXPECT_EQ(listed.out, listing);
  // Without "--verbose" none of the files added above is named, not even those that hold a deal;
  // only the damaged DEAL09 is.
  EXPECT_EQ(listed.err, kLeftOut);
  const console::CommandOutput verbose =
      answerListCommand(std::vector<std::string>{"--verbose", deals()});
  EXPECT_EQ(verbose.out, listing);
  EXPECT_EQ(verbose.err,
            "sorvane: .ASHBY.99-7.tmp: left out, the temporary file of a save\n"
            "sorvane: .ASHBY.desk-2.example.4242-1.tmp: left out, the temporary file of a save\n"
            "sorvane: .KEEP: left out, a hidden file\n"
            "sorvane: .OHARA.4242-1.tmp: left out, the temporary file of a save\n"
            "sorvane: .bashrc: left out, a hidden file\n"
            "sorvane: DEAL09: left out, a damaged customer file: it ends before the whole deal\n"
            "sorvane: EMPTY: left out, an empty file\n"
            "sorvane: LPT1.PRN: left out, a printer's spool file\n"
            "sorvane: LPT2.PRN: left out, a printer's spool file\n"
            "sorvane: archive: left out, a folder\n"
            "sorvane: notes.txt: left out, not a customer file: its first line is not a customer "
            "file's\n"
            "sorvane: prices.csv: left out, not a customer file: its first line is not a customer "
            "file's\n");
}

// What NFS and FUSE keep of a file deleted while a program on that machine had it open: no
// deal, gone once it is closed; --verbose says what it is.
TEST_F(SavedDeals, WhatANetworkFileSystemKeepsOfADeletedFileIsNotListed) {
  // This one holds a whole deal, so its name alone keeps it out of the listing.
  writeContent(dir / "deals/.nfs000000000000001500000001", testing::kThreeOptionFile);
  writeContent(dir / "deals/.nfs00000000000000150000000a", "");
  writeContent(dir / "deals/.fuse_hidden0000005700000016", "");
  // This name and the bare ".nfs" after it only begin like the others. Without the hexadecimal
  // digits they are plain hidden files, and --verbose calls them that.
  writeContent(dir / "deals/.nfs-notes", "x\n");
  writeContent(dir / "deals/.nfs", "");
  const console::CommandOutput listed = answerListCommand(std::vector<std::string>{deals()});
  EXPECT_EQ(listed.out, std::string(kHeader) + kAshbyLine + kNgLine + kOharaLine);
  EXPECT_EQ(listed.err, kLeftOut);
  const console::CommandOutput verbose =
      answerListCommand(std::vector<std::string>{"--verbose", deals()});
  EXPECT_EQ(verbose.out, listed.out);
  const std::string kept = ": left out, what the file system keeps of a file deleted while open\n";
  // The new names sort after ".OHARA" and before "DEAL09", so the list used by the other tests is
  // split: its first line is written out at the top, and the substr drops that line and adds the
  // rest at the end. A dash sorts before a digit, which puts ".nfs-notes" ahead of the two longer
  // names.
  EXPECT_EQ(
      verbose.err,
      std::string("sorvane: .OHARA.4242-1.tmp: left out, the temporary file of a save\n") +
          "sorvane: .fuse_hidden0000005700000016" + kept +
          "sorvane: .nfs: left out, a hidden file\n"
          "sorvane: .nfs-notes: left out, a hidden file\n"
          "sorvane: .nfs000000000000001500000001" +
          kept + "sorvane: .nfs00000000000000150000000a" + kept +
          std::string(kEveryFileLeftOut).substr(std::string(kEveryFileLeftOut).find('\n') + 1));
}

// --- folders and arguments ---

TEST(DealList, AnEmptyFolderGivesTheHeaderAlone) {
  test_support::ScratchDirectory dir;
  const console::CommandOutput columns = answerListCommand(std::vector<std::string>{dir.string()});
  EXPECT_EQ(columns.out, kHeader);
  EXPECT_EQ(columns.err, "");
  // A folder without deals is no failure: the header is printed and the status is 0.
  EXPECT_EQ(columns.status, 0);
  const console::CommandOutput csv =
      answerListCommand(std::vector<std::string>{"--csv", dir.string()});
  EXPECT_EQ(csv.out, csvHeader());
  EXPECT_EQ(csv.status, 0);
}

// Covers a name that does not exist and one that is a file, not a folder. Not even the header is
// printed, so the output cannot be mistaken for that of an empty folder, and the message ends with
// the system's own words for the error.
TEST(DealList, AFolderThatCannotBeListedIsNamedAndGivesStatus1) {
  test_support::ScratchDirectory dir;
  writeContent(dir / "DEAL07", testing::kThreeOptionFile);
  struct Case {
    std::string folder;
    std::string err;
  };
  const Case cases[] = {
      {dir / "missing",
       "sorvane: cannot list '" + (dir / "missing") + "': No such file or directory\n"},
      {dir / "DEAL07", "sorvane: cannot list '" + (dir / "DEAL07") + "': Not a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const console::CommandOutput listed = answerListCommand(std::vector<std::string>{c.folder});
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, c.err);
    EXPECT_EQ(listed.status, 1);
  }
}

// Wrong arguments give status 2, apart from the 1 of a folder that cannot be listed. They are
// refused before any folder is looked at: "one" need not exist, and the message is about "two".
// The case with "--" shows that ending the options does not make room for a second folder.
TEST(DealList, ArgumentsItDoesNotTakeAreRefusedWithStatus2) {
  struct Case {
    std::vector<std::string> rest;
    std::string err;
  };
  const Case cases[] = {
      {{"--tsv"}, "sorvane: unknown option '--tsv'; see 'sorvane --help'\n"},
      {{"one", "two"}, "sorvane: unexpected argument 'two'; see 'sorvane --help'\n"},
      {{"--csv", "one", "--", "two"}, "sorvane: unexpected argument 'two'; see 'sorvane --help'\n"},
      {{"-x"}, "sorvane: unknown option '-x'; see 'sorvane --help'\n"},
  };
  for (const Case& c : cases) {
    const console::CommandOutput listed = answerListCommand(c.rest);
    EXPECT_EQ(listed.out, "") << c.rest.front();
    EXPECT_EQ(listed.err, c.err);
    EXPECT_EQ(listed.status, 2);
  }
}

TEST(DealList, AFolderWhoseNameBeginsWithADashFollowsTheEndOfOptions) {
  test_support::ScratchDirectory dir;
  fs::create_directory(dir.path() / "-deals");
  writeContent(dir / "-deals/DEAL07", testing::kNoTradeInFile);
  const std::string folder = dir / "-deals";
  // An absolute name does not begin with a dash; the relative one is the case that needs "--".
  const console::CommandOutput listed = answerListCommand(std::vector<std::string>{"--", folder});
  // The date and the purchaser are empty in this file, which leaves 27 spaces between the name and
  // the vehicle.
  EXPECT_EQ(
      listed.out,
      std::string(kHeader) +
          "DEAL07                           1990 Wren C~    8925.00    8925.00  12.5%   1-3\n");
  EXPECT_EQ(listed.status, 0);
}

TEST(DealList, FilesThatAreNotRegularFilesAreNamedOnlyWhenVerbose) {
  test_support::ScratchDirectory dir;
  // Opening a pipe for reading normally waits until something opens it for writing, and nothing
  // here does; a listing that did so would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("nowhere", (dir / "GONE").c_str()), 0);
  // The link is made before its target, which symlink allows. It must be judged by what it leads
  // to: a folder, reported as one under the link's own name.
  ASSERT_EQ(::symlink((dir / "inner").c_str(), (dir / "LINKED").c_str()), 0);
  fs::create_directory(dir.path() / "inner");
  writeContent(dir / "inner/DEAL07", testing::kNoTradeInFile);
  writeContent(dir / "REAL", testing::kNoTradeInFile);
  ASSERT_EQ(::symlink("REAL", (dir / "ALIAS").c_str()), 0);
  // A link to a deal is listed under its own name; a link that leads nowhere cannot be read.
  const std::string listing =
      std::string(kHeader) +
      "ALIAS                            1990 Wren C~    8925.00    8925.00  12.5%   1-3\n"
      "REAL                             1990 Wren C~    8925.00    8925.00  12.5%   1-3\n";
  const console::CommandOutput listed = answerListCommand(std::vector<std::string>{dir.string()});
  EXPECT_EQ(listed.out, listing);
  // The link that leads nowhere is named even without "--verbose", unlike the pipe and the
  // folders, which appear only in the second listing.
  EXPECT_EQ(listed.err, "sorvane: GONE: left out, cannot be read: No such file or directory\n");
  const console::CommandOutput verbose =
      answerListCommand(std::vector<std::string>{dir.string(), "--verbose"});
  EXPECT_EQ(verbose.out, listing);
  EXPECT_EQ(verbose.err,
            "sorvane: GONE: left out, cannot be read: No such file or directory\n"
            "sorvane: LINKED: left out, a folder\n"
            "sorvane: PIPE: left out, not a regular file\n"
            "sorvane: inner: left out, a folder\n");
}

TEST(DealList, AFileFarLargerThanAnySaveIsNotReadIntoMemory) {
  test_support::ScratchDirectory dir;
  const std::string path = dir / "IMAGE";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // 16 * 1024 * 1024 + 1 is 16777217 bytes.
  ASSERT_EQ(::ftruncate(fd, 16 * 1024 * 1024 + 1), 0);  // sparse: no time spent writing it
  ::close(fd);
  const console::CommandOutput listed = answerListCommand(std::vector<std::string>{dir.string()});
  EXPECT_EQ(listed.out, kHeader);
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.status, 0);
  const console::CommandOutput verbose =
      answerListCommand(std::vector<std::string>{"--verbose", dir.string()});
  // The reason given is the size and not the content, although a file of zero bytes does not begin
  // as a customer file either.
  EXPECT_EQ(verbose.err, "sorvane: IMAGE: left out, far too large for a customer file\n");
}

TEST(DealList, AFileWithALineLongerThanRetrievalReadsIsLeftOut) {
  // A deal whose purchaser's name fills a line of 70,000 characters: retrieval stops at it, so
  // the listing shows no deal that could not be retrieved. It is named, as it begins as a
  // customer file does; a file whose first line is that long is plainly no deal.
  test_support::ScratchDirectory dir;
  std::string file = testing::kThreeOptionFile;
  // The start of the second line. The text goes in one character further on, past the opening
  // quote, so the quoting stays whole and the first line, by which a customer file is known, is
  // untouched.
  const std::size_t nameStart = file.find('\n') + 1;
  file.insert(nameStart + 1, std::string(70000, 'A'));
  writeContent(dir / "LONG", file);
  // A single quoted text as the whole first line. It is too long as well, but nothing marks the
  // file as a customer file, so it is named only with "--verbose".
  writeContent(dir / "WIDE", "\"" + std::string(70000, 'A') + "\"\r\n");
  const console::CommandOutput listed = answerListCommand(std::vector<std::string>{dir.string()});
  EXPECT_EQ(listed.out, kHeader);
  EXPECT_EQ(listed.err,
            "sorvane: LONG: left out, a damaged customer file: a line longer than a customer "
            "file holds\n");
  EXPECT_EQ(listed.status, 0);
  const console::CommandOutput verbose =
      answerListCommand(std::vector<std::string>{"--verbose", dir.string()});
  EXPECT_EQ(verbose.err,
            "sorvane: LONG: left out, a damaged customer file: a line longer than a customer "
            "file holds\n"
            "sorvane: WIDE: left out, not a customer file: a line longer than a customer file "
            "holds\n");
}

// The first line must be exactly six quoted texts with nothing after them. Empty texts count, and
// a comma or a doubled quote inside a text does not end it. Five or seven texts, a comma or a
// space after the sixth, a bare number in its place, a quote left open, unquoted letters and an
// empty line are all refused.
TEST(DealList, AFileIsADamagedCustomerFileWhenItsFirstLineIsTheSalesSixTexts) {
  struct Case {
    const char* firstLine;
    bool start;
  };
  const Case cases[] = {
      {"\"03/14/91\",\"S1234\",\"Walk-in\",\"C-88\",\"03/14/91\",\"03/21/91\"", true},
      {"\"\",\"\",\"\",\"\",\"\",\"\"", true},
      {"\"a,b\",\"say \"\"hi\"\"\",\"\",\"\",\"\",\"\"", true},
      {"\"\",\"\",\"\",\"\",\"\"", false},
      {"\"\",\"\",\"\",\"\",\"\",\"\",\"\"", false},
      {"\"\",\"\",\"\",\"\",\"\",\"\",", false},
      {"\"\",\"\",\"\",\"\",\"\",1", false},
      {"\"\",\"\",\"\",\"\",\"\",\"", false},
      {"\"\",\"\",\"\",\"\",\"\",\"\" ", false},
      {"a,b,c,d,e,f", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(startsCustomerFile(c.firstLine), c.start) << c.firstLine;
  }
}

}  // namespace
}  // namespace sorvane
