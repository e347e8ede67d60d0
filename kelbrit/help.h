// What `kelbrit --help` prints: the usage, what the program is, its options and where the manual
// is. The program's command line and the tests of the built program read it from here.
#pragma once

#include <string>

#include "console/program.h"

namespace kelbrit {

inline const std::string kHelp =
    std::string(
        "Usage: kelbrit\n"
        "       kelbrit --printers\n"
        "The vehicle deal worksheet without customer data or files: vehicle, options and\n"
        "costs, trade-in, tax and financing, a summary of the payment for every loan\n"
        "period, and a printed analysis. It runs full screen on a terminal of at least\n"
        "80x25.\n"
        "\n"
        "Options:\n") +
    std::string(console::kSharedOptionsHelp) +
    "\n"
    "The manual page tells the keys, the printers and the exit statuses: man kelbrit\n";

}  // namespace kelbrit
