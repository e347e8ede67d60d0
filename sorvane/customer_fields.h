// The fields of a customer data file, one descriptor each, in the file's order: the table the
// file is written and read from, and the listing's CSV header and rows are built from.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <variant>

#include "deal/deal_record.h"
#include "sorvane/customer.h"

namespace sorvane {

// How a field is written and read: a text in double quotes, or a number in the plain form.
enum class FieldForm { Text, Number };

// The lists whose slots count only up to their end marker: the file holds a list up to and
// including the marker, the CSV up to the slot before it.
enum class FieldList { None, Options, Equipment };

// Which member of the records a field is: a member of its own, or an item of a list by its slot
// (from 0).
struct OptionDescription {
  std::size_t slot;
};
struct OptionCost {
  std::size_t slot;
};
struct PowerEquipmentAnswer {
  std::size_t index;
};
struct MiscEquipmentItem {
  std::size_t slot;
};
using FieldMember = std::variant<std::string CustomerRecord::*, std::string deal::DealRecord::*,
                                 float deal::DealRecord::*, OptionDescription, OptionCost,
                                 PowerEquipmentAnswer, MiscEquipmentItem>;

struct CustomerField {
  // The CSV column's name: the member's, with its unit where it has one.
  std::string name;
  FieldForm form;
  FieldMember member;
  // The list the field is an item of, and its slot there.
  FieldList list = FieldList::None;
  std::size_t slot = 0;
  // The last item of its line of the file.
  bool endsLine = false;
};

// Every field of both records, in the order of the file.
std::span<const CustomerField> customerFields();

// The member `field` names in the records: its text for a Text field, its number for a Number
// field (asked for the other form, a std::logic_error).
std::string& textOf(const CustomerField& field, CustomerRecord& customer, deal::DealRecord& deal);
const std::string& textOf(const CustomerField& field, const CustomerRecord& customer,
                          const deal::DealRecord& deal);
float& numberOf(const CustomerField& field, CustomerRecord& customer, deal::DealRecord& deal);
const float& numberOf(const CustomerField& field, const CustomerRecord& customer,
                      const deal::DealRecord& deal);

// How many slots of each list count, from slot 0: a list's field counts when its slot is below
// its list's count, any other field always.
struct ListSlots {
  std::size_t options = deal::kOptionSlots;
  std::size_t equipment = deal::kEquipmentSlots;

  bool counts(const CustomerField& field) const;
  std::size_t& of(FieldList list);
};

// Whether `field` is the item of its list that ends it when it holds an end word: an option's
// description, an equipment item.
bool marksListEnd(const CustomerField& field);

}  // namespace sorvane
