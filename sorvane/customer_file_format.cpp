#include "sorvane/customer_file_format.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "console/answer_conversion.h"
#include "console/numbers.h"
#include "sorvane/customer_fields.h"

namespace sorvane {

namespace {

using console::ErrorNumber;

// --- writing ---

std::string writtenItem(const CustomerField& field, const CustomerRecord& customer,
                        const deal::DealRecord& deal) {
  return field.form == FieldForm::Text ? textItem(textOf(field, customer, deal))
                                       : numberItem(numberOf(field, customer, deal));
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

// Reads the item of `field` into `text` or `number`, as its form is.
bool readItem(const CustomerField& field, ItemReader& items, std::string& text, float& number) {
  return field.form == FieldForm::Text ? items.readText(text) : items.readNumber(number);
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
  // The lists up to and including their end markers.
  const ListSlots written{deal::usedOptionSlots(deal), deal::usedEquipmentSlots(deal)};
  std::vector<std::string> lines;
  std::string line;
  bool lineStarted = false;
  for (const CustomerField& field : customerFields()) {
    if (!written.counts(field)) continue;
    if (lineStarted) line += ',';
    line += writtenItem(field, customer, deal);
    lineStarted = !field.endsLine;
    if (field.endsLine) lines.push_back(std::exchange(line, std::string()));
  }
  return lines;
}

console::ErrorNumber readCustomerItems(const LineSource& nextLine, const ItemTaker& take) {
  ItemReader items(nextLine);
  // A list ends with the slot of its end marker.
  ListSlots read;
  std::string text;
  float number = 0.0F;
  for (const CustomerField& field : customerFields()) {
    if (!read.counts(field)) continue;
    if (!readItem(field, items, text, number)) return items.error();
    if (marksListEnd(field) && deal::isEndWord(text)) read.of(field.list) = field.slot + 1;
    take(field, text, number);
  }
  return console::ErrorNumber::None;
}

CustomerFileContent readCustomerFile(const LineSource& nextLine) {
  CustomerFileContent content;
  content.error =
      readCustomerItems(nextLine, [&](const CustomerField& field, std::string& text, float number) {
        if (field.form == FieldForm::Text) {
          textOf(field, content.customer, content.deal) = std::move(text);
        } else {
          numberOf(field, content.customer, content.deal) = number;
        }
      });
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
