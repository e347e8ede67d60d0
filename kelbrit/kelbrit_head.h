// Kelbrit's pieces of the printed analysis: its head, and its empty line after the trade-in rule.
#pragma once

#include "deal/printout.h"

namespace kelbrit {

// Kelbrit's head of the printed analysis: its title over 17 underscores, then an empty line; and
// its empty line after the trade-in rule.
deal::PrintoutHead kelbritHead();

}  // namespace kelbrit
