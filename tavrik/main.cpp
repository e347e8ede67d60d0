#include "console/command_line.h"
#include "console/printer_report.h"
#include "console/program.h"
#include "tavrik/tavrik.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: tavrik\n"
    "       tavrik --printers\n"
    "The loan calculator: amount, yearly rate and term give the monthly payment, the\n"
    "number of payments, the total repayment and the total cost, on the screen or the\n"
    "printer, and an amortisation table grouped by years. It runs full screen on a\n"
    "terminal of at least 80x25.\n"
    "\n"
    "Options:\n"
    "  --printers     show where each printer prints and whether it can now, and end\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show the program's version and end\n"
    "\n"
    "The manual page tells the keys, the printers and the exit statuses: man tavrik\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto status = console::answerCommandLine(
          {"tavrik", kHelp, {console::printersOption("tavrik")}}, argc, argv))
    return *status;
  return console::runProgram({"tavrik", console::TreatedErrors::PrinterErrors}, tavrik::runTavrik);
}
