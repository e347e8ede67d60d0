#include "console/program.h"
#include "olvenna/olvenna.h"

int main() { return console::runProgram(console::Program::Olvenna, olvenna::runOlvenna); }
