#include "console/output_device.h"

namespace console {

std::string Device::name() const {
  if (isScreen()) return "SCRN:";
  return "LPT" + std::to_string(printer_) + ":";
}

}  // namespace console
