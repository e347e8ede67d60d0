/*
 * Turns a customer and a deal into the text lines of a data file and rebuilds both records from
 * such lines. Tables of member pointers fix the order of the single fields, and writing and
 * reading walk the same tables, so a field moved there moves on both sides at once. Between the
 * three groups of fixed lines stand two runs of varying length, options and equipment, with code
 * of their own on each side. The writer collects whole lines; the reader draws items one by one
 * through an ItemReader, stops at the first failure and reports the error kept there.
 */
#include "sorvane/customer_file_format.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <limits>
#include <utility>
#include <variant>

#include "console/entry.h"
#include "console/numbers.h"

namespace sorvane {

namespace {

using console::ErrorNumber;

// --- the layout: which field each item of a line holds ---

using CustomerText = std::string CustomerRecord::*;
using DealText = std::string deal::DealRecord::*;
using DealNumber = float deal::DealRecord::*;
// Stands for one slot of deal.powerEquipment. A pointer to member can name the array but not an
// element in it, so the index is carried and applied once a record is at hand.
struct PowerEquipmentAnswer {
  std::size_t index;
};
using Item = std::variant<CustomerText, DealText, DealNumber, PowerEquipmentAnswer>;
using Line = std::span<const Item>;

using C = CustomerRecord;
using D = deal::DealRecord;

// The order in these tables is the file format. Reading matches items by position alone, so
// swapping, adding or dropping an entry makes files already saved read into the wrong fields or
// fail.
const Item kSaleLine[] = {&C::todaysDate,    &C::stockNumber, &C::customerSource,
                          &C::controlNumber, &C::orderDate,   &C::deliveryDate};
const Item kCustomerLine[] = {&C::salesmanName, &C::purchaserName, &C::streetAddress,
                              &C::cityOrTown,   &C::state,         &C::zipCode};
const Item kPhoneAndVehicleLine[] = {&C::homePhone, &C::businessPhone, &D::modelYear,    &D::make,
                                     &D::model,     &D::bodyStyle,     &D::exteriorColor};
const Item kVehicleLine[] = {&D::interiorColorTrim, &D::top, &D::newUsedAnswer, &D::newOrUsed,
                             &D::basePrice};
const Item kCostsLine[] = {&D::prepAndDestination, &D::registrationFees, &D::documentsFees,
                           &D::includeFeesAnswer,  &D::tradeInAnswer,    &D::tradeModelYear,
                           &D::tradeMake,          &D::tradeModel};
const Item kTradeLine[] = {&D::tradeBodyStyle,         &D::tradeEngine,
                           &D::tradeTransmission,      &D::tradeTop,
                           &D::tradeInteriorColorTrim, &D::tradeRadio};
const Item kTradeValueLine[] = {
    &D::tradeExteriorColor, &D::tradeMileage,         &D::tradeVin, &D::tradePurchasedFromWhen,
    &D::tradeBalanceOwed,   &D::tradeAddedValueItems, &D::tradeAcv};
// One answer per item of the power-equipment table, in its order.
const auto kPowerEquipmentLine = [] {
  std::array<Item, deal::kPowerEquipmentItems> line;
  // Each element starts out as a null CustomerText, so the loop has to reach them all before the
  // table is used.
  for (std::size_t index = 0; index < line.size(); ++index)
    line[index] = PowerEquipmentAnswer{index};
  return line;
}();
const Item kTermsLine[] = {
    &D::appraiser,   &D::tradeInAllowance, &D::salesTaxRate,   &D::includeSalesTaxAnswer,
    &D::downPayment, &D::interestRate,     &D::shortestPeriod, &D::longestPeriod};
const Item kTotalsLine[] = {&D::optionsTotal, &D::subtotal, &D::salesTax, &D::balanceDue,
                            &D::loanAmount};

// Before the option run, between the two runs, and after the equipment run.
const Line kHeadLines[] = {kSaleLine, kCustomerLine, kPhoneAndVehicleLine, kVehicleLine};
// A Line is only a view, so the tables have to outlive it; as constants of the namespace they do.
// This group is separate because the option run comes before it and the equipment run after it.
const Line kMiddleLines[] = {kCostsLine, kTradeLine, kTradeValueLine, kPowerEquipmentLine};
const Line kTailLines[] = {kTermsLine, kTotalsLine};

// Joins lambdas into one callable, from which std::visit picks by the type held. There is no
// catch-all, so a new kind of Item that no lambda takes stops the build instead of being skipped.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// --- writing ---

std::string writtenItem(const Item& item, const CustomerRecord& customer,
                        const deal::DealRecord& deal) {
  // The type of the member pointer settles both the record to look in and the written form: texts
  // get quotes, amounts do not.
  return std::visit(
      Overloaded{
          [&](CustomerText field) { return textItem(customer.*field); },
          [&](DealText field) { return textItem(deal.*field); },
          [&](DealNumber field) { return numberItem(deal.*field); },
          [&](PowerEquipmentAnswer answer) { return textItem(deal.powerEquipment[answer.index]); },
      },
      item);
}

std::string writtenLine(Line line, const CustomerRecord& customer, const deal::DealRecord& deal) {
  std::string text;
  for (const Item& item : line) {
    // The first item is known by its address and gets no comma before it. The five items of
    // kVehicleLine thus give four commas and none at the end, where reading would find a sixth,
    // empty item.
    if (&item != line.data()) text += ',';
    text += writtenItem(item, customer, deal);
  }
  return text;
}

void writeLines(std::span<const Line> lines, const CustomerRecord& customer,
                const deal::DealRecord& deal, std::vector<std::string>& out) {
  for (Line line : lines) out.push_back(writtenLine(line, customer, deal));
}

// --- reading ---

// What a save writes for an amount beyond the single range (totals of amounts near its limit
// add up to an infinite one, or to one that is not a number): read back as that amount, so that
// every file a save writes can be retrieved. A typed answer cannot give these.
std::optional<float> amountBeyondRange(std::string_view item) {
  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  for (float amount :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN()}) {
    // Compares texts made by numberItem itself, so this follows whatever form a save writes. It
    // also works for NaN, which as a float is not equal even to itself.
    if (item == numberItem(amount)) return amount;
  }
  return std::nullopt;
}

// The items of the file one after the other. A comma ends an item and the next starts after it
// on the same line; a line end ends an item and the next starts on the next line.
class ItemReader {
 public:
  // Keeps a reference, so the source has to outlive the reader.
  explicit ItemReader(const LineSource& nextLine) : nextLine_(nextLine) {}

  // An empty item is accepted as an empty text; false means that the file has ended.
  bool readText(std::string& text) {
    if (!startItem()) return false;
    // A quote opens a quoted text only in first place after the blanks. Further in it is an
    // ordinary character: 6" rim without outer quotes is read as it stands.
    if (position_ < line_.size() && line_[position_] == '"') {
      text = quotedTextFrom(position_ + 1);
    } else {
      const std::size_t end = delimiterFrom(position_);
      std::string_view unquoted = std::string_view(line_).substr(position_, end - position_);
      while (!unquoted.empty() && unquoted.back() == ' ') unquoted.remove_suffix(1);
      text = unquoted;
      endItemAt(end);
    }
    return true;
  }

  bool readNumber(float& value) {
    if (!startItem()) return false;
    const std::size_t end = delimiterFrom(position_);
    const std::string_view item = std::string_view(line_).substr(position_, end - position_);
    // Has to come before convertNumber, whose refusal would end the reading of the whole file.
    if (std::optional<float> amount = amountBeyondRange(item)) {
      value = *amount;
      endItemAt(end);
      return true;
    }
    const console::NumberAnswer number = console::convertNumber(item);
    if (!number.accepted) {
      // Overflow keeps its own number, and other refusals become a type mismatch. The item is left
      // unfinished, since the callers stop at the first false.
      error_ = number.refusal == ErrorNumber::Overflow ? ErrorNumber::Overflow
                                                       : ErrorNumber::TypeMismatch;
      return false;
    }
    value = number.value;
    endItemAt(end);
    return true;
  }

  ErrorNumber error() const { return error_; }

 private:
  // Moves to the first character of the next item past its leading blanks; false
  // (InputPastEndOfFile) when the file has ended.
  bool startItem() {
    // A line is fetched only when the one before is used up, so the source is not asked for
    // anything past the line with the last item needed.
    if (!inLine_) {
      std::optional<std::string> line = nextLine_();
      if (!line) {
        error_ = ErrorNumber::InputPastEndOfFile;
        return false;
      }
      line_ = std::move(*line);
      position_ = 0;
      inLine_ = true;
    }
    // May stop at the line's end. That leaves an empty item there; the search does not go on to
    // the next line.
    while (position_ < line_.size() && (line_[position_] == ' ' || line_[position_] == '\t'))
      ++position_;
    return true;
  }

  // The text from `from` to the closing quote, a doubled quote taken as one; the item then ends
  // at the next comma or the line end.
  std::string quotedTextFrom(std::size_t from) {
    std::string text;
    std::size_t i = from;
    // Example: from "5"" rim" x,7 the text is 5" rim. The doubled quote gives one, the quote after
    // rim ends the text, the x is passed over, and the next item is 7.
    for (; i < line_.size(); ++i) {
      if (line_[i] != '"') {
        text += line_[i];
      } else if (i + 1 < line_.size() && line_[i + 1] == '"') {
        text += '"';
        ++i;
      } else {
        break;
      }
    }
    // Here i is at the closing quote, or at the line's size if there was none. The min keeps the
    // search inside the line in that second case, so an unclosed text takes the rest of the line
    // and ends with it.
    endItemAt(delimiterFrom(std::min(i + 1, line_.size())));
    return text;
  }

  std::size_t delimiterFrom(std::size_t from) const {
    const std::size_t comma = line_.find(',', from);
    return comma == std::string::npos ? line_.size() : comma;
  }

  // After a comma the reader stays on the line even if nothing follows: for a, the position then
  // equals the size, and the next item is an empty one.
  void endItemAt(std::size_t delimiter) {
    if (delimiter < line_.size()) {
      position_ = delimiter + 1;
    } else {
      inLine_ = false;
    }
  }

  const LineSource& nextLine_;
  std::string line_;
  std::size_t position_ = 0;
  bool inLine_ = false;  // the next item starts at position_ of line_
  // Set just before a read returns false, and of use only then.
  ErrorNumber error_ = ErrorNumber::None;
};

bool readItem(const Item& item, ItemReader& items, CustomerRecord& customer,
              deal::DealRecord& deal) {
  // Has to treat each kind of item as writtenItem does, or a saved file would not read back.
  return std::visit(Overloaded{
                        [&](CustomerText field) { return items.readText(customer.*field); },
                        [&](DealText field) { return items.readText(deal.*field); },
                        [&](DealNumber field) { return items.readNumber(deal.*field); },
                        [&](PowerEquipmentAnswer answer) {
                          return items.readText(deal.powerEquipment[answer.index]);
                        },
                    },
                    item);
}

bool readLines(std::span<const Line> lines, ItemReader& items, CustomerRecord& customer,
               deal::DealRecord& deal) {
  // Where a table line ends makes no difference here: the items are one stream, so a file with its
  // lines broken at other commas reads the same.
  for (Line line : lines) {
    for (const Item& item : line) {
      if (!readItem(item, items, customer, deal)) return false;
    }
  }
  return true;
}

bool readOptionRun(ItemReader& items, deal::DealRecord& deal) {
  for (deal::OptionEntry& option : deal.options) {
    if (!items.readText(option.description) || !items.readNumber(option.cost)) return false;
    // The marker and its cost are stored in their slot before the run ends. A list that fills all
    // slots needs no marker; the loop runs out and the next item belongs to kCostsLine.
    if (deal::isEndWord(option.description)) break;
  }
  return true;
}

bool readEquipmentRun(ItemReader& items, deal::DealRecord& deal) {
  for (std::string& item : deal.miscEquipment) {
    if (!items.readText(item)) return false;
    // Ends like the option run, at the marker or with the last slot, but takes one text for each
    // slot.
    if (deal::isEndWord(item)) break;
  }
  return true;
}

}  // namespace

// Example: 5" rim becomes "5"" rim", which quotedTextFrom turns back into the same text.
std::string textItem(std::string_view text) {
  std::string item = "\"";
  for (char c : text) {
    item += c;
    if (c == '"') item += '"';
  }
  item += '"';
  return item;
}

// Removes a single leading blank, so the number follows its comma directly. amountBeyondRange
// compares file items with this exact form.
std::string numberItem(float value) {
  std::string text = console::plainText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

std::vector<std::string> customerFileLines(const CustomerRecord& customer,
                                           const deal::DealRecord& deal) {
  std::vector<std::string> lines;
  writeLines(kHeadLines, customer, deal, lines);
  // Each used slot gets a line of its own with the description before the cost, the order
  // readOptionRun takes them in.
  for (std::size_t slot = 0; slot < deal::usedOptionSlots(deal); ++slot) {
    const deal::OptionEntry& option = deal.options[slot];
    lines.push_back(textItem(option.description) + "," + numberItem(option.cost));
  }
  writeLines(kMiddleLines, customer, deal, lines);
  for (std::size_t slot = 0; slot < deal::usedEquipmentSlots(deal); ++slot) {
    lines.push_back(textItem(deal.miscEquipment[slot]));
  }
  writeLines(kTailLines, customer, deal, lines);
  return lines;
}

CustomerFileContent readCustomerFile(const LineSource& nextLine) {
  CustomerFileContent content;
  ItemReader items(nextLine);
  CustomerRecord& customer = content.customer;
  deal::DealRecord& deal = content.deal;
  // The order of the calls is the order of the file. The first false skips the rest, so error()
  // still tells the first cause and later fields keep their cleared values.
  const bool complete =
      readLines(kHeadLines, items, customer, deal) && readOptionRun(items, deal) &&
      readLines(kMiddleLines, items, customer, deal) && readEquipmentRun(items, deal) &&
      readLines(kTailLines, items, customer, deal);
  if (!complete) content.error = items.error();
  return content;
}

CustomerFileContent readCustomerFile(std::span<const std::string> lines) {
  std::size_t next = 0;
  // The lambda refers to the local counter, which is enough because reading has finished when the
  // inner call returns.
  return readCustomerFile([&]() -> std::optional<std::string> {
    if (next >= lines.size()) return std::nullopt;
    return lines[next++];
  });
}

}  // namespace sorvane
