// Olvenna, the depreciation program: its banner, its menu, and its schedules, each asked,
// computed and written as a table on the screen or the printer.
#pragma once

#include "console/devices.h"
#include "console/screen.h"

namespace olvenna {

// The screen Olvenna leaves behind at its end.
inline constexpr console::Colours kExitColours = console::kLightGreyOnBlack;

// The whole program, from the banner to the menu's "Exit program" (which throws
// console::ProgramEnd).
void runOlvenna(console::Console& console, console::Channel& channel);

// The number of the menu's last entry, "Exit program": the one after the methods' entries.
int exitEntry();

// The menu until an answer from 1 to the exit entry; returns the entry chosen (halves go to the
// even one).
int showDepreciationMenu(console::Console& console);

// The schedule of the method at a menu entry before the exit entry (outside them, the nearest): its
// questions, the output device, the table, the closing ENTER pause.
void runSchedule(console::Console& console, console::Channel& channel, int entry);

}  // namespace olvenna
