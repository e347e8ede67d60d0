/*
 * Asks at the console where output goes and whether the printer is ready. Each question draws its
 * box and then waits for an answer, so the calls return only once the user has replied. A yes to
 * another copy runs straight on into the printer-ready question, while the screen-or-printer
 * question leaves preparation to its caller's callback and then opens the channel itself. The
 * console's current colours are shared state, so the order of colour changes and clears matters.
 */
#include "console/printer_questions.h"

#include "console/entry.h"

namespace console {

namespace {

// The printer number and printer-ready box: rows 11 to 13, columns 23 to 57, the question from
// column 25.
constexpr QuestionBox kPrinterBox{
    .topRow = 11, .leftColumn = 23, .innerWidth = 33, .textColumn = 25};

constexpr std::string_view kTurnOnPrinter = "Turn on printer and press ENTER";

// The printer-ready box in the current colours and the wait for ENTER; the message is followed by
// a line end or leaves the cursor after it.
void showTurnOnPrinter(Console& console, bool lineEndAfterMessage) {
  drawQuestionBox(console, kPrinterBox);
  if (lineEndAfterMessage) {
    console.writeLine(kTurnOnPrinter);
  } else {
    console.writeText(kTurnOnPrinter);
  }
  awaitKey(console, {keys::kEnter});
}

void showPleaseWait(Console& console) {
  console.clearScreen();
  console.placeCursor(12, 28);
  console.writeLine("Please wait......Printing");
}

}  // namespace

std::string printerNumberQuestion() {
  return "Use Printer Number [ 1 - " + std::to_string(Device::kPrinters) + " ]:";
}

Device askPrinterNumber(Console& console) {
  for (;;) {
    console.clearScreen();
    drawRedQuestionBox(console, kPrinterBox);
    float number = askNumber(console, printerNumberQuestion());
    for (int printer = 1; printer <= Device::kPrinters; ++printer) {
      // The number must equal a printer's exactly: 2 gives printer 2, while 2.5 or 5 matches none
      // and the question is asked again.
      if (number == static_cast<float>(printer)) return Device::printer(printer);
    }
    console.setColours(kQuestionColours);
  }
}

void waitPrinterReady(Console& console, PrinterReady form) {
  switch (form) {
    case PrinterReady::RedBoxOnClearedScreen:
      // The colours are set before the clear so that the blank screen takes them; the box colours
      // then last only until ENTER, and the next clear is yellow on black again.
      console.setColours(kQuestionColours);
      console.clearScreen();
      console.setColours(kBoxColours);
      showTurnOnPrinter(console, false);
      console.setColours(kQuestionColours);
      showPleaseWait(console);
      break;
    case PrinterReady::BoxInCurrentColours:
      console.clearScreen();
      showTurnOnPrinter(console, true);
      showPleaseWait(console);
      break;
    case PrinterReady::ReturnBoxBelowCursor:
      // This form neither clears the screen nor shows the please-wait text, so what stands above
      // the box remains.
      console.lineEnd();
      drawBoxAtCursor(console, 22, std::string(" Turn on printer - Press RETURN ") + "  ");
      awaitKey(console, {keys::kEnter});
      break;
  }
}

bool askAnotherCopy(Console& console) {
  console.clearScreen();
  drawRedQuestionBox(console, kAnotherCopyBox);
  console.writeText("   Another Copy   Y/N: ");
  // Anything but yes returns here, before the printer-ready question.
  if (!firstKeyIsYes(console)) return false;
  waitPrinterReady(console, PrinterReady::RedBoxOnClearedScreen);
  return true;
}

Key askOutputDevice(Console& console, Channel& channel, const OutputQuestion& question) {
  if (question.clearsScreen) console.clearScreen();
  drawBox(console, 17, 20, 38, 19);
  console.placeCursor(18, 21);
  console.writeText(" Send output to [S]creen or [P]rinter ");
  Key choice = awaitKey(console, {"S", "s", "P", "p"});
  if (outputChoiceOf(choice) == OutputChoice::Screen) {
    channel.open(Device::screen());
    return choice;
  }
  // An empty std::function throws when called, hence the test; preparation comes first so that
  // printer 1 is opened only after it has finished.
  if (question.preparePrinter) question.preparePrinter();
  channel.open(Device::printer(1));
  return choice;
}

}  // namespace console
