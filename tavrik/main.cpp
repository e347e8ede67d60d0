#include "console/program.h"
#include "tavrik/tavrik.h"

int main() { return console::runProgram({"tavrik", console::TreatedErrors::PrinterErrors}, tavrik::runTavrik); }
