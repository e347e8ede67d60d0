// The questions that choose and prepare the output device: the printer number, the printer-ready
// screens, another copy, and the screen-or-printer question.
#pragma once

#include <functional>
#include <string>

#include "console/channel.h"
#include "console/screen.h"

namespace console {

// --- the questions that choose and prepare the output device ---

// The printer number question: "Use Printer Number [ 1 - 4 ]:", its last number
// Device::kPrinters.
std::string printerNumberQuestion();
// The printer number question in its box until a printer number; returns that printer.
Device askPrinterNumber(Console& console);

// The forms of the printer-ready question.
enum class PrinterReady {
  // On a screen cleared in yellow on black: "Turn on printer and press ENTER" in a yellow on red
  // box, then "Please wait......Printing" on a cleared screen, yellow on black, black border.
  RedBoxOnClearedScreen,
  // The same box in the current colours, its message ended by a line end.
  BoxInCurrentColours,
  // " Turn on printer - Press RETURN " in a box below the cursor, at column 22.
  ReturnBoxBelowCursor,
};
void waitPrinterReady(Console& console, PrinterReady form);

// Rows 11 to 13, columns 28 to 52, the question from column 29.
inline constexpr QuestionBox kAnotherCopyBox{
    .topRow = 11, .leftColumn = 28, .innerWidth = 23, .textColumn = 29};

// "   Another Copy   Y/N: " on a cleared screen; the first key decides; on yes the printer-ready
// question (red box) has been answered.
bool askAnotherCopy(Console& console);

// How the screen-or-printer question is asked.
struct OutputQuestion {
  bool clearsScreen = false;             // the box on a cleared screen, or over what stands
  std::function<void()> preparePrinter;  // run when the printer is chosen, before it opens
};
// " Send output to [S]creen or [P]rinter ": opens channel 1 on the screen or, after the printer's
// preparation, on printer 1. Returns the key answered ("S", "s", "P" or "p").
Key askOutputDevice(Console& console, Channel& channel, const OutputQuestion& question);

}  // namespace console
