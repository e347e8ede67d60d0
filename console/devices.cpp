#include "console/devices.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "console/utf8.h"

namespace console {

namespace {

// --- the recovery's messages ---

struct Treatment {
  std::string_view message;
  bool questionMark = false;
};

constexpr Treatment kDeviceNotReady{"DEVICE NOT READY. FIX AND PRESS ENTER."};
constexpr Treatment kFileNotFound{"FILE NOT FOUND. NEW FILE NAME", true};
constexpr Treatment kBadDisk{"BAD DISK. REPLACE AND PRESS ENTER."};
constexpr Treatment kDiskFull{"DISK FULL. REPLACE AND PRESS ENTER."};
constexpr Treatment kBadFileName{"BAD FILE NAME. NEW FILE NAME", true};
constexpr Treatment kWriteProtected{"DISK WRITE PROTECTED. CHANGE AND PRESS ENTER."};
constexpr Treatment kDiskNotReady{"DISK NOT READY. FIX AND PRESS ENTER."};

// What a program does with an error number; nothing for a number it does not treat.
std::optional<Treatment> treatmentOf(Program program, int number) {
  switch (number) {
    case 24:
    case 25:
    case 27: return kDeviceNotReady;
    default: break;
  }
  if (program == Program::Tavrik || program == Program::Olvenna) return std::nullopt;
  switch (number) {
    case 53: return kFileNotFound;
    case 57:
    case 72: return kBadDisk;
    case 61:
    case 67: return kDiskFull;
    case 64: return kBadFileName;
    case 70: return kWriteProtected;
    case 71: return kDiskNotReady;
    default: return std::nullopt;
  }
}

bool asksNewName(int number) { return number == 53 || number == 64; }

// "Bad file name or number": channel 1 used in a way no program means to.
constexpr int kChannelMisuse = 52;

constexpr std::string_view kLineEnd = "\r\n";

// 1..4 for "LPT1:".."LPT4:", 0 for any other name.
int printerNumberOf(std::string_view device) {
  if (device.size() == 5 && device.substr(0, 3) == "LPT" && device[4] == ':' && device[3] >= '1' &&
      device[3] <= '4') {
    return device[3] - '0';
  }
  return 0;
}

std::string printerName(int number) { return "LPT" + std::to_string(number) + ":"; }

}  // namespace

// --- recovery ---

Recovery::Recovery(Console& console, Program program) : console_(console), program_(program) {}

void Recovery::install() { installed_ = true; }

void installRecovery(Recovery& recovery) { recovery.install(); }

std::string Recovery::recoverDeviceError(int number, std::string_view place) {
  if (installed_) {
    if (std::optional<Treatment> treatment = treatmentOf(program_, number)) {
      return askText(console_, treatment->message, treatment->questionMark);
    }
  }
  installed_ = false;
  throw ProgramError{number, std::string(place)};
}

// --- channel 1 ---

struct Channel::State {
  enum class Kind { Closed, Screen, Printer, FileWrite, FileRead };
  Kind kind = Kind::Closed;
  std::string place;  // the device or file name, for the recovery and the fatal report
  int column = 1;     // on the current line of a printer or file

  bool writesBytes() const { return kind == Kind::Printer || kind == Kind::FileWrite; }

  // One output step: sent whole, and sent whole again after every recovered failure. The column
  // moves only once the step has gone through.
  void send(DeviceBinding& binding, Recovery& recovery, std::string_view bytes) {
    if (bytes.empty()) return;
    for (;;) {
      int error = kind == Kind::Printer ? binding.writePrinter(bytes) : binding.writeFile(bytes);
      if (error == 0) break;
      recovery.recoverDeviceError(error, place);
    }
    advanceColumn(bytes);
  }

  void advanceColumn(std::string_view bytes) {
    for (char c : bytes) {
      auto byte = static_cast<unsigned char>(c);
      if (byte == '\r' || byte == '\n') {
        column = 1;
      } else if (byte >= 0x20 && byte != 0x7F && (byte & 0xC0) != 0x80) {
        ++column;  // control characters such as the form feed take no column
      }
    }
  }

  // The blanks (after a line end when the column is passed) that bring the line to `target`.
  std::string tabBytes(int target) const {
    target = std::max(target, 1);
    if (column > target) return std::string(kLineEnd) + std::string(static_cast<std::size_t>(target - 1), ' ');
    return std::string(static_cast<std::size_t>(target - column), ' ');
  }
};

Channel::Channel(Console& console, DeviceBinding& binding, Program program)
    : console_(console), binding_(binding), recovery_(console, program), state_(std::make_unique<State>()) {}

Channel::~Channel() { close(); }

void Channel::open(std::string_view device) {
  close();
  if (device == "SCRN:") {
    state_->kind = State::Kind::Screen;
    state_->place = device;
    return;
  }
  int printer = printerNumberOf(device);
  if (printer == 0) throw ProgramError{kChannelMisuse, std::string(device)};
  state_->place = device;
  for (;;) {
    int error = binding_.openPrinter(printer);
    if (error == 0) break;
    recovery_.recoverDeviceError(error, state_->place);
  }
  state_->kind = State::Kind::Printer;
  state_->column = 1;
}

std::string Channel::openFile(const std::string& name, DeviceBinding::FileMode mode, const NewFileName& newName) {
  close();
  std::string current = name;
  for (;;) {
    int error = binding_.openFile(current, mode);
    if (error == 0) break;
    std::string typed = recovery_.recoverDeviceError(error, current);
    // An empty answer stays an empty, bad name (asked again) rather than becoming, say, the
    // bare drive and path.
    if (asksNewName(error)) current = typed.empty() || !newName ? typed : newName(typed);
  }
  state_->kind = mode == DeviceBinding::FileMode::Write ? State::Kind::FileWrite : State::Kind::FileRead;
  state_->place = current;
  state_->column = 1;
  return current;
}

bool Channel::isOpen() const { return state_->kind != State::Kind::Closed; }
bool Channel::isPrinter() const { return state_->kind == State::Kind::Printer; }
bool Channel::isFile() const {
  return state_->kind == State::Kind::FileWrite || state_->kind == State::Kind::FileRead;
}

void Channel::writeText(std::string_view text) {
  if (state_->kind == State::Kind::Screen) {
    console_.writeText(text);
  } else if (state_->writesBytes()) {
    state_->send(binding_, recovery_, text);
  } else {
    throw ProgramError{kChannelMisuse, state_->place};
  }
}

void Channel::writeLine(std::string_view text) {
  if (state_->kind == State::Kind::Screen) {
    console_.writeLine(text);
  } else if (state_->writesBytes()) {
    std::string step(text);
    step += kLineEnd;
    state_->send(binding_, recovery_, step);
  } else {
    throw ProgramError{kChannelMisuse, state_->place};
  }
}

void Channel::tabTo(int column) {
  if (state_->kind == State::Kind::Screen) {
    console_.tabTo(column);
  } else if (state_->writesBytes()) {
    state_->send(binding_, recovery_, state_->tabBytes(column));
  } else {
    throw ProgramError{kChannelMisuse, state_->place};
  }
}

std::string Channel::readLine() {
  if (state_->kind != State::Kind::FileRead) throw ProgramError{kChannelMisuse, state_->place};
  std::string line;
  for (;;) {
    int error = binding_.readFileLine(line);
    if (error == 0) return line;
    recovery_.recoverDeviceError(error, state_->place);
  }
}

bool Channel::atEndOfFile() {
  if (state_->kind != State::Kind::FileRead) throw ProgramError{kChannelMisuse, state_->place};
  return binding_.atEndOfFile();
}

void Channel::close() {
  switch (state_->kind) {
    case State::Kind::Printer: binding_.closePrinter(); break;
    case State::Kind::FileWrite:
    case State::Kind::FileRead: binding_.closeFile(); break;
    case State::Kind::Screen:
    case State::Kind::Closed: break;
  }
  state_->kind = State::Kind::Closed;
  state_->column = 1;
}

// --- the questions that choose and prepare the output device ---

namespace {

// Yellow on red box rows 11 to 13, columns 23 to 57, with the cursor inside it at column 25.
void drawQuestionBox(Console& console) {
  drawBox(console, 11, 23, 33, 13);
  console.placeCursor(12, 25);
}

constexpr std::string_view kTurnOnPrinter = "Turn on printer and press ENTER";

// The printer-ready box of Sorvane, Kelbrit and Olvenna in the current colours and the wait for
// ENTER; Sorvane and Kelbrit leave the cursor after the message, Olvenna ends its line.
void showTurnOnPrinter(Console& console, bool lineEndAfterMessage) {
  drawQuestionBox(console);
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

std::string askPrinterNumber(Console& console) {
  for (;;) {
    console.clearScreen();
    console.setColours(14, 4);
    drawQuestionBox(console);
    float number = askNumber(console, "Use Printer Number [ 1 - 4 ]:");
    for (int printer = 1; printer <= 4; ++printer) {
      if (number == static_cast<float>(printer)) return printerName(printer);
    }
    console.setColours(14, 0, 0);
  }
}

void waitPrinterReady(Console& console, PrinterReady variant) {
  switch (variant) {
    case PrinterReady::DealWorksheet:
      console.setColours(14, 0, 0);
      console.clearScreen();
      console.setColours(14, 4);
      showTurnOnPrinter(console, false);
      console.setColours(14, 0, 0);
      showPleaseWait(console);
      break;
    case PrinterReady::Olvenna:
      console.clearScreen();
      showTurnOnPrinter(console, true);
      showPleaseWait(console);
      break;
    case PrinterReady::Tavrik:
      console.lineEnd();
      drawBoxAtCursor(console, 22, std::string(" Turn on printer - Press RETURN ") + "  ");
      awaitKey(console, {keys::kEnter});
      break;
  }
}

bool askAnotherCopy(Console& console) {
  console.clearScreen();
  console.setColours(14, 4);
  drawBox(console, 11, 28, 23, 13);
  console.placeCursor(12, 29);
  console.writeText("   Another Copy   Y/N: ");
  Key key = console.waitKey();
  if (key != "Y" && key != "y") return false;
  waitPrinterReady(console, PrinterReady::DealWorksheet);
  return true;
}

Key askOutputDevice(Console& console, Channel& channel, Program program,
                    const std::function<void()>& printoutChoice) {
  bool tavrik = program == Program::Tavrik;
  if (!tavrik) console.clearScreen();
  drawBox(console, 17, 20, 38, 19);
  console.placeCursor(18, 21);
  console.writeText(" Send output to [S]creen or [P]rinter ");
  Key choice = awaitKey(console, {"S", "s", "P", "p"});
  if (choice == "S" || choice == "s") {
    channel.open("SCRN:");
    return choice;
  }
  if (tavrik) {
    if (printoutChoice) printoutChoice();
    waitPrinterReady(console, PrinterReady::Tavrik);
  } else {
    waitPrinterReady(console, PrinterReady::Olvenna);
  }
  channel.open("LPT1:");
  return choice;
}

// --- running a program ---

namespace {

void showFatalReport(Console& console, const ProgramError& error) {
  std::string report(errorText(error.number));
  if (!error.place.empty()) report += " in " + error.place;
  console.lineEnd();
  console.writeLine(report);
  console.writeText("Hit any key to return to system");
}

}  // namespace

ProgramEnd runFlow(Console& console, const std::function<void()>& flow) {
  try {
    flow();
    return ProgramEnd{0, ""};
  } catch (const ProgramEnd& end) {
    return end;
  } catch (const ProgramError& error) {
    showFatalReport(console, error);
  }
  try {
    console.waitKey();
  } catch (const ProgramEnd&) {
    // Input ended or the user broke off: the program ends all the same.
  }
  return ProgramEnd{1, ""};
}

}  // namespace console
