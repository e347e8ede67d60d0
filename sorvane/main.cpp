#include "console/command_line.h"
#include "console/printer_report.h"
#include "console/program.h"
#include "sorvane/deal_list.h"
#include "sorvane/sorvane.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: sorvane\n"
    "       sorvane --list [--csv] [FOLDER]\n"
    "       sorvane --printers\n"
    "The dealership deal worksheet: sale and customer, vehicle, options and costs,\n"
    "trade-in, tax and financing, a summary of the payment for every loan period, a\n"
    "printed analysis, and customer files to save a deal and read it back. It runs\n"
    "full screen on a terminal of at least 80x25.\n"
    "\n"
    "Options:\n"
    "  --list [FOLDER]        list the deals saved in FOLDER (default: the current\n"
    "                         folder), one line each, sorted by file name, and end\n"
    "  --list --csv [FOLDER]  the same deals as CSV for a spreadsheet, every field\n"
    "  --printers             show where each printer prints and whether it can now,\n"
    "                         and end\n"
    "  --help                 show this help and end\n"
    "  --version              show the program's version and end\n"
    "\n"
    "The manual page tells the keys, the printers, the customer files, the listing\n"
    "and the exit statuses: man sorvane\n";

}  // namespace

int main(int argc, char** argv) {
  const console::CommandLineProgram program{
      "sorvane",
      kHelp,
      {{"--list", sorvane::answerListCommand}, console::printersCommand("sorvane")}};
  if (auto status = console::answerCommandLine(program, argc, argv)) return *status;
  return console::runProgram({"sorvane", console::TreatedErrors::DeviceAndDiskErrors},
                             sorvane::runSorvane);
}
