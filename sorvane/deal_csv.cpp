#include "sorvane/deal_csv.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "console/utf8.h"
#include "sorvane/customer_fields.h"
#include "sorvane/customer_file_format.h"

namespace sorvane {

namespace {

// Whether a spreadsheet would take a cell that begins with `text` for a formula.
bool readAsFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// A text typed into a deal, as its CSV cell: its control characters shown as "?", as on the
// screen (a file another desk or user wrote may hold escape sequences, which a terminal showing
// the CSV would obey), and a leading "'" that keeps a spreadsheet from computing it.
std::string csvTypedText(std::string_view text, CsvTexts texts) {
  if (texts == CsvTexts::AsSaved) return textItem(text);
  const std::string shown = console::withControlsShown(text);
  return textItem(readAsFormula(shown) ? "'" + shown : shown);
}

// The slots of each list the CSV shows: those before its end marker.
ListSlots shownSlots(const deal::DealRecord& deal) {
  ListSlots shown{0, 0};
  deal::forEachOption(deal, [&](const deal::OptionEntry&) { ++shown.options; });
  deal::forEachEquipmentItem(deal, [&](const std::string&) { ++shown.equipment; });
  return shown;
}

std::string csvCell(const CustomerField& field, const SavedDeal& saved, CsvTexts texts) {
  return field.form == FieldForm::Text
             ? csvTypedText(textOf(field, saved.customer, saved.deal), texts)
             : numberItem(numberOf(field, saved.customer, saved.deal));
}

// Builds a CSV line cell by cell.
class CsvLine {
 public:
  void add(std::string_view cell) {
    if (!first_) line_ += ',';
    first_ = false;
    line_ += cell;
  }
  std::string ended() && { return std::move(line_) + "\r\n"; }

 private:
  std::string line_;
  bool first_ = true;
};

}  // namespace

std::string dealCsvHeader() {
  CsvLine line;
  line.add(textItem("fileName"));
  for (const CustomerField& field : customerFields()) line.add(textItem(field.name));
  return std::move(line).ended();
}

std::string dealCsvRow(const SavedDeal& saved, CsvTexts texts) {
  const ListSlots shown = shownSlots(saved.deal);
  CsvLine line;
  line.add(csvTypedText(saved.fileName, texts));
  for (const CustomerField& field : customerFields())
    line.add(shown.counts(field) ? csvCell(field, saved, texts) : std::string());
  return std::move(line).ended();
}

}  // namespace sorvane
