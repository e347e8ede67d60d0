// How every program starts: its recovery installed, the console started in its colours, and its
// banner until the space bar.
#include <gtest/gtest.h>

#include <string>

#include "console/devices.h"
#include "console/program.h"
#include "tests/support/fake_binding.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

using namespace test_support;

namespace console {
namespace {

constexpr Banner kBanner{"  TITLE ", "  V2  ", "  first notice  ", "  second  "};

struct StartCase {
  bool withBorder;
  int border;  // the border colour after the start
};

TEST(StartProgram, BannerOnARedScreenAfterTheSpaceBarWithTheRecoveryInstalled) {
  for (const StartCase c : {StartCase{true, 4}, StartCase{false, 1}}) {
    SCOPED_TRACE(c.withBorder ? "with border" : "without border");
    ScriptedTerminal terminal;
    Console console(terminal);
    FakeBinding binding;
    Channel channel(console, binding, TreatedErrors::PrinterErrors);
    console.setColours(7, 1, 1);
    terminal.type("x ");
    startProgram(console, channel, kBanner, c.withBorder);
    EXPECT_EQ(terminal.keysLeft(), 0U);  // "x" was passed over, the space bar ended the wait
    EXPECT_EQ(trimmedRow(console, 11), placed({{12, "\u2551"}, {36, "  TITLE "}, {67, "\u2551"}}));
    EXPECT_EQ(trimmedRow(console, 13), placed({{12, "\u2551"}, {37, "  V2  "}, {67, "\u2551"}}));
    EXPECT_EQ(trimmedRow(console, 16),
              placed({{12, "\u2551"}, {32, "  first notice  "}, {67, "\u2551"}}));
    EXPECT_EQ(trimmedRow(console, 18),
              placed({{12, "\u2551"}, {35, "  second  "}, {67, "\u2551"}}));
    EXPECT_EQ(trimmedRow(console, 22), placed({{24, "   Press SpaceBar to continue"}}));
    expectColours(console.frame(), 1, 1, 80, 14, 4);
    expectColours(console.frame(), 25, 1, 80, 14, 4);
    EXPECT_EQ(console.border(), c.border);

    // The recovery is installed: a printer that is not ready is waited for, then opened.
    binding.failPrinterOpen(1, ErrorNumber::OutOfPaper);
    console.placeCursor(24, 1);
    terminal.recordEnters();
    terminal.type("\r");
    channel.open(Device::printer(1));
    EXPECT_TRUE(channel.isPrinter());
    ASSERT_EQ(terminal.framesAtEnters().size(), 1U);
    EXPECT_EQ(rowText(terminal.framesAtEnters()[0], 24, 1, 38),
              "DEVICE NOT READY. FIX AND PRESS ENTER.");
    EXPECT_EQ(trimmedRow(console, 24), "");
    EXPECT_EQ(terminal.keysLeft(), 0U);
  }
}

}  // namespace
}  // namespace console
