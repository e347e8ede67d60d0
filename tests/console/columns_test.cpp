// The row writer: the same row declared once, written to a printer (the fake binding's LPT1) and
// to the screen, by channel 1's column rule.
#include "console/columns.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace console {
namespace {

// Writes a table of rows through a channel twice, once to the printer and once to the screen, and
// compares both results with what the table expects. Each case holds a function that does the
// writing, so both tests run the same calls, and each run gets a fresh ScriptedRun, so that write
// counts and cursor positions start anew. A last test looks at the colours of the blanks put in to
// reach a column.
struct RowCase {
  const char* name;
  std::function<void(Channel&)> write;
  std::string printed;  // the printer's bytes
  std::size_t
      printerWrites;  // output steps: each item's blanks and text, the line end with the last
  std::vector<std::string>
      rows;       // the screen from row 3 (written from column 1), without trailing blanks
  int cursorRow;  // where the screen's cursor is left (column 1)
};

// The write counts follow from the pieces: blanks and text go out separately, an empty piece is
// not sent, and the closing line end travels with the last text.
const std::vector<RowCase> kCases = {
    {"items at their columns, the line end with the last one",
     [](Channel& c) {
       // YR ends at column 2, so 7 blanks lead to column 10; COST ends at 13, so 10 blanks lead to
       // 24. With the three texts that makes five writes.
       writeRow(c, {then("YR"), at(10, "COST"), at(24, "BOOK VALUE")});
     },
     "YR       COST          BOOK VALUE\r\n",
     5,
     {"YR       COST          BOOK VALUE"},
     4},
    {"a column already passed ends the line first",
     [](Channel& c) {
       // The next free column is 9, past 5, so a line end and 4 blanks come first. They share one
       // write, which gives three in all.
       writeRow(c, {then("ABCDEFGH"), at(5, "X")});
     },
     "ABCDEFGH\r\n    X\r\n",
     3,
     {"ABCDEFGH", "    X"},
     5},
    {"a column below 1 counts as 1",
     [](Channel& c) {
       writeRow(c, {then("AB"), at(0, "C"), at(-7, "D")});
     },
     "AB\r\nC\r\nD\r\n",
     5,
     {"AB", "C", "D"},
     6},
    {"at the first column of a line a column below 1 adds nothing",
     [](Channel& c) {
       writeRow(c, {at(0, "A"), then("B")});
     },
     "AB\r\n",
     2,
     {"AB"},
     4},
    {"at exactly the next free column nothing is added",
     [](Channel& c) {
       writeRow(c, {then("ABCD"), at(5, "E"), at(6, "F")});
     },
     "ABCDEF\r\n",
     3,
     {"ABCDEF"},
     4},
    {"an item without a column follows directly, an empty text writes nothing",
     [](Channel& c) {
       // After "  XY" the next column is 5, so the empty item at 8 still adds 3 blanks. They reach
       // the printer but are trimmed from the screen row, and the line end then goes out by
       // itself.
       writeRow(c, {at(3, "X"), then(""), then("Y"), at(8, "")});
     },
     "  XY   \r\n",
     5,
     {"  XY"},
     4},
    {"writeItems leaves the line open for the items after it",
     [](Channel& c) {
       writeItems(c, {at(3, "X")});
       // X ends at column 3 of the line left open, so 2 blanks lead to column 6.
       writeRow(c, {at(6, "Y")});
     },
     "  X  Y\r\n",
     4,
     {"  X  Y"},
     4},
    {"an empty row is a line end", [](Channel& c) { writeRow(c, {}); }, "\r\n", 1, {""}, 4},
    {"items held in a table are the row they list",
     [](Channel& c) {
       const std::vector<RowItem> items = {then("YR"), at(10, "COST"), at(4, "X")};
       writeRow(c, std::span<const RowItem>(items));
     },
     "YR       COST\r\n   X\r\n",
     5,
     {"YR       COST", "   X"},
     5},
    {"items held in a table leave the line open, an empty table ends it",
     [](Channel& c) {
       const std::vector<RowItem> items = {at(3, "X"), then("Y")};
       writeItems(c, std::span<const RowItem>(items));
       // The empty span adds no item, just the line end that writeItems left out.
       writeRow(c, std::span<const RowItem>());
     },
     "  XY\r\n",
     4,
     {"  XY"},
     4},
    {"columns count characters, not bytes",
     [](Channel& c) {
       // The two characters take 5 bytes. Counted as characters the next column is 3 and one blank
       // is due; counted as bytes, column 4 would already be passed and a line end would come
       // instead.
       writeRow(c, {then("\xC3\xA9\xE2\x82\xAC"), at(4, "Z")});
     },
     "\xC3\xA9\xE2\x82\xAC Z\r\n",
     3,
     {"\xC3\xA9\xE2\x82\xAC Z"},
     4},
    {"after a line filled to column 80 column 1 is on the next line",
     [](Channel& c) {
       // A full line leaves the next column past 80, so column 1 needs a line end. On the screen
       // this must not add an empty row: Y stands in row 4 and the cursor ends in row 5.
       writeRow(c, {then(std::string(80, 'x')), at(1, "Y")});
     },
     std::string(80, 'x') + "\r\nY\r\n",
     3,
     {std::string(80, 'x'), "Y"},
     5},
};

TEST(RowWriter, OnThePrinterTheColumnRuleCountsThePrinterLine) {
  for (const RowCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedRun run;
    run.channel.open(Device::printer(1));
    c.write(run.channel);
    run.channel.close();
    EXPECT_EQ(run.binding.printed(1), c.printed);
    EXPECT_EQ(run.binding.attempts().size(), 1U + c.printerWrites);  // the open, then the writes
    EXPECT_EQ(trimmedRow(run.console, 3), "");                       // nothing on the screen
  }
}

TEST(RowWriter, OnTheScreenTheSameRowStandsInTheSameColumns) {
  for (const RowCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedRun run;
    run.console.setColours(colour::kLightGrey, colour::kBlue);
    run.channel.open(Device::screen());
    // The expected rows and cursorRow count from here, so the cursor must be placed before the
    // case writes.
    run.console.placeCursor(3, 1);
    c.write(run.channel);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const int row = 3 + static_cast<int>(i);
      EXPECT_EQ(trimmedRow(run.console, row), c.rows[i]) << "row " << row;
    }
    // The row below the last expected one must be empty, which catches a line end too many
    // followed by text.
    EXPECT_EQ(trimmedRow(run.console, 3 + static_cast<int>(c.rows.size())), "");
    EXPECT_EQ(run.console.row(), c.cursorRow);
    EXPECT_EQ(run.console.column(), 1);
    EXPECT_TRUE(run.binding.attempts().empty());
  }
}

TEST(RowWriter, TheBlanksOfAColumnAreInTheCurrentColours) {
  ScriptedRun run;
  run.console.setColours(colour::kYellow, colour::kBlack);
  run.channel.open(Device::screen());
  run.console.placeCursor(3, 1);
  writeRow(run.channel, {then("A"), at(5, "B")});
  for (int column = 1; column <= 5; ++column) {
    EXPECT_EQ(run.console.cell(3, column).foreground, colour::kYellow) << column;
  }
  // Column 6 was never written, so it keeps its former colour: the line end doesn't paint the rest
  // of the row.
  EXPECT_EQ(run.console.cell(3, 6).foreground, colour::kLightGrey);
}

}  // namespace
}  // namespace console
