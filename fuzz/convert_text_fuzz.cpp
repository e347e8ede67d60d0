// convertText on arbitrary answer lines: a text it gives is part of the answer and converts to
// itself again, an unquoted text has no comma and no blanks at its ends, and an answer without
// quotes and commas is never refused.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/answer_conversion.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> text = console::convertText(answer);

  const std::size_t first = answer.find_first_not_of(" \t\n");
  const bool quoted = first != std::string::npos && answer[first] == '"';
  if (answer.find('"') == std::string::npos && answer.find(',') == std::string::npos) {
    FUZZ_CHECK(text.has_value(), "refused an answer without quotes and commas");
  }
  if (!text) return 0;

  FUZZ_CHECK(answer.find(*text) != std::string::npos, "the text is not part of the answer");
  FUZZ_CHECK(text->find('"') == std::string::npos || !quoted, "a quoted text kept a quote");
  if (quoted) {
    FUZZ_CHECK(console::convertText("\"" + *text + "\"") == text,
               "the quoted text does not convert to itself");
    return 0;
  }
  FUZZ_CHECK(text->find(',') == std::string::npos, "an unquoted text holds a comma");
  if (!text->empty()) {
    FUZZ_CHECK(text->back() != ' ', "an unquoted text ends with a blank");
    const char lead = text->front();
    FUZZ_CHECK(lead != ' ' && lead != '\t' && lead != '\n' && lead != '"',
               "an unquoted text starts with %#x", lead);
  }
  FUZZ_CHECK(console::convertText(*text) == text, "the text does not convert to itself");
  return 0;
}
