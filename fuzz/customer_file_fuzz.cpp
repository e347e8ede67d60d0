// The customer data file reader on any bytes: it never crashes and ends in one of its errors or
// in records; the slots after an end marker are empty; no text holds a line end; and the file
// written from what was read reads back to the same texts, with every number within one step of
// its seventh significant digit (seven digits cannot hold every single exactly: 1.0000001E+28 is
// written 1E+28, which reads back as the single below it). From then on the file is a fixed
// point: the file written from the second reading reads back and writes the same lines again.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "sorvane/customer_file_format.h"

namespace {

using console::ErrorNumber;

// Lines as the system's binding gives them: ended by "\r\n", "\n" or "\r"; a last line may lack
// its end.
std::vector<std::string> linesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(start));
      break;
    }
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// The items of one written line: a text item starts with a double quote (one inside it doubled),
// a number item holds neither a quote nor a comma.
std::vector<std::string> itemsOf(std::string_view line) {
  std::vector<std::string> items;
  std::size_t at = 0;
  for (;;) {
    std::size_t end = at;
    if (end < line.size() && line[end] == '"') {
      for (++end; end < line.size(); ++end) {
        if (line[end] != '"') continue;
        if (end + 1 < line.size() && line[end + 1] == '"') {
          ++end;
          continue;
        }
        ++end;
        break;
      }
    } else {
      end = std::min(line.find(',', at), line.size());
    }
    items.emplace_back(line.substr(at, end - at));
    if (end >= line.size()) return items;
    at = end + 1;
  }
}

// Whether two number items of the file are the same number to within one step of its seventh
// significant digit (the larger one's); "INF", "-INF" and "NAN" only equal themselves.
bool withinOneSeventhDigitStep(const std::string& first, const std::string& second) {
  if (first == second) return true;
  char* firstEnd = nullptr;
  char* secondEnd = nullptr;
  const long double a = std::strtold(first.c_str(), &firstEnd);
  const long double b = std::strtold(second.c_str(), &secondEnd);
  if (*firstEnd != '\0' || *secondEnd != '\0' || !std::isfinite(a) || !std::isfinite(b))
    return false;
  const long double larger = std::max(std::fabs(a), std::fabs(b));
  if (larger == 0.0L) return true;
  const long double step = std::pow(10.0L, std::floor(std::log10(larger)) - 6.0L);
  return std::fabs(a - b) <= step * 1.0001L;
}

// The first and second saves: the same lines, the same texts, every number within one step.
void checkSavedAgainAlike(const std::vector<std::string>& first,
                          const std::vector<std::string>& second) {
  FUZZ_CHECK(first.size() == second.size(), "the second save has %zu lines, the first %zu",
             second.size(), first.size());
  for (std::size_t line = 0; line < first.size(); ++line) {
    const std::vector<std::string> before = itemsOf(first[line]);
    const std::vector<std::string> after = itemsOf(second[line]);
    FUZZ_CHECK(before.size() == after.size(), "line %zu has other items on the second save",
               line + 1);
    for (std::size_t i = 0; i < before.size(); ++i) {
      const bool text = !before[i].empty() && before[i].front() == '"';
      FUZZ_CHECK(text ? before[i] == after[i] : withinOneSeventhDigitStep(before[i], after[i]),
                 "line %zu item %zu: %s saved again as %s", line + 1, i + 1, before[i].c_str(),
                 after[i].c_str());
    }
  }
}

bool holdsLineEnd(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

void checkListsEndAtTheirMarkers(const deal::DealRecord& deal) {
  bool ended = false;
  for (const deal::OptionEntry& option : deal.options) {
    if (ended)
      FUZZ_CHECK(option.description.empty() && option.cost == 0.0F,
                 "an option slot after the end marker is filled");
    if (deal::isEndWord(option.description)) ended = true;
  }
  ended = false;
  for (const std::string& item : deal.miscEquipment) {
    if (ended) FUZZ_CHECK(item.empty(), "an equipment slot after the end marker is filled");
    if (deal::isEndWord(item)) ended = true;
  }
}

void checkNoLineEnds(const sorvane::CustomerFileContent& content) {
  for (const std::string& line : sorvane::customerFileLines(content.customer, content.deal)) {
    FUZZ_CHECK(!holdsLineEnd(line), "a text read holds a line end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const sorvane::CustomerFileContent read = sorvane::readCustomerFile(linesOf(bytes));
  FUZZ_CHECK(read.error == ErrorNumber::None || read.error == ErrorNumber::Overflow ||
                 read.error == ErrorNumber::TypeMismatch ||
                 read.error == ErrorNumber::InputPastEndOfFile,
             "error %d", static_cast<int>(read.error));
  checkListsEndAtTheirMarkers(read.deal);
  if (read.error != ErrorNumber::None) return 0;
  checkNoLineEnds(read);

  const std::vector<std::string> written = sorvane::customerFileLines(read.customer, read.deal);
  const sorvane::CustomerFileContent again = sorvane::readCustomerFile(written);
  FUZZ_CHECK(again.error == ErrorNumber::None,
             "the file written from the records does not read back: error %d",
             static_cast<int>(again.error));
  FUZZ_CHECK(again.customer == read.customer, "the customer read back differs");
  for (std::size_t i = 0; i < deal::kOptionSlots; ++i) {
    FUZZ_CHECK(again.deal.options[i].description == read.deal.options[i].description,
               "option %zu differs", i + 1);
  }
  FUZZ_CHECK(again.deal.miscEquipment == read.deal.miscEquipment,
             "the equipment read back differs");
  FUZZ_CHECK(again.deal.powerEquipment == read.deal.powerEquipment,
             "the power equipment read back differs");
  const std::vector<std::string> rewritten = sorvane::customerFileLines(again.customer, again.deal);
  checkSavedAgainAlike(written, rewritten);

  // The second save is what the format holds exactly: reading it and saving again changes nothing.
  const sorvane::CustomerFileContent third = sorvane::readCustomerFile(rewritten);
  FUZZ_CHECK(third.error == ErrorNumber::None, "a third reading fails: error %d",
             static_cast<int>(third.error));
  FUZZ_CHECK(sorvane::customerFileLines(third.customer, third.deal) == rewritten,
             "the third save differs from the second");
  return 0;
}
