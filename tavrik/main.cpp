#include "console/program.h"
#include "tavrik/tavrik.h"

int main() { return console::runProgram(console::Program::Tavrik, tavrik::runTavrik); }
