/*
 * Hands Tavrik's flow, its name and help text to the shared command-line runner.
 */
#include "console/program.h"
#include "tavrik/help.h"
#include "tavrik/tavrik.h"

int main(int argc, char** argv) {
  return console::runFromCommandLine({"tavrik", console::TreatedErrors::PrinterErrors},
                                     tavrik::kHelp, {}, tavrik::runTavrik, argc, argv);
}
