// The listing's CSV for a spreadsheet: a text that a spreadsheet would compute, in whatever text
// field of the deal it was typed, is written with "'" before it, and as saved in the raw CSV.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "sorvane/customer_fields.h"
#include "sorvane/deal_csv.h"
#include "sorvane/saved_deal.h"

namespace sorvane {
namespace {

// A deal whose every text field holds a text of its own ("T0", "T1", ...; no list ends early).
SavedDeal dealOfDistinctTexts() {
  SavedDeal saved{"DEAL07", {}, {}};
  int n = 0;
  for (const CustomerField& field : customerFields()) {
    if (field.form == FieldForm::Text)
      textOf(field, saved.customer, saved.deal) = "T" + std::to_string(n++);
  }
  return saved;
}

// `row` with its one cell `from` (in quotes) written as `to`; the row unchanged when it holds no
// such cell, which the caller's comparison then shows.
std::string withCell(std::string row, const std::string& from, const std::string& to) {
  const std::string quoted = "\"" + from + "\"";
  const std::size_t at = row.find(quoted);
  if (at != std::string::npos) row.replace(at, quoted.size(), "\"" + to + "\"");
  return row;
}

TEST(CsvFormulaCells, EveryTextFieldBeginningLikeAFormulaIsShownAsTextAndKeptAsSavedRaw) {
  const SavedDeal plain = dealOfDistinctTexts();
  const std::string plainSafe = dealCsvRow(plain);
  const std::string plainRaw = dealCsvRow(plain, CsvTexts::AsSaved);
  for (const std::string lead : {"@", "=", "+", "-"}) {
    int n = 0;
    for (const CustomerField& field : customerFields()) {
      if (field.form != FieldForm::Text) continue;
      const std::string text = "T" + std::to_string(n++);
      SCOPED_TRACE(lead + " before " + field.name);
      SavedDeal saved = plain;
      textOf(field, saved.customer, saved.deal) = lead + text;
      EXPECT_EQ(dealCsvRow(saved), withCell(plainSafe, text, "'" + lead + text));
      EXPECT_EQ(dealCsvRow(saved, CsvTexts::AsSaved), withCell(plainRaw, text, lead + text));
    }
    SCOPED_TRACE(lead + " before the file name");
    SavedDeal named = plain;
    named.fileName = lead + named.fileName;
    EXPECT_EQ(dealCsvRow(named), withCell(plainSafe, "DEAL07", "'" + named.fileName));
    EXPECT_EQ(dealCsvRow(named, CsvTexts::AsSaved), withCell(plainRaw, "DEAL07", named.fileName));
  }
}

// Only a text that begins with one of them is computed: the same characters further in, after a
// blank or after a control character (shown as "?") leave the text as it is.
TEST(CsvFormulaCells, OnlyTheFirstCharacterMakesATextAFormula) {
  const struct {
    const char* typed;
    const char* cell;
  } cases[] = {
      {"@", "'@"},
      {"@@", "'@@"},
      {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
      {"a@b.example", "a@b.example"},
      {" @x", " @x"},
      {"\x1b@x", "?@x"},
      {"1-2", "1-2"},
      {"=", "'="},
  };
  const SavedDeal plain = dealOfDistinctTexts();
  const std::string plainSafe = dealCsvRow(plain);
  const CustomerField& first = [] {
    for (const CustomerField& field : customerFields())
      if (field.form == FieldForm::Text) return field;
    throw std::logic_error("no text field");
  }();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SavedDeal saved = plain;
    textOf(first, saved.customer, saved.deal) = c.typed;
    EXPECT_EQ(dealCsvRow(saved), withCell(plainSafe, "T0", c.cell));
  }
}

}  // namespace
}  // namespace sorvane
