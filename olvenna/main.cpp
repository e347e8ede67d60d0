#include "console/program.h"
#include "olvenna/olvenna.h"

int main() { return console::runProgram({"olvenna", console::TreatedErrors::PrinterErrors}, olvenna::runOlvenna); }
