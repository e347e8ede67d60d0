// How a failing test shows an error number: its number and its text ("61 (Disk full)"), not the
// bytes of an enum. It stays in the error number's namespace, where the test framework looks for
// it; the other test helpers are in test_support.
#pragma once

#include <ostream>

#include "console/errors.h"

namespace console {

inline void PrintTo(ErrorNumber number, std::ostream* out) {
  *out << static_cast<int>(number) << " (" << errorText(number) << ")";
}

}  // namespace console
