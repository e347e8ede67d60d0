// What `sorvane --help` prints: the usage, what the program is, its options and where the manual
// is. The program's command line and the tests of the built program read it from here.
#pragma once

#include <string>

#include "console/program.h"

namespace sorvane {

inline const std::string kHelp =
    std::string(
        "Usage: sorvane\n"
        "       sorvane --list [--csv[=raw]] [--verbose] [FOLDER]\n"
        "       sorvane --printers\n"
        "The dealership deal worksheet: sale and customer, vehicle, options and costs,\n"
        "trade-in, tax and financing, a summary of the payment for every loan period, a\n"
        "printed analysis, and customer files to save a deal and read it back. It runs\n"
        "full screen on a terminal of at least 80x25.\n"
        "\n"
        "Options:\n"
        "  --list [FOLDER], --list=FOLDER\n"
        "                 list the deals saved in FOLDER (default: the current folder),\n"
        "                 one line each, sorted by file name, and end\n"
        "  --csv          with --list: the deals as CSV for a spreadsheet, every field;\n"
        "                 a text a spreadsheet would take for a formula begins with '\n"
        "  --csv=raw      with --list: the CSV with every text as it was saved, byte for\n"
        "                 byte, control characters too\n"
        "  --verbose      with --list: name every file left out, and why\n") +
    std::string(console::kSharedOptionsHelp) +
    "  --             end the options: what follows is the folder\n"
    "\n"
    "The manual page tells the keys, the printers, the customer files, the listing\n"
    "and the exit statuses: man sorvane\n";

}  // namespace sorvane
