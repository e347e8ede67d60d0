// An output device of channel 1: the screen, or one of the printers. How many printers there are
// is said here alone; every text that names their range is built from it.
#pragma once

#include <string>

namespace console {

// The name of printer `printer` as the printers file and `--printers` give it: "LPT<n>".
std::string printerName(int printer);

// The screen, or one of the printers 1 to kPrinters. Its name ("SCRN:", or the printer's name
// and a colon: "LPT1:") is what the fatal report shows as the place of a failure.
class Device {
 public:
  static constexpr int kPrinters = 4;

  static constexpr Device screen() { return Device(true, 0); }
  static constexpr Device printer(int number) { return Device(false, number); }

  constexpr bool isScreen() const { return screen_; }
  // Printer 1 to kPrinters; a device made with any other printer number is no device of the
  // suite.
  constexpr bool isPrinter() const { return !screen_ && printer_ >= 1 && printer_ <= kPrinters; }
  constexpr int printerNumber() const { return printer_; }
  std::string name() const;

  bool operator==(const Device&) const = default;

 private:
  constexpr Device(bool screen, int printer) : screen_(screen), printer_(printer) {}
  bool screen_;
  int printer_;
};

}  // namespace console
