// Channel 1's page end: a form feed and a line end on a printer, nothing anywhere else.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/devices.h"
#include "tests/support/fake_binding.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

using namespace test_support;

namespace console {
namespace {

// Opens a channel on a printer, the screen or a data file, ends a page on it, and reads back what
// reached the fake binding and the console. The console is built over the terminal and the channel
// over console and binding, so the members must keep this order. Where recovery may be needed, it
// is installed before the channel is opened.
class ChannelPageTest : public ::testing::Test {
 protected:
  ScriptedTerminal terminal;
  Console console{terminal};
  FakeBinding binding;
  Channel channel{console, binding, TreatedErrors::DeviceAndDiskErrors};
};

TEST_F(ChannelPageTest, OnAPrinterAFormFeedAndALineEndInOneStep) {
  installRecovery(channel.recovery());
  channel.open(Device::printer(3));
  channel.writeText("Total");
  channel.endPage();
  channel.close();
  EXPECT_EQ(binding.printed(3), "Total\f\r\n");
  const std::vector<FakeBinding::Attempt>& attempts = binding.attempts();
  // The printed text alone can't tell one write from two; the list of attempts shows that the form
  // feed and line end left together.
  ASSERT_EQ(attempts.size(), 3U);  // the open and two writes
  EXPECT_EQ(attempts[2].operation, FakeBinding::Operation::WritePrinter);
  EXPECT_EQ(attempts[2].bytes, "\f\r\n");
}

TEST_F(ChannelPageTest, AFailedPageEndIsRecoveredAndSentOnce) {
  installRecovery(channel.recovery());
  // Write 1 is "Row" with its line end, so write 2 is the page end. The typed ENTER answers the
  // recovery message, and no key left over proves it was asked for.
  binding.failPrinterWrite(2, ErrorNumber::OutOfPaper);
  terminal.type("\r");
  channel.open(Device::printer(1));
  channel.writeLine("Row");
  channel.endPage();
  channel.close();
  EXPECT_EQ(binding.printed(1), "Row\r\n\f\r\n");
  EXPECT_EQ(terminal.keysLeft(), 0U);
}

TEST_F(ChannelPageTest, OnTheScreenNothingIsWrittenAndTheWindowStays) {
  console.placeCursor(5, 1);
  console.writeText("last row of the table");
  channel.open(Device::screen());
  channel.endPage();
  EXPECT_EQ(trimmedRow(console, 5), "last row of the table");
  EXPECT_EQ(console.row(), 5);
  // The text has 21 characters from column 1, so an untouched cursor stands at 22.
  EXPECT_EQ(console.column(), 22);
  EXPECT_TRUE(binding.attempts().empty());
}

TEST_F(ChannelPageTest, OnADataFileOrAClosedChannelNothingIsWritten) {
  installRecovery(channel.recovery());
  channel.endPage();  // closed
  channel.openFile("DEAL1", DeviceBinding::FileMode::Write);
  channel.writeLine("A");
  channel.endPage();
  channel.close();
  EXPECT_EQ(binding.file("DEAL1"), std::optional<std::string>("A\r\n"));
}

}  // namespace
}  // namespace console
