/*
 * Sends a form feed line, but only to a printer channel.
 */
#include "tavrik/analysis.h"

namespace tavrik {

using console::Channel;

void ejectPage(Channel& channel) {
  if (channel.isPrinter()) channel.writeLine("\f");
}

}  // namespace tavrik
