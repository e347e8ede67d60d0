// The table of the customer file's fields: every field set through it is written and read back
// as it was, each field names a member of its own, and the CSV has one column per field in the
// file's order.
#include "sorvane/customer_fields.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sorvane/customer_file_format.h"
#include "sorvane/deal_csv.h"
#include "sorvane_desk.h"

namespace sorvane {
namespace {

// The text and the number the field at `index` of the table is given: each field its own, none
// an end word, so that every slot of both lists is used.
std::string distinctText(std::size_t index) { return "field " + std::to_string(index); }
float distinctNumber(std::size_t index) { return static_cast<float>(index) + 0.25F; }

// Both records with every field set through the table to its distinct value.
struct DistinctRecords {
  CustomerRecord customer;
  deal::DealRecord deal;

  DistinctRecords() {
    std::size_t index = 0;
    for (const CustomerField& field : customerFields()) {
      if (field.form == FieldForm::Text) {
        textOf(field, customer, deal) = distinctText(index);
      } else {
        numberOf(field, customer, deal) = distinctNumber(index);
      }
      ++index;
    }
  }
};

// Every field of `customer` and `deal` holds the distinct value of its place in the table.
void expectDistinctValues(const CustomerRecord& customer, const deal::DealRecord& deal) {
  std::size_t index = 0;
  for (const CustomerField& field : customerFields()) {
    SCOPED_TRACE(field.name);
    if (field.form == FieldForm::Text) {
      EXPECT_EQ(textOf(field, customer, deal), distinctText(index));
    } else {
      EXPECT_EQ(numberOf(field, customer, deal), distinctNumber(index));
    }
    ++index;
  }
}

TEST(CustomerFields, EachFieldNamesAMemberOfItsOwn) {
  // A member named by two fields holds the value of the later one only.
  const DistinctRecords records;
  expectDistinctValues(records.customer, records.deal);
}

TEST(CustomerFields, EveryFieldSetThroughTheTableIsWrittenAndReadBack) {
  const DistinctRecords records;
  const CustomerFileContent read =
      readCustomerFile(customerFileLines(records.customer, records.deal));
  EXPECT_EQ(read.error, console::ErrorNumber::None);
  expectDistinctValues(read.customer, read.deal);
  testing::expectSameRecords(read.customer, read.deal, records.customer, records.deal);
}

TEST(CustomerFields, AFieldIsReachedOnlyInItsOwnForm) {
  CustomerRecord customer;
  deal::DealRecord deal;
  for (const CustomerField& field : customerFields()) {
    SCOPED_TRACE(field.name);
    if (field.form == FieldForm::Text) {
      EXPECT_THROW(numberOf(field, customer, deal), std::logic_error);
    } else {
      EXPECT_THROW(textOf(field, customer, deal), std::logic_error);
    }
  }
}

// The cells of a CSV line whose texts hold no comma and no double quote, without the line end.
std::vector<std::string> cellsOf(std::string line) {
  EXPECT_TRUE(line.ends_with("\r\n")) << line;
  line.resize(line.size() - 2);
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    cells.push_back(line.substr(start, comma - start));
  cells.push_back(line.substr(start));
  return cells;
}

TEST(CustomerFields, TheCsvHeaderHasAColumnPerFieldInTheFilesOrder) {
  std::vector<std::string> expected = {"\"fileName\""};
  for (const CustomerField& field : customerFields()) expected.push_back(textItem(field.name));
  EXPECT_EQ(cellsOf(dealCsvHeader()), expected);
}

TEST(CustomerFields, TheCsvRowHasEveryFieldAsTheFileWritesItInTheFilesOrder) {
  const DistinctRecords records;
  std::vector<std::string> expected = {"\"DEAL01\""};
  std::size_t index = 0;
  for (const CustomerField& field : customerFields()) {
    expected.push_back(field.form == FieldForm::Text ? textItem(distinctText(index))
                                                     : numberItem(distinctNumber(index)));
    ++index;
  }
  EXPECT_EQ(cellsOf(dealCsvRow({"DEAL01", records.customer, records.deal})), expected);
}

}  // namespace
}  // namespace sorvane
