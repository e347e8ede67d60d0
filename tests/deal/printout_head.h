// A program's pieces of the printed analysis for the tests of the body that Sorvane and Kelbrit
// share: a title over 17 underscores and an empty line as the head, and one empty line after the
// trade-in rule. They print the lines of Kelbrit's head, so a copy the tests spell whole is the
// copy Kelbrit prints (Kelbrit's and Sorvane's own heads are tested with their programs).
#pragma once

#include <string>

#include "console/channel.h"
#include "console/columns.h"
#include "deal/printout.h"

namespace deal::testing {

inline PrintoutHead titledHead() {
  const auto writeHead = [](console::Channel& channel) {
    console::writeRow(channel, {console::at(31, "Kelbrit")});
    console::writeRow(channel, {console::at(31, std::string(17, '_'))});
    console::writeRow(channel, {});
  };
  const auto writeEmptyLine = [](console::Channel& channel) { console::writeRow(channel, {}); };
  return PrintoutHead{writeHead, writeEmptyLine};
}

}  // namespace deal::testing
