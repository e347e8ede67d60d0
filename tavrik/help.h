// What `tavrik --help` prints: the usage, what the program is, its options and where the manual
// is. The program's command line and the tests of the built program read it from here.
#pragma once

#include <string>

#include "console/program.h"

namespace tavrik {

inline const std::string kHelp =
    std::string(
        "Usage: tavrik\n"
        "       tavrik --printers\n"
        "The loan calculator: amount, yearly rate and term give the monthly payment, the\n"
        "number of payments, the total repayment and the total cost, on the screen or the\n"
        "printer, and an amortisation table grouped by years. It runs full screen on a\n"
        "terminal of at least 80x25.\n"
        "\n"
        "Options:\n") +
    std::string(console::kSharedOptionsHelp) +
    "\n"
    "The manual page tells the keys, the printers and the exit statuses: man tavrik\n";

}  // namespace tavrik
