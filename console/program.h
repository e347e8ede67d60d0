// The start and end of a program on the real terminal, for the programs' main functions.
#pragma once

#include <functional>

#include "console/devices.h"
#include "console/screen.h"

namespace console {

// Sets up the user's terminal, runs `flow` on a Console with channel 1 bound to this system's
// devices, gives the terminal back as it was (whatever ended the flow), prints the program's
// farewell if it has one, and returns the process's exit status. Without a terminal on standard
// input and output it prints a one-line message on standard error and returns 1.
int runProgram(Program program, const std::function<void(Console&, Channel&)>& flow);

}  // namespace console
