// Sorvane's flow pieces in the test process: scripted keys (with the screen kept at every wait
// for a key), channel 1 over a chosen binding, and the two records of an analysis; the rows of
// the boxes the file questions are asked in; the lines of a customer data file; and the records
// and files the tests save and read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices.h"
#include "console/program.h"
#include "console/system_binding.h"
#include "deal/deal_record.h"
#include "sorvane/customer.h"
#include "sorvane/customer_file.h"
#include "sorvane/customer_file_format.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

namespace deal {

// A deal in a failure message: the lines of the customer data file that holds it (after an empty
// customer), so that the field that differs shows at its place in the file.
inline void PrintTo(const DealRecord& deal, std::ostream* out) {
  for (const std::string& line : sorvane::customerFileLines(sorvane::CustomerRecord{}, deal))
    *out << "\n  " << line;
}

}  // namespace deal

namespace sorvane::testing {

// One desk: a console on the scripted terminal, channel 1 over `binding` with Sorvane's
// recovery installed and its customer files' form given, and the records of one analysis.
struct Desk {
  explicit Desk(console::DeviceBinding& binding)
      : channel(console, binding, console::TreatedErrors::DeviceAndDiskErrors) {
    binding.setDataFileForm(kCustomerFileForm);
    terminal.recordWaits();
    terminal.recordEnters();
    console::installRecovery(channel.recovery());
    console.setColours(14, 0, 0);
    console.clearScreen();
  }

  // Runs `flow` on `keys` as the program would: a final error gives the fatal error report.
  console::ProgramEnd run(std::string_view keys, const std::function<void()>& flow) {
    terminal.type(keys);
    return console::runFlow(console, flow);
  }
  // Saves the records given through the name questions answered by `keys`.
  console::ProgramEnd save(std::string_view keys, const CustomerRecord& savedCustomer,
                           const deal::DealRecord& savedDeal) {
    return run(keys, [&] { saveCustomerData(console, channel, savedCustomer, savedDeal); });
  }
  // Retrieves a file named by `keys` into the desk's records.
  console::ProgramEnd retrieve(std::string_view keys) {
    return run(keys, [&] { retrieveCustomerData(console, channel, customer, deal); });
  }

  // The row of the screen now, without trailing blanks.
  std::string row(int r) const { return test_support::trimmedRow(console, r); }
  // The row as the `enter`-th ENTER (from 0) found it, without trailing blanks: an answer as it
  // was given, a message with its answer before it was put away.
  std::string rowAtEnter(std::size_t enter, int r) const {
    const std::vector<console::Frame>& frames = terminal.framesAtEnters();
    return enter < frames.size() ? test_support::trimmedRow(frames[enter], r) : "(no such ENTER)";
  }

  test_support::ScriptedTerminal terminal;
  console::Console console{terminal};
  console::Channel channel;
  CustomerRecord customer;
  deal::DealRecord deal;
};

// A desk on the real file system, its files under a scratch folder that holds a folder "deals".
struct DeskOnDisk : ::testing::Test {
  test_support::ScratchDirectory dir;
  std::unique_ptr<console::DeviceBinding> binding = console::makeSystemBinding(dir.string());
  Desk desk{*binding};

  void SetUp() override { std::filesystem::create_directory(dir.path() / "deals"); }

  console::ProgramEnd save(std::string_view keys, const CustomerRecord& customer,
                           const deal::DealRecord& deal) {
    return desk.save(keys, customer, deal);
  }
  console::ProgramEnd retrieve(std::string_view keys) { return desk.retrieve(keys); }
};

// --- the boxes the questions are asked in, on rows 11 to 13 ---

// The top and the bottom of a box from column `left`, `inner` columns inside.
inline std::string boxTop(int left, int inner) {
  return test_support::placed(
      {{left, "\u2554" + test_support::repeated("\u2550", inner) + "\u2557"}});
}
inline std::string boxBottom(int left, int inner) {
  return test_support::placed(
      {{left, "\u255a" + test_support::repeated("\u2550", inner) + "\u255d"}});
}
// A row of the question box of columns 23 to 57 (the file name, the printer), `text` in it.
inline std::string questionBoxRow(std::string_view text) {
  return test_support::placed({{23, "\u2551"}, {25, text}, {57, "\u2551"}});
}
// A row of the wide box of columns 5 to 75 (the drive and path), `text` in it.
inline std::string pathBoxRow(std::string_view text) {
  return test_support::placed({{5, "\u2551"}, {7, text}, {75, "\u2551"}});
}
// A message written from column 1 over the bottom row of the drive-and-path box.
inline std::string overBoxBottom(const std::string& message) {
  return message + test_support::repeated("\u2550", 74 - static_cast<int>(message.size())) +
         "\u255d";
}

// --- the file's lines ---

// The lines of a file's text: split after each carriage return and line feed, which every line
// must end with.
inline std::vector<std::string> fileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a last line without its line end";
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The text of a file of `lines`, each ended with a carriage return and line feed.
inline std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// --- the records ---

// The records hold what is expected, each compared whole.
inline void expectSameRecords(const CustomerRecord& customer, const deal::DealRecord& deal,
                              const CustomerRecord& expectedCustomer,
                              const deal::DealRecord& expectedDeal) {
  EXPECT_EQ(customer, expectedCustomer);
  EXPECT_EQ(deal, expectedDeal);
}

// The deal with three options and a trade-in of every field, and its customer.
inline CustomerRecord threeOptionCustomer() {
  return {"03/14/91",    "S1234",     "Walk-in", "C-88", "03/14/91", "03/21/91", "Ted Brill",
          "Smith, John", "12 Elm St", "Harwick", "OH",   "44101",    "555-0142", ""};
}

inline deal::DealRecord threeOptionDeal() {
  deal::DealRecord d;
  d.modelYear = 1991;
  d.make = "Falcon";
  d.model = "Ranger XL";
  d.bodyStyle = "4 Door";
  d.exteriorColor = "Red";
  d.interiorColorTrim = "Grey/Cloth";
  d.top = "Vinyl";
  d.newUsedAnswer = "n";
  d.newOrUsed = "New";
  d.basePrice = 21995.5F;
  d.options[0] = {"Air conditioning", 850.0F};
  d.options[1] = {"AM/FM stereo", 249.95F};
  d.options[2] = {"Tow package", 375.0F};
  d.options[3] = {"EXIT", 0.0F};
  d.prepAndDestination = 450.0F;
  d.registrationFees = 85.5F;
  d.documentsFees = 35.0F;
  d.includeFeesAnswer = "Y";
  d.tradeInAnswer = "y";
  d.tradeModelYear = 1985;
  d.tradeMake = "Kestrel";
  d.tradeModel = "LX";
  d.tradeBodyStyle = "2 Door";
  d.tradeEngine = "V6";
  d.tradeTransmission = "Automatic";
  d.tradeTop = "Hard";
  d.tradeInteriorColorTrim = "Blue/Vinyl";
  d.tradeRadio = "AM";
  d.tradeExteriorColor = "Blue";
  d.tradeMileage = "78,500";
  d.tradeVin = "1KX55R";
  d.tradePurchasedFromWhen = "Us/1985";
  d.tradeBalanceOwed = 1200.0F;
  d.tradeAddedValueItems = "New tires";
  d.tradeAcv = 3200.0F;
  d.powerEquipment = {"Y", "y", "N", "Y", "n", "Y", "", "yes", "Y", "N"};
  d.miscEquipment = {"Roof rack", "Tow hitch", "EXIT", "", ""};
  d.appraiser = "Bo Lind";
  d.tradeInAllowance = 3500.0F;
  d.salesTaxRate = 0.06F;
  d.includeSalesTaxAnswer = "N";
  d.downPayment = 1500.0F;
  d.interestRate = 9.0F;
  d.shortestPeriod = 2.0F;
  d.longestPeriod = 5.0F;
  d.optionsTotal = 1474.95F;
  d.subtotal = 23920.45F;
  d.salesTax = 1225.227F;
  d.balanceDue = 21966.18F;
  d.loanAmount = 20740.95F;
  return d;
}

// Its file, byte for byte.
inline const std::string kThreeOptionFile =
    "\"03/14/91\",\"S1234\",\"Walk-in\",\"C-88\",\"03/14/91\",\"03/21/91\"\r\n"
    "\"Ted Brill\",\"Smith, John\",\"12 Elm St\",\"Harwick\",\"OH\",\"44101\"\r\n"
    "\"555-0142\",\"\",1991,\"Falcon\",\"Ranger XL\",\"4 Door\",\"Red\"\r\n"
    "\"Grey/Cloth\",\"Vinyl\",\"n\",\"New\",21995.5\r\n"
    "\"Air conditioning\",850\r\n"
    "\"AM/FM stereo\",249.95\r\n"
    "\"Tow package\",375\r\n"
    "\"EXIT\",0\r\n"
    "450,85.5,35,\"Y\",\"y\",1985,\"Kestrel\",\"LX\"\r\n"
    "\"2 Door\",\"V6\",\"Automatic\",\"Hard\",\"Blue/Vinyl\",\"AM\"\r\n"
    "\"Blue\",\"78,500\",\"1KX55R\",\"Us/1985\",1200,\"New tires\",3200\r\n"
    "\"Y\",\"y\",\"N\",\"Y\",\"n\",\"Y\",\"\",\"yes\",\"Y\",\"N\"\r\n"
    "\"Roof rack\"\r\n"
    "\"Tow hitch\"\r\n"
    "\"EXIT\"\r\n"
    "\"Bo Lind\",3500,.06,\"N\",1500,9,2,5\r\n"
    "1474.95,23920.45,1225.227,21966.18,20740.95\r\n";

// A used car without a trade-in, every customer answer empty, its option list ended at once.
inline deal::DealRecord noTradeInDeal() {
  deal::DealRecord d;
  d.modelYear = 1990;
  d.make = "Wren";
  d.model = "Coupe";
  d.bodyStyle = "2 Door";
  d.exteriorColor = "White";
  d.interiorColorTrim = "Black";
  d.newUsedAnswer = "U";
  d.newOrUsed = "Used";
  d.basePrice = 8500.0F;
  d.options[0] = {"exit", 0.0F};
  d.includeFeesAnswer = "n";
  d.tradeInAnswer = "N";
  d.salesTaxRate = 0.05F;
  d.includeSalesTaxAnswer = "y";
  d.interestRate = 12.5F;
  d.shortestPeriod = 1.0F;
  d.longestPeriod = 3.0F;
  d.subtotal = 8500.0F;
  d.salesTax = 425.0F;
  d.balanceDue = 8925.0F;
  d.loanAmount = 8925.0F;
  return d;
}

inline const std::string kNoTradeInFile =
    "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\",\"\",1990,\"Wren\",\"Coupe\",\"2 Door\",\"White\"\r\n"
    "\"Black\",\"\",\"U\",\"Used\",8500\r\n"
    "\"exit\",0\r\n"
    "0,0,0,\"n\",\"N\",0,\"\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",0,\"\",0\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"\",0,.05,\"y\",0,12.5,1,3\r\n"
    "0,8500,425,8925,8925\r\n";

// The records hold the three-option customer and deal.
inline void expectThreeOptionRecords(const CustomerRecord& customer, const deal::DealRecord& deal) {
  expectSameRecords(customer, deal, threeOptionCustomer(), threeOptionDeal());
}
// The records are empty, as no file had been read into them.
inline void expectEmptyRecords(const CustomerRecord& customer, const deal::DealRecord& deal) {
  expectSameRecords(customer, deal, CustomerRecord{}, deal::DealRecord{});
}

// A change made to the records before a save.
struct RoundTrip {
  const char* name;
  std::function<void(CustomerRecord&, deal::DealRecord&)> change;
  // What the records must hold after the retrieval (by default what was saved).
  std::function<void(CustomerRecord&, deal::DealRecord&)> expected;
};

inline const std::vector<RoundTrip>& roundTrips() {
  static const std::vector<RoundTrip> trips = {
      {"Tilt alone",
       [](CustomerRecord&, deal::DealRecord& d) {
         d.powerEquipment = {"", "", "", "", "", "Y", "", "", "", ""};
       },
       {}},
      {"end markers typed in lower case",
       [](CustomerRecord&, deal::DealRecord& d) {
         d.options[3] = {"exit", 0.0F};
         d.miscEquipment[2] = "exit";
       },
       {}},
      {"texts with commas",
       [](CustomerRecord& c, deal::DealRecord& d) {
         c.streetAddress = "Apt 4, 12 Elm St, rear";
         d.options[0].description = "Air, rear, dual";
         d.miscEquipment[0] = ",";
       },
       {}},
      {"texts with double quotes",
       [](CustomerRecord& c, deal::DealRecord& d) {
         d.options[1].description = "17\" alloy wheels";
         c.purchaserName = "Bob \"Red\" Hale";
         d.miscEquipment[1] = "a\"\"b\"";
         d.tradeMileage = "\"";
       },
       {}},
      {"blanks around texts",
       [](CustomerRecord& c, deal::DealRecord& d) {
         c.todaysDate = "  03/14/91";
         d.make = "Falcon   ";
         d.tradeVin = " ";
       },
       {}},
      {"a base price of 123456.78 comes back as 123456.8",
       [](CustomerRecord&, deal::DealRecord& d) { d.basePrice = 123456.78F; },
       [](CustomerRecord&, deal::DealRecord& d) { d.basePrice = 123456.8F; }},
      {"negative and large amounts",
       [](CustomerRecord&, deal::DealRecord& d) {
         d.tradeBalanceOwed = -250.25F;
         d.balanceDue = 12345678.0F;
         d.salesTax = 0.005F;
       },
       [](CustomerRecord&, deal::DealRecord& d) {
         d.tradeBalanceOwed = -250.25F;
         d.balanceDue = 12345680.0F;
         d.salesTax = 0.005F;
       }},
      {"derived amounts that do not add up are kept as they stand",
       [](CustomerRecord&, deal::DealRecord& d) {
         d.optionsTotal = 1.0F;
         d.loanAmount = 99999.99F;
       },
       {}},
      {"full lists without end markers",
       [](CustomerRecord&, deal::DealRecord& d) {
         for (std::size_t i = 0; i < deal::kOptionSlots; ++i) {
           d.options[i] = {"Option " + std::to_string(i + 1), static_cast<float>(i) + 0.5F};
         }
         d.miscEquipment = {"A", "B", "C", "D", "E"};
       },
       {}},
      {"every text empty",
       [](CustomerRecord& c, deal::DealRecord& d) {
         c = CustomerRecord{};
         deal::DealRecord empty;
         d = empty;
       },
       {}},
  };
  return trips;
}

// The three-option records with a trip's change made, and what a retrieval must give back of them.
struct TripRecords {
  CustomerRecord customer;
  deal::DealRecord deal;
  CustomerRecord expectedCustomer;
  deal::DealRecord expectedDeal;
};

inline TripRecords recordsFor(const RoundTrip& trip) {
  TripRecords records{threeOptionCustomer(), threeOptionDeal(), {}, {}};
  trip.change(records.customer, records.deal);
  records.expectedCustomer = records.customer;
  records.expectedDeal = records.deal;
  if (trip.expected) trip.expected(records.expectedCustomer, records.expectedDeal);
  return records;
}

}  // namespace sorvane::testing
