#include "console/command_line.h"
#include "console/printer_report.h"
#include "console/program.h"
#include "kelbrit/kelbrit.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: kelbrit\n"
    "       kelbrit --printers\n"
    "The vehicle deal worksheet without customer data or files: vehicle, options and\n"
    "costs, trade-in, tax and financing, a summary of the payment for every loan\n"
    "period, and a printed analysis. It runs full screen on a terminal of at least\n"
    "80x25.\n"
    "\n"
    "Options:\n"
    "  --printers     show where each printer prints and whether it can now, and end\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show the program's version and end\n"
    "\n"
    "The manual page tells the keys, the printers and the exit statuses: man kelbrit\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto status = console::answerCommandLine(
          {"kelbrit", kHelp, {console::printersOption("kelbrit")}}, argc, argv))
    return *status;
  return console::runProgram({"kelbrit", console::TreatedErrors::DeviceAndDiskErrors},
                             kelbrit::runKelbrit);
}
