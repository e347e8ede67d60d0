// formatPicture and formatPlain on arbitrary pictures and on every kind of float (NaN and the
// infinities included): a defined text or the error IllegalFunctionCall, never undefined
// behaviour.
//
// Input: four bytes of a float's bits, then the picture text. The value is also written with
// each of the suite's own pictures, and the digits shown must stand for the value: the field of
// a fitting or overflowing picture is within half a unit of its last decimal, the exponent form
// and the plain form within their seven-odd significant digits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/errors.h"
#include "console/numbers.h"
#include "fuzz/fuzz_check.h"

namespace {

using console::formatPicture;

struct SuitePicture {
  const char* text;
  int integerPositions;
  int decimals;
};
constexpr SuitePicture kSuitePictures[] = {
    {"$#####.##", 5, 2}, {"$######.##", 6, 2}, {"$#######.##", 7, 2}, {"$########.##", 8, 2},
    {"######.##", 6, 2}, {"#######.##", 7, 2}, {"########.##", 8, 2},
};

void checkSuitePicture(const SuitePicture& picture, float value) {
  const std::string text = formatPicture(picture.text, value);
  std::string_view field = text;
  if (picture.text[0] == '$') {
    FUZZ_CHECK(!field.empty() && field[0] == '$', "the dollar sign is gone: %s", text.c_str());
    field.remove_prefix(1);
  }
  const auto width = static_cast<std::size_t>(picture.integerPositions + 1 + picture.decimals);
  if (!std::isfinite(value)) {
    FUZZ_CHECK(!field.empty() && field[0] == '%',
               "a non-finite value without the overflow mark: %s", text.c_str());
    return;
  }
  if (field.empty() || field[0] != '%') {
    FUZZ_CHECK(field.size() == width, "field «%s» is not %zu wide", text.c_str(), width);
  } else {
    field.remove_prefix(1);
    FUZZ_CHECK(field.size() > width, "an overflow «%s» no wider than the field", text.c_str());
  }
  const std::string digits(field);
  char* end = nullptr;
  const double shown = std::strtod(digits.c_str(), &end);
  FUZZ_CHECK(end != nullptr && *end == '\0', "the field «%s» is not a number", text.c_str());
  FUZZ_CHECK(std::signbit(shown) == std::signbit(value) || (shown == 0.0 && value >= 0),
             "the sign of %s does not match %.9g", text.c_str(), value);
  const double exact = value;
  if (digits.find('E') == std::string::npos) {
    const double halfUnit = 0.5 * std::pow(10.0, -picture.decimals);
    FUZZ_CHECK(std::fabs(shown - exact) <= halfUnit * (1 + 1e-9) + std::fabs(exact) * 1e-15,
               "%s shows %.17g for %.17g", picture.text, shown, exact);
  } else {
    const int significant = picture.integerPositions - 1 + picture.decimals;
    FUZZ_CHECK(std::fabs(shown - exact) <=
                   std::fabs(exact) * 0.5 * std::pow(10.0, 1 - significant) * (1 + 1e-9),
               "%s shows %s for %.17g", picture.text, text.c_str(), exact);
  }
}

void checkPlain(float value) {
  const std::string plain = console::formatPlain(value);
  const std::string text = console::plainText(value);
  FUZZ_CHECK(plain == text + " ", "formatPlain «%s» is not plainText «%s» and a blank",
             plain.c_str(), text.c_str());
  FUZZ_CHECK(text.size() >= 2 && text.size() <= 13, "plain form «%s» has %zu characters",
             text.c_str(), text.size());
  if (!std::isfinite(value)) return;
  FUZZ_CHECK(text[0] == (value < 0 ? '-' : ' '), "plain form «%s» for %.9g has the wrong sign",
             text.c_str(), value);
  char* end = nullptr;
  const double shown = std::strtod(text.c_str() + 1, &end);
  FUZZ_CHECK(end != nullptr && *end == '\0', "plain form «%s» is not a number", text.c_str());
  const double magnitude = std::fabs(static_cast<double>(value));
  FUZZ_CHECK(std::fabs(shown - magnitude) <= magnitude * 5e-7 * (1 + 1e-9),
             "plain form «%s» for %.9g", text.c_str(), value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  float value = 0;
  std::memcpy(&value, data, sizeof value);
  const std::string_view picture(reinterpret_cast<const char*>(data + 4), size - 4);

  try {
    const std::string text = formatPicture(picture, value);
    FUZZ_CHECK(text.size() <= picture.size() + 48, "«%s» grew to %zu characters", text.c_str(),
               text.size());
  } catch (const console::ProgramError& error) {
    FUZZ_CHECK(error.number == console::ErrorNumber::IllegalFunctionCall,
               "formatPicture raised error %d", static_cast<int>(error.number));
  }
  for (const SuitePicture& suitePicture : kSuitePictures) checkSuitePicture(suitePicture, value);
  checkPlain(value);
  return 0;
}
