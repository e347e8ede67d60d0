// What `olvenna --help` prints: the usage, what the program is, its options and where the manual
// is. The program's command line and the tests of the built program read it from here.
#pragma once

#include <string_view>

namespace olvenna {

inline constexpr std::string_view kHelp =
    "Usage: olvenna\n"
    "       olvenna --printers\n"
    "Depreciation schedules of an asset by double declining balance, sum of the\n"
    "years' digits or straight line, on the screen or the printer. It runs full\n"
    "screen on a terminal of at least 80x25.\n"
    "\n"
    "Options:\n"
    "  --printers     show where each printer prints and whether it can now, and end\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show the program's version and end\n"
    "\n"
    "The manual page tells the keys, the printers and the exit statuses: man olvenna\n";

}  // namespace olvenna
