// Kelbrit's head of the printed analysis, on the report-row seam.
#include "kelbrit/kelbrit_head.h"

#include <string>

#include "console/columns.h"

namespace kelbrit {

using console::at;
using console::Channel;
using console::writeRow;

namespace {

void writeKelbritHead(Channel& channel) {
  writeRow(channel, {at(31, "Kelbrit")});
  writeRow(channel, {at(31, std::string(17, '_'))});
  writeRow(channel, {});
}

void writeEmptyLine(Channel& channel) { writeRow(channel, {}); }

}  // namespace

deal::PrintoutHead kelbritHead() { return deal::PrintoutHead{writeKelbritHead, writeEmptyLine}; }

}  // namespace kelbrit
