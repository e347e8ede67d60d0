/*
 * Describes where each item of a customer data file lives in the customer and deal records, and
 * turns such a description into a reference to the member. tableOfFields builds the table line by
 * line, customerFields builds it once and hands out a view, and textOf and numberOf resolve an
 * entry against the records passed in. Saving and reading both walk this table in order and use
 * ListSlots to skip the list slots past an end marker. The order and line ends set here are
 * therefore the file format itself.
 */
#include "sorvane/customer_fields.h"

#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace sorvane {

namespace {

using C = CustomerRecord;
using D = deal::DealRecord;

// A field as the table spells it: the CSV column's name and the member.
struct NamedMember {
  std::string name;
  FieldMember member;
};

// Derives the form from the kind of member, so the table cannot state a form that contradicts it.
// A new numeric alternative of FieldMember must be added here, or it would be treated as text.
FieldForm formOf(const FieldMember& member) {
  return std::holds_alternative<float D::*>(member) || std::holds_alternative<OptionCost>(member)
             ? FieldForm::Number
             : FieldForm::Text;
}

// Builds the table one line of the file at a time.
class FieldTable {
 public:
  // The fields of one line of the file, in order; those of a list's slot carry it.
  void line(const std::vector<NamedMember>& fields, FieldList list = FieldList::None,
            std::size_t slot = 0) {
    for (const NamedMember& field : fields)
      fields_.push_back({field.name, formOf(field.member), field.member, list, slot});
    // Marks where the writer ends a line instead of adding a comma. The call needs at least one
    // field, since back() on an empty table is undefined.
    fields_.back().endsLine = true;
  }

  // Callable only on an expiring table, because it moves the fields out instead of copying them.
  std::vector<CustomerField> done() && { return std::move(fields_); }

 private:
  std::vector<CustomerField> fields_;
};

// The file holds values without names, so position alone ties an item to its member. Moving,
// adding or dropping an entry makes files saved earlier read into the wrong members.
std::vector<CustomerField> tableOfFields() {
  FieldTable table;
  table.line({{"todaysDate", &C::todaysDate},
              {"stockNumber", &C::stockNumber},
              {"customerSource", &C::customerSource},
              {"controlNumber", &C::controlNumber},
              {"orderDate", &C::orderDate},
              {"deliveryDate", &C::deliveryDate}});
  table.line({{"salesmanName", &C::salesmanName},
              {"purchaserName", &C::purchaserName},
              {"streetAddress", &C::streetAddress},
              {"cityOrTown", &C::cityOrTown},
              {"state", &C::state},
              {"zipCode", &C::zipCode}});
  // The last customer texts and the first deal fields share this line; a line of the file need not
  // keep to one record.
  table.line({{"homePhone", &C::homePhone},
              {"businessPhone", &C::businessPhone},
              {"modelYear", &D::modelYear},
              {"make", &D::make},
              {"model", &D::model},
              {"bodyStyle", &D::bodyStyle},
              {"exteriorColor", &D::exteriorColor}});
  table.line({{"interiorColorTrim", &D::interiorColorTrim},
              {"top", &D::top},
              {"newUsedAnswer", &D::newUsedAnswer},
              {"newOrUsed", &D::newOrUsed},
              {"basePrice", &D::basePrice}});
  // One line per slot, with names counted from 1: slot 0 gives option1Description and option1Cost.
  // The description must come first, because the reader looks for the end word there; the cost
  // beside it carries the same slot and is still read.
  for (std::size_t slot = 0; slot < deal::kOptionSlots; ++slot) {
    const std::string option = "option" + std::to_string(slot + 1);
    table.line(
        {{option + "Description", OptionDescription{slot}}, {option + "Cost", OptionCost{slot}}},
        FieldList::Options, slot);
  }
  table.line({{"prepAndDestination", &D::prepAndDestination},
              {"registrationFees", &D::registrationFees},
              {"documentsFees", &D::documentsFees},
              {"includeFeesAnswer", &D::includeFeesAnswer},
              {"tradeInAnswer", &D::tradeInAnswer},
              {"tradeModelYear", &D::tradeModelYear},
              {"tradeMake", &D::tradeMake},
              {"tradeModel", &D::tradeModel}});
  table.line({{"tradeBodyStyle", &D::tradeBodyStyle},
              {"tradeEngine", &D::tradeEngine},
              {"tradeTransmission", &D::tradeTransmission},
              {"tradeTop", &D::tradeTop},
              {"tradeInteriorColorTrim", &D::tradeInteriorColorTrim},
              {"tradeRadio", &D::tradeRadio}});
  table.line({{"tradeExteriorColor", &D::tradeExteriorColor},
              {"tradeMileage", &D::tradeMileage},
              {"tradeVin", &D::tradeVin},
              {"tradePurchasedFromWhen", &D::tradePurchasedFromWhen},
              {"tradeBalanceOwed", &D::tradeBalanceOwed},
              {"tradeAddedValueItems", &D::tradeAddedValueItems},
              {"tradeAcv", &D::tradeAcv}});
  // One answer per item of the power-equipment table, in its order, on one line.
  std::vector<NamedMember> powerEquipment;
  // The label becomes part of the column name, so rewording a prompt label also renames its
  // column. These answers belong to no list, so all of them are written and read.
  for (std::size_t index = 0; index < deal::kPowerEquipmentItems; ++index) {
    powerEquipment.push_back(
        {"powerEquipment" + std::string(deal::kPowerEquipment[index].promptLabel),
         PowerEquipmentAnswer{index}});
  }
  table.line(powerEquipment);
  // Each item has a line to itself, so the slots after the end marker drop out as whole lines.
  for (std::size_t slot = 0; slot < deal::kEquipmentSlots; ++slot) {
    table.line({{"miscEquipment" + std::to_string(slot + 1), MiscEquipmentItem{slot}}},
               FieldList::Equipment, slot);
  }
  // The rates and periods in the units the file holds them in.
  table.line({{"appraiser", &D::appraiser},
              {"tradeInAllowance", &D::tradeInAllowance},
              {"salesTaxRateFraction", &D::salesTaxRate},
              {"includeSalesTaxAnswer", &D::includeSalesTaxAnswer},
              {"downPayment", &D::downPayment},
              {"interestRatePercent", &D::interestRate},
              {"shortestPeriodYears", &D::shortestPeriod},
              {"longestPeriodYears", &D::longestPeriod}});
  // Totals are stored like other fields, and reading takes them from the file without working them
  // out again.
  table.line({{"optionsTotal", &D::optionsTotal},
              {"subtotal", &D::subtotal},
              {"salesTax", &D::salesTax},
              {"balanceDue", &D::balanceDue},
              {"loanAmount", &D::loanAmount}});
  return std::move(table).done();
}

// Joins several lambdas into one callable so that std::visit picks by the alternative held. An
// alternative that no lambda accepts fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Being noreturn, it lets the callers below end without a value although they return references.
[[noreturn]] void wrongForm(const CustomerField& field) {
  throw std::logic_error("the field " + field.name + " is not of the form asked for");
}

// The text member of `field` in the records, const or not as they are.
template <class Customer, class Deal>
auto& textIn(const CustomerField& field, Customer& customer, Deal& deal) {
  using Text = std::conditional_t<std::is_const_v<Customer>, const std::string, std::string>;
  // The two string member pointers differ only in their class, and that decides which record is
  // read. Each lambda states Text& because std::visit needs the same return type from all of them,
  // even from the two that throw.
  return std::visit(
      Overloaded{
          [&](std::string C::*member) -> Text& { return customer.*member; },
          [&](std::string D::*member) -> Text& { return deal.*member; },
          [&](OptionDescription option) -> Text& { return deal.options[option.slot].description; },
          [&](PowerEquipmentAnswer answer) -> Text& { return deal.powerEquipment[answer.index]; },
          [&](MiscEquipmentItem item) -> Text& { return deal.miscEquipment[item.slot]; },
          [&](float D::*) -> Text& { wrongForm(field); },
          [&](OptionCost) -> Text& { wrongForm(field); },
      },
      field.member);
}

// The customer is unnamed because numbers are found only in the deal; it is accepted so that both
// lookups are called alike.
template <class Customer, class Deal>
auto& numberIn(const CustomerField& field, Customer&, Deal& deal) {
  using Number = std::conditional_t<std::is_const_v<Deal>, const float, float>;
  // get_if yields a pointer to the stored member pointer: the inner star reads it, and the .*
  // applies it to the deal.
  if (const auto* member = std::get_if<float D::*>(&field.member)) return deal.**member;
  if (const auto* option = std::get_if<OptionCost>(&field.member))
    return static_cast<Number&>(deal.options[option->slot].cost);
  wrongForm(field);
}

}  // namespace

// The table is built on the first call and never changed afterwards, so the span stays valid for
// later callers.
std::span<const CustomerField> customerFields() {
  static const std::vector<CustomerField> kFields = tableOfFields();
  return kFields;
}

// The reference points into the caller's record, so assigning through it fills the field; it must
// not outlive that record.
std::string& textOf(const CustomerField& field, CustomerRecord& customer, deal::DealRecord& deal) {
  return textIn(field, customer, deal);
}
const std::string& textOf(const CustomerField& field, const CustomerRecord& customer,
                          const deal::DealRecord& deal) {
  return textIn(field, customer, deal);
}
float& numberOf(const CustomerField& field, CustomerRecord& customer, deal::DealRecord& deal) {
  return numberIn(field, customer, deal);
}
const float& numberOf(const CustomerField& field, const CustomerRecord& customer,
                      const deal::DealRecord& deal) {
  return numberIn(field, customer, deal);
}

// A count of 3 lets slots 0 to 2 through. An option's description and cost share a slot, so they
// are kept or skipped together.
bool ListSlots::counts(const CustomerField& field) const {
  switch (field.list) {
    case FieldList::Options:
      return field.slot < options;
    case FieldList::Equipment:
      return field.slot < equipment;
    default:
      return true;
  }
}

// Returns a reference so that the reader can shorten a list during its walk: an end word in slot 2
// sets the count to 3, and slot 3 onwards is skipped. Check marksListEnd first, as a field of no
// list throws.
std::size_t& ListSlots::of(FieldList list) {
  if (list == FieldList::Equipment) return equipment;
  if (list == FieldList::Options) return options;
  throw std::logic_error("a field of no list has no slots");
}

// The Text test leaves out an option's cost. A second text added to an option slot would also
// count as an end marker.
bool marksListEnd(const CustomerField& field) {
  return field.list != FieldList::None && field.form == FieldForm::Text;
}

}  // namespace sorvane
