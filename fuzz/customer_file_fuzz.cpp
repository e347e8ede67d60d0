// The customer data file reader on any bytes: it never crashes and ends in one of its errors or
// in records; the slots after an end marker are empty; no text holds a line end; and the file
// written from what was read reads back to the same records (texts exactly, numbers as the file
// form holds them), so writing it again gives the same lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "sorvane/customer_file_format.h"

namespace {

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

bool holdsLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

void checkListsEndAtTheirMarkers(const deal::DealRecord& deal) {
  bool ended = false;
  for (const deal::OptionEntry& option : deal.options) {
    if (ended) FUZZ_CHECK(option.description.empty() && option.cost == 0.0F, "an option slot after the end marker is filled");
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
  FUZZ_CHECK(read.error == 0 || read.error == 6 || read.error == 13 || read.error == 62, "error %d", read.error);
  checkListsEndAtTheirMarkers(read.deal);
  if (read.error != 0) return 0;
  checkNoLineEnds(read);

  const std::vector<std::string> written = sorvane::customerFileLines(read.customer, read.deal);
  const sorvane::CustomerFileContent again = sorvane::readCustomerFile(written);
  FUZZ_CHECK(again.error == 0, "the file written from the records does not read back: error %d", again.error);
  FUZZ_CHECK(again.customer == read.customer, "the customer read back differs");
  for (std::size_t i = 0; i < deal::kOptionSlots; ++i) {
    FUZZ_CHECK(again.deal.options[i].description == read.deal.options[i].description, "option %zu differs", i + 1);
    FUZZ_CHECK(sorvane::numberItem(again.deal.options[i].cost) == sorvane::numberItem(read.deal.options[i].cost),
               "option cost %zu differs", i + 1);
  }
  FUZZ_CHECK(again.deal.miscEquipment == read.deal.miscEquipment, "the equipment read back differs");
  FUZZ_CHECK(again.deal.powerEquipment == read.deal.powerEquipment, "the power equipment read back differs");
  const std::vector<std::string> rewritten = sorvane::customerFileLines(again.customer, again.deal);
  FUZZ_CHECK(rewritten == written, "writing the records read back gives other lines");

  // The numbers of a written file are held exactly: a third reading changes none.
  const sorvane::CustomerFileContent third = sorvane::readCustomerFile(rewritten);
  FUZZ_CHECK(third.error == 0, "a third reading fails");
  // Compared as their file items, so that a NaN total (written "NAN") counts as unchanged.
  const auto item = [](float value) { return sorvane::numberItem(value); };
  FUZZ_CHECK(item(third.deal.basePrice) == item(again.deal.basePrice) &&
                 item(third.deal.loanAmount) == item(again.deal.loanAmount) &&
                 item(third.deal.salesTaxRate) == item(again.deal.salesTaxRate) &&
                 item(third.deal.modelYear) == item(again.deal.modelYear),
             "a number changed on the third reading");
  return 0;
}
