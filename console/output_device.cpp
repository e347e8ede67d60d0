/*
 * A device's name is its printer's name plus a colon: LPT2 becomes "LPT2:".
 */
#include "console/output_device.h"

namespace console {

std::string printerName(int printer) { return "LPT" + std::to_string(printer); }

std::string Device::name() const {
  if (isScreen()) return "SCRN:";
  return printerName(printer_) + ":";
}

}  // namespace console
