// What `olvenna --help` prints: the usage, what the program is, its options and where the manual
// is. The program's command line and the tests of the built program read it from here.
#pragma once

#include <string>

#include "console/program.h"

namespace olvenna {

inline const std::string kHelp =
    std::string(
        "Usage: olvenna\n"
        "       olvenna --printers\n"
        "Depreciation schedules of an asset by double declining balance, sum of the\n"
        "years' digits or straight line, on the screen or the printer. It runs full\n"
        "screen on a terminal of at least 80x25.\n"
        "\n"
        "Options:\n") +
    std::string(console::kSharedOptionsHelp) +
    "\n"
    "The manual page tells the keys, the printers and the exit statuses: man olvenna\n";

}  // namespace olvenna
