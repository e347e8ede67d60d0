/*
 * Passes the help text and runKelbrit to the shared runner, whose result becomes the exit status.
 */
#include "console/program.h"
#include "kelbrit/help.h"
#include "kelbrit/kelbrit.h"

int main(int argc, char** argv) {
  return console::runFromCommandLine({"kelbrit", console::TreatedErrors::DeviceAndDiskErrors},
                                     kelbrit::kHelp, {}, kelbrit::runKelbrit, argc, argv);
}
