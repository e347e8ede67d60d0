// A print command's error alone, for the tests of the print commands (which reach the console's
// internal parts): what runPrintCommandTelling says, without its reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/internal/devices/print_command.h"

namespace test_support {

inline console::ErrorNumber runPrintCommand(const std::vector<std::string>& words,
                                            std::string_view input, int timeoutMs) {
  return console::internal::runPrintCommandTelling(words, input, timeoutMs).error;
}

}  // namespace test_support
