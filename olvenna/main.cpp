/*
 * Starts runOlvenna through the shared command-line runner, with PrinterErrors as its treated
 * errors.
 */
#include "console/program.h"
#include "olvenna/help.h"
#include "olvenna/olvenna.h"

int main(int argc, char** argv) {
  return console::runFromCommandLine({"olvenna", console::TreatedErrors::PrinterErrors},
                                     olvenna::kHelp, {}, olvenna::runOlvenna, argc, argv);
}
