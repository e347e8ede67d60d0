// The printer configuration: lines that give a printer number a print command, the words of a
// command, comments, the user's file over the machine's, and the lines that cannot be used.
#include "console/printer_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace console {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// The commands of printers 1 to 4.
std::vector<Words> allCommands(const PrinterCommands& commands) {
  return {commands.commandOf(1), commands.commandOf(2), commands.commandOf(3),
          commands.commandOf(4)};
}

struct GoodConfig {
  const char* what;
  std::string text;
  std::vector<Words> commands;  // of printers 1 to 4
};

TEST(PrinterConfig, LinesGivePrintersTheirCommands) {
  const std::vector<GoodConfig> cases = {
      {"one printer", "LPT1 = lp -d frontdesk\n", {{"lp", "-d", "frontdesk"}, {}, {}, {}}},
      {"no line end at the end", "LPT2 = lp -d back", {{}, {"lp", "-d", "back"}, {}, {}}},
      {"comments and blank lines",
       "# office printers\n\n   # indented comment\n\t\nLPT2=lpr -P back\n",
       {{}, {"lpr", "-P", "back"}, {}, {}}},
      {"four printers", "LPT1 = a\nLPT2 = b\nLPT3 = c\nLPT4 = d\n", {{"a"}, {"b"}, {"c"}, {"d"}}},
      {"double quotes keep blanks",
       "LPT3 = lp -d front -t \"Deal analysis\" -o \"media=A4\"\n",
       {{}, {}, {"lp", "-d", "front", "-t", "Deal analysis", "-o", "media=A4"}, {}}},
      {"a quoted part inside a word",
       "LPT1 = lp -o\"media=A4\" x\"y z\"w\n",
       {{"lp", "-omedia=A4", "xy zw"}, {}, {}, {}}},
      {"empty quotes are an empty word",
       "LPT1 = lp -t \"\" -d q\n",
       {{"lp", "-t", "", "-d", "q"}, {}, {}, {}}},
      {"a comment after the command",
       "LPT1 = lp -d front   # the front desk\n",
       {{"lp", "-d", "front"}, {}, {}, {}}},
      {"a # inside a word is kept", "LPT1 = lp -t No#1\n", {{"lp", "-t", "No#1"}, {}, {}, {}}},
      {"a # in quotes is kept",
       "LPT1 = lp -t \"#1 copy\"\n",
       {{"lp", "-t", "#1 copy"}, {}, {}, {}}},
      {"lower case and the device colon",
       "lpt4: = enscript -B\n",
       {{}, {}, {}, {"enscript", "-B"}}},
      {"tabs around the words", "\tLPT2\t=\tlp\t-d\tq\t\n", {{}, {"lp", "-d", "q"}, {}, {}}},
      {"carriage return line ends",
       "LPT1 = lp -d front\r\nLPT2 = lp\r\n",
       {{"lp", "-d", "front"}, {"lp"}, {}, {}}},
      {"a later line wins",
       "LPT1 = lp -d first\nLPT1 = lp -d second\n",
       {{"lp", "-d", "second"}, {}, {}, {}}},
      {"nothing after = gives the spool file back",
       "LPT1 = lp -d front\nLPT1 =\n",
       {{}, {}, {}, {}}},
      {"an = in the command is a word's",
       "LPT1 = lp -o sides=two-sided-long-edge\n",
       {{"lp", "-o", "sides=two-sided-long-edge"}, {}, {}, {}}},
      {"an empty file", "", {{}, {}, {}, {}}},
  };
  for (const GoodConfig& c : cases) {
    PrinterCommands commands;
    const std::optional<PrinterConfigError> error = readPrinterConfig(c.text, "printers", commands);
    EXPECT_FALSE(error.has_value()) << c.what << ": " << (error ? error->message() : "");
    EXPECT_EQ(allCommands(commands), c.commands) << c.what;
  }
}

struct BadConfig {
  const char* what;
  std::string text;
  std::string message;
};

TEST(PrinterConfig, ALineThatCannotBeUsedIsNamedByFileAndLine) {
  const std::vector<BadConfig> cases = {
      {"printer 5", "LPT5 = lp\n",
       "/etc/dealer-suite/printers, line 1: printer number 5 is outside 1 to 4"},
      {"printer 0 after a comment", "# desk\nLPT0 = lp\n",
       "/etc/dealer-suite/printers, line 2: printer number 0 is outside 1 to 4"},
      {"printer 12", "LPT1 = lp\n\nLPT12 = lp\n",
       "/etc/dealer-suite/printers, line 3: printer number 12 is outside 1 to 4"},
      {"no =", "LPT1 lp -d front\n",
       "/etc/dealer-suite/printers, line 1: expected \"LPTn = command\", found \"LPT1 lp -d "
       "front\""},
      {"not a printer name", "PRN = lp\n",
       "/etc/dealer-suite/printers, line 1: \"PRN\" is not a printer; the printers are LPT1 to "
       "LPT4"},
      {"no name", "  = lp\n",
       "/etc/dealer-suite/printers, line 1: \"\" is not a printer; the printers are LPT1 to LPT4"},
      {"LPT without a number", "LPT = lp\n",
       "/etc/dealer-suite/printers, line 1: \"LPT\" is not a printer; the printers are LPT1 to "
       "LPT4"},
      {"a quote not closed", "LPT1 = lp\nLPT2 = lp -t \"Deal analysis\n",
       "/etc/dealer-suite/printers, line 2: a double quote is not closed"},
      {"a NUL character", std::string("LPT1 = lp\0x\n", 12),
       "/etc/dealer-suite/printers, line 1: the line holds a NUL character"},
  };
  for (const BadConfig& c : cases) {
    PrinterCommands commands;
    const std::optional<PrinterConfigError> error =
        readPrinterConfig(c.text, "/etc/dealer-suite/printers", commands);
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_EQ(error->message(), c.message) << c.what;
  }
}

TEST(PrinterConfig, CommandWordsSplitAtBlanksWithDoubleQuotes) {
  struct Split {
    std::string text;
    std::optional<Words> words;
  };
  const std::vector<Split> cases = {
      {"", Words{}},
      {"   ", Words{}},
      {"a2ps -P office", Words{"a2ps", "-P", "office"}},
      {"  lp   -d  q  ", Words{"lp", "-d", "q"}},
      {"\"/opt/print tools/send\" -q", Words{"/opt/print tools/send", "-q"}},
      {"lp 'single quotes are plain'", Words{"lp", "'single", "quotes", "are", "plain'"}},
      {"lp $HOME `date` ; rm x | y", Words{"lp", "$HOME", "`date`", ";", "rm", "x", "|", "y"}},
      {"lp \\\"", std::nullopt},
      {"# all a comment", Words{}},
  };
  for (const Split& c : cases) {
    std::string problem;
    EXPECT_EQ(splitCommandWords(c.text, problem), c.words) << c.text;
    EXPECT_EQ(problem, c.words ? "" : "a double quote is not closed") << c.text;
  }
}

TEST(PrinterConfig, TheUsersFileIsInTheConfigurationHomeOrElseUnderHome) {
  struct Place {
    const char* xdgConfigHome;
    const char* home;
    std::vector<std::string> files;
  };
  const std::vector<Place> cases = {
      {"/home/ann/cfg",
       "/home/ann",
       {"/etc/dealer-suite/printers", "/home/ann/cfg/dealer-suite/printers"}},
      {nullptr,
       "/home/ann",
       {"/etc/dealer-suite/printers", "/home/ann/.config/dealer-suite/printers"}},
      {"", "/home/ann", {"/etc/dealer-suite/printers", "/home/ann/.config/dealer-suite/printers"}},
      {"relative/cfg",
       "/home/ann",
       {"/etc/dealer-suite/printers", "/home/ann/.config/dealer-suite/printers"}},
      {"/cfg", nullptr, {"/etc/dealer-suite/printers", "/cfg/dealer-suite/printers"}},
      {nullptr, nullptr, {"/etc/dealer-suite/printers"}},
      {nullptr, "", {"/etc/dealer-suite/printers"}},
  };
  for (const Place& c : cases) {
    EXPECT_EQ(printerConfigFiles(c.xdgConfigHome, c.home), c.files)
        << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

// A machine's and a user's configuration file in a scratch folder.
class ConfigFiles : public ::testing::Test {
 protected:
  ScratchDirectory dir;
  std::string machine = dir / "machine";
  std::string user = dir / "user";
  std::vector<std::string> files{machine, user};
};

TEST_F(ConfigFiles, TheUsersLinesWinOverTheMachinesAndTheRestStays) {
  writeContent(machine, "# the office\nLPT1 = lp -d frontdesk\nLPT2 = lp -d backoffice\n");
  writeContent(user, "LPT2 = lp -d pdf\nLPT3 = enscript -q\n");
  PrinterCommands commands;
  ASSERT_FALSE(loadPrinterConfig(files, commands).has_value());
  EXPECT_EQ(
      allCommands(commands),
      (std::vector<Words>{{"lp", "-d", "frontdesk"}, {"lp", "-d", "pdf"}, {"enscript", "-q"}, {}}));
}

TEST_F(ConfigFiles, AnEmptyUserLineGivesTheMachinesPrinterItsSpoolFileBack) {
  writeContent(machine, "LPT1 = lp -d frontdesk\nLPT2 = lp -d backoffice\n");
  writeContent(user, "LPT1 =\n");
  PrinterCommands commands;
  ASSERT_FALSE(loadPrinterConfig(files, commands).has_value());
  EXPECT_EQ(allCommands(commands), (std::vector<Words>{{}, {"lp", "-d", "backoffice"}, {}, {}}));
}

TEST_F(ConfigFiles, MissingFilesAreNoLines) {
  writeContent(user, "LPT4 = lp\n");
  PrinterCommands commands;
  ASSERT_FALSE(loadPrinterConfig(files, commands).has_value());
  EXPECT_EQ(allCommands(commands), (std::vector<Words>{{}, {}, {}, {"lp"}}));

  PrinterCommands none;
  ASSERT_FALSE(
      loadPrinterConfig({dir / "absent", dir / "no/such/folder/printers"}, none).has_value());
  EXPECT_EQ(allCommands(none), (std::vector<Words>{{}, {}, {}, {}}));
}

TEST_F(ConfigFiles, AnErrorNamesTheFileItIsIn) {
  writeContent(machine, "LPT1 = lp -d frontdesk\n");
  writeContent(user, "LPT1 = lp -d pdf\n\n# printers of the desk\nLPT5 = lp -d other\n");
  PrinterCommands commands;
  const std::optional<PrinterConfigError> error = loadPrinterConfig(files, commands);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message(), user + ", line 4: printer number 5 is outside 1 to 4");
}

TEST_F(ConfigFiles, AFileThatIsThereButCannotBeReadIsAnError) {
  fs::create_directory(user);
  PrinterCommands commands;
  const std::optional<PrinterConfigError> error = loadPrinterConfig(files, commands);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message(), user + ": Is a directory");
}

TEST(PrinterConfig, TheShippedExampleIsAFileThatCanBeUsed) {
  PrinterCommands commands;
  commands.setCommand(4, {"lp"});
  const std::optional<PrinterConfigError> error =
      loadPrinterConfig({std::string(SUITE_SOURCE_DIR) + "/examples/printers"}, commands);
  ASSERT_FALSE(error.has_value()) << error->message();
  EXPECT_EQ(allCommands(commands), (std::vector<Words>{{"lp", "-d", "frontdesk"},
                                                       {"lp", "-d", "backoffice", "-o", "raw"},
                                                       {"lp", "-d", "PDF", "-t", "Deal analysis"},
                                                       {}}));
}

}  // namespace
}  // namespace console
