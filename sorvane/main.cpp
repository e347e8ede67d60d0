/*
 * Hands the command line, the help, the listing options and runSorvane to the console runner and
 * returns its status.
 */
#include "console/program.h"
#include "sorvane/customer_file_format.h"
#include "sorvane/deal_list.h"
#include "sorvane/help.h"
#include "sorvane/sorvane.h"

int main(int argc, char** argv) {
  return console::runFromCommandLine(
      {"sorvane", console::TreatedErrors::DeviceAndDiskErrors, sorvane::kCustomerFileForm},
      sorvane::kHelp, sorvane::listOptions(), sorvane::runSorvane, argc, argv);
}
