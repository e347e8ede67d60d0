// The conversion of an answer line to what a text or number field takes. Pure functions: the
// prompted entry (console/entry.h) asks again through "Redo from start" when they refuse, and a
// customer file's fields are read back through them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/errors.h"

namespace console {

// The text an answer line gives a text field, or nothing when it is refused.
std::optional<std::string> convertText(std::string_view answer);

struct NumberAnswer {
  bool accepted = false;
  float value = 0.0F;
  ErrorNumber refusal = ErrorNumber::None;  // Overflow or TypeMismatch for refusals that name one
  // What the redo path shows above "Redo from start": the refusal's text, or nothing.
  std::string_view message() const {
    return refusal == ErrorNumber::None ? std::string_view{} : errorText(refusal);
  }
};
// The single-precision value an answer line gives a number field.
NumberAnswer convertNumber(std::string_view answer);

}  // namespace console
