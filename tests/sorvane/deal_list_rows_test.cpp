// One line of the list of saved deals and one CSV row: texts cut to their columns or quoted whole,
// numbers kept whole, and what a spreadsheet would compute or a hostile folder name would send
// to a terminal kept out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_line.h"
#include "deal_list_cases.h"
#include "sorvane/customer_file_format.h"
#include "sorvane/deal_columns.h"
#include "sorvane/deal_csv.h"
#include "sorvane/deal_list.h"
#include "sorvane_desk.h"
#include "tests/support/numbered_deal_file.h"
#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using namespace deal_list_cases;

// --- one line ---

TEST(DealListLine, TextsAreCutToTheirColumnsAndNumbersKeptWhole) {
  struct Case {
    const char* name;
    std::string fileName;
    std::function<void(CustomerRecord&, deal::DealRecord&)> change;
    std::string line;
  };
  const Case cases[] = {
      {"texts that fit", "DEAL07", [](CustomerRecord&, deal::DealRecord&) {},
       "DEAL07     04/02/91 Ann Ng       1990 Wren C~    8925.00    8925.00  12.5%   1-3\n"},
      {"a file name as wide as its column", "DEAL-2024A", [](CustomerRecord&, deal::DealRecord&) {},
       "DEAL-2024A 04/02/91 Ann Ng       1990 Wren C~    8925.00    8925.00  12.5%   1-3\n"},
      {"a file name longer than its column", "DEAL-2024-1",
       [](CustomerRecord&, deal::DealRecord&) {},
       "DEAL-2024~ 04/02/91 Ann Ng       1990 Wren C~    8925.00    8925.00  12.5%   1-3\n"},
      {"characters counted, not bytes", "Zoë",
       [](CustomerRecord& c, deal::DealRecord& d) {
         c.purchaserName = "Zoë Brandt-Åberg";
         d.make = "Škoda";
         d.model = "";
       },
       "Zoë        04/02/91 Zoë Brandt-~ 1990 Škoda      8925.00    8925.00  12.5%   1-3\n"},
      {"controls shown as question marks", "A\x1b[2JB",
       [](CustomerRecord& c, deal::DealRecord&) { c.todaysDate = "04\t02\r91"; },
       "A?[2JB     04?02?91 Ann Ng       1990 Wren C~    8925.00    8925.00  12.5%   1-3\n"},
      {"no year, no make", "DEAL07",
       [](CustomerRecord&, deal::DealRecord& d) {
         d.modelYear = 0.0F;
         d.make = "";
       },
       "DEAL07     04/02/91 Ann Ng       Coupe           8925.00    8925.00  12.5%   1-3\n"},
      {"negative amounts and long rates", "DEAL07",
       [](CustomerRecord&, deal::DealRecord& d) {
         d.balanceDue = -1234.5F;
         d.loanAmount = -0.004F;
         d.interestRate = 10.875F;
         d.shortestPeriod = 10.0F;
         d.longestPeriod = 30.0F;
       },
       "DEAL07     04/02/91 Ann Ng       1990 Wren C~   -1234.50      -0.00 10.875% 10-30\n"},
      {"an amount beyond the money picture", "DEAL07",
       [](CustomerRecord&, deal::DealRecord& d) {
         d.balanceDue = 133051.5F;
         d.loanAmount = 125000.0F;
       },
       "DEAL07     04/02/91 Ann Ng       1990 Wren C~  133051.50  125000.00  12.5%   1-3\n"},
      {"the largest amounts that fit", "DEAL07",
       [](CustomerRecord&, deal::DealRecord& d) {
         d.balanceDue = 9999999.0F;
         d.loanAmount = -999999.0F;
       },
       "DEAL07     04/02/91 Ann Ng       1990 Wren C~ 9999999.00 -999999.00  12.5%   1-3\n"},
      {"wider amounts widen the line", "DEAL07",
       [](CustomerRecord&, deal::DealRecord& d) {
         d.balanceDue = 10000000.0F;
         d.loanAmount = -1.0e21F;
       },
       "DEAL07     04/02/91 Ann Ng       1990 Wren C~ 10000000.00 -1000000020040877342720.00  "
       "12.5%   1-3\n"},
      {"amounts beyond the single range", "DEAL07",
       [](CustomerRecord&, deal::DealRecord& d) {
         d.balanceDue = std::numeric_limits<float>::infinity();
         d.loanAmount = -std::numeric_limits<float>::infinity();
       },
       "DEAL07     04/02/91 Ann Ng       1990 Wren C~        INF       -INF  12.5%   1-3\n"},
      {"an empty record", "X",
       [](CustomerRecord& c, deal::DealRecord& d) {
         c = CustomerRecord{};
         d = deal::DealRecord{};
       },
       "X                                                   0.00       0.00     0%   0-0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SavedDeal saved{c.fileName, ngCustomer(), testing::noTradeInDeal()};
    c.change(saved.customer, saved.deal);
    EXPECT_EQ(dealListLine(saved), c.line);
  }
}

TEST(DealCsvRow, TextsAreQuotedWithTheirQuotesDoubledAndKeptWhole) {
  SavedDeal saved{"a \"b\", c\x1b", ngCustomer(), testing::noTradeInDeal()};
  saved.customer.purchaserName = "\"";
  saved.deal.options[0] = {"Mats, \"deluxe\"", 99.5F};
  saved.deal.options[1] = {"EXIT", 0.0F};
  saved.deal.miscEquipment = {"A", "B", "C", "D", "E"};
  const std::string row = dealCsvRow(saved);
  // The escape in the name is shown as on the screen, and kept byte for byte only in the raw CSV.
  const std::string head =
      "\"a \"\"b\"\", "
      "c?\",\"04/02/"
      "91\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\"\",\"\",\"\",\"\",\"\",\"\",\"\",1990,";
  EXPECT_EQ(row.substr(0, head.size()), head);
  EXPECT_EQ(dealCsvRow(saved, CsvTexts::AsSaved).substr(0, 14), "\"a \"\"b\"\", c\x1b\",");
  EXPECT_NE(row.find(",8500,\"Mats, \"\"deluxe\"\"\",99.5" + emptyOptionSlots(99) + ",0,0,0,"),
            std::string::npos)
      << row;
  EXPECT_NE(row.find(",\"A\",\"B\",\"C\",\"D\",\"E\",\"\",0,.05,"), std::string::npos) << row;
}

// Texts typed into a deal that a spreadsheet would take for formulas, each in a text field of its
// own, and the same deal with its numbers negative.
SavedDeal formulaDeal() {
  SavedDeal saved{"-DEAL", ngCustomer(), testing::noTradeInDeal()};
  saved.customer.purchaserName = "=1+1";
  saved.customer.stockNumber = "@SUM(1+1)";
  saved.customer.customerSource = "+1";
  saved.customer.controlNumber = "-2";
  saved.customer.salesmanName = "=HYPERLINK(\"http://x.example\",\"click\")";
  saved.customer.streetAddress = "\t=1";
  saved.customer.cityOrTown = "\r=1";
  saved.customer.homePhone = "555 = 1";
  saved.deal.make = "=Wren";
  saved.deal.options[0] = {"-Mats", -99.5F};
  saved.deal.options[1] = {"EXIT", 0.0F};
  saved.deal.miscEquipment[0] = "@home";
  saved.deal.downPayment = -250.0F;
  return saved;
}

TEST(DealCsvRow, TextsThatASpreadsheetWouldComputeBeginWithAnApostropheUnlessRaw) {
  const SavedDeal saved = formulaDeal();
  const std::string safe = dealCsvRow(saved);
  const std::string raw = dealCsvRow(saved, CsvTexts::AsSaved);
  const std::string safeHead =
      "\"'-DEAL\",\"04/02/91\",\"'@SUM(1+1)\",\"'+1\",\"'-2\",\"\",\"\","
      "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"click\"\")\",\"'=1+1\",\"?=1\",\"?=1\","
      "\"\",\"\",\"555 = 1\",\"\",1990,\"'=Wren\",";
  const std::string rawHead =
      "\"-DEAL\",\"04/02/91\",\"@SUM(1+1)\",\"+1\",\"-2\",\"\",\"\","
      "\"=HYPERLINK(\"\"http://x.example\"\",\"\"click\"\")\",\"=1+1\",\"\t=1\",\"\r=1\","
      "\"\",\"\",\"555 = 1\",\"\",1990,\"=Wren\",";
  EXPECT_EQ(safe.substr(0, safeHead.size()), safeHead);
  EXPECT_EQ(raw.substr(0, rawHead.size()), rawHead);
  // Numbers stay numbers, negative ones too.
  EXPECT_NE(safe.find(",8500,\"'-Mats\",-99.5,,"), std::string::npos) << safe;
  EXPECT_NE(raw.find(",8500,\"-Mats\",-99.5,,"), std::string::npos) << raw;
  EXPECT_NE(safe.find(",\"'@home\",\"\",\"\",\"\",\"\",\"\",0,.05,\"y\",-250,"), std::string::npos)
      << safe;
  EXPECT_NE(raw.find(",\"@home\",\"\",\"\",\"\",\"\",\"\",0,.05,\"y\",-250,"), std::string::npos)
      << raw;
}

// What a spreadsheet shows in the cells of the CSV: the CSV converted by Gnumeric's ssconvert to
// a CSV of the cells' shown values, read back by Python's csv module; the fields `names` of the
// first row, one a line.
std::string spreadsheetCells(const test_support::ScratchDirectory& dir, const std::string& csv,
                             const std::vector<std::string>& names) {
  writeContent(dir / "deals.csv", csv);
  std::string script =
      "import csv, sys\n"
      "with open(sys.argv[1], newline='') as f:\n"
      "    rows = list(csv.reader(f))\n"
      "d = dict(zip(rows[0], rows[1]))\n";
  for (const std::string& name : names) script += "print(repr(d['" + name + "']))\n";
  writeContent(dir / "read.py", script);
  fs::create_directory(dir.path() / "config");
  // ssconvert and Python in an environment of their own.
  const std::string command = "cd '" + dir.string() + "' && env -i PATH=/usr/bin:/bin HOME='" +
                              dir.string() + "' XDG_CONFIG_HOME='" + (dir / "config") +
                              "' LC_ALL=C.UTF-8 TERM=dumb sh -c "
                              "'ssconvert deals.csv shown.csv && python3 read.py shown.csv' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "cannot start a shell";
  std::string printed;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) printed += buffer;
  const int status = ::pclose(pipe);
  if (status != 0) printed += "ended with status " + std::to_string(status) + "\n";
  return printed;
}

TEST(DealCsv, ASpreadsheetShowsTheTypedTextsNotWhatTheyWouldCompute) {
  test_support::ScratchDirectory dir;
  const std::string csv = dealCsvHeader() + dealCsvRow(formulaDeal());
  EXPECT_EQ(
      spreadsheetCells(dir, csv,
                       {"fileName", "stockNumber", "customerSource", "controlNumber",
                        "salesmanName", "purchaserName", "homePhone", "make", "option1Description",
                        "option1Cost", "miscEquipment1", "downPayment"}),
      "'-DEAL'\n"
      "'@SUM(1+1)'\n"
      "'+1'\n"
      "'-2'\n"
      "'=HYPERLINK(\"http://x.example\",\"click\")'\n"
      "'=1+1'\n"
      "'555 = 1'\n"
      "'=Wren'\n"
      "'-Mats'\n"
      "'-99.5'\n"
      "'@home'\n"
      "'-250'\n");
}

}  // namespace
}  // namespace sorvane

namespace sorvane {
namespace {

// The cells of one CSV line by RFC 4180 (texts in double quotes, a double quote in them doubled);
// nothing when the line is not one.
std::optional<std::vector<std::string>> csvCells(std::string_view line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return cells;
}

// A folder that another desk or user filled: a deal with escape sequences in its texts, under a
// name that holds one too. The CSV holds no byte below 32 but the line ends, every line has the
// header's cells, and the escapes are "?" as on the screen; the raw CSV keeps them.
TEST(DealCsv, AHostileFolderGivesNoControlCharacterButTheLineEnds) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL\x1b[2J", hostileDealFile(5));
  const console::CommandOutput csv =
      answerListCommand(std::vector<std::string>{"--csv", dir.string()});
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < csv.out.size();) {
    const std::size_t end = csv.out.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << csv.out;
    lines.push_back(csv.out.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 2U) << csv.out;
  for (const std::string& line : lines) {
    EXPECT_EQ(std::count_if(line.begin(), line.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 32; }),
              0)
        << line;
  }
  const auto header = csvCells(lines[0]);
  const auto row = csvCells(lines[1]);
  ASSERT_TRUE(header && row) << csv.out;
  ASSERT_EQ(row->size(), header->size());
  std::map<std::string, std::string> cells;
  for (std::size_t i = 0; i < header->size(); ++i) cells[(*header)[i]] = (*row)[i];
  EXPECT_EQ(cells["fileName"], "DEAL?[2J");
  EXPECT_EQ(cells["salesmanName"], "?]52;c;cHduZWQ=?Ted Brill");
  EXPECT_EQ(cells["make"], "?[2JFalcon");

  const console::CommandOutput raw =
      answerListCommand(std::vector<std::string>{"--csv=raw", dir.string()});
  EXPECT_NE(raw.out.find("\"DEAL\x1b[2J\""), std::string::npos) << raw.out;
  EXPECT_NE(raw.out.find("\"" + std::string(kHostileSalesman) + "\""), std::string::npos)
      << raw.out;
  // The listing's columns show the same name as the screen would.
  const console::CommandOutput listed = answerListCommand(std::vector<std::string>{dir.string()});
  EXPECT_EQ(listed.out.find('\x1b'), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("DEAL?[2J"), std::string::npos) << listed.out;
}

}  // namespace
}  // namespace sorvane
