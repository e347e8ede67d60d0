// The printer configuration: lines that give a printer number a print command, the words of a
// command, comments, the user's file over the machine's, and the lines that cannot be used.
#include "console/printer_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/environment_variable.h"
#include "tests/support/odd_files.h"
#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace console {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// The commands of printers 1 to 4.
std::vector<Words> allCommands(const PrinterCommands& commands) {
  // Element 0 is printer 1. A printer without a command gives an empty list of words, so one
  // comparison covers both the printers that were given a command and those that were not.
  return {commands.commandOf(1), commands.commandOf(2), commands.commandOf(3),
          commands.commandOf(4)};
}

struct GoodConfig {
  const char* what;
  std::string text;
  // An empty list stands for a printer with no command, which keeps its spool file.
  std::vector<Words> commands;  // of printers 1 to 4
};

TEST(PrinterConfig, LinesGivePrintersTheirCommands) {
  // The longest line taken is 4096 bytes without its line end: "LPT1 = lp -t " is 13 bytes and
  // 4083 more fill it. Quotes may open and close inside a word without ending it, so x"y z"w is
  // the single word xy zw. A # begins a comment at the start of a word outside quotes; in No#1 it
  // is a plain character. The first = parts the name from the command, and a later one belongs to
  // the command's words.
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
      {"nothing after = is the spool file", "LPT1 =\nLPT2 = lp\n", {{}, {"lp"}, {}, {}}},
      {"a byte-order mark at the start is skipped",
       "\xEF\xBB\xBFLPT1 = lp -d front\n",
       {{"lp", "-d", "front"}, {}, {}, {}}},
      {"a byte-order mark before a comment",
       "\xEF\xBB\xBF# desk\nLPT2 = lp\n",
       {{}, {"lp"}, {}, {}}},
      {"a line of 4096 bytes",
       "LPT1 = lp -t " + std::string(4083, 'x') + "\n",
       {{"lp", "-t", std::string(4083, 'x')}, {}, {}, {}}},
      {"an = in the command is a word's",
       "LPT1 = lp -o sides=two-sided-long-edge\n",
       {{"lp", "-o", "sides=two-sided-long-edge"}, {}, {}, {}}},
      {"an empty file", "", {{}, {}, {}, {}}},
  };
  for (const GoodConfig& c : cases) {
    // Fresh for each row, so a command left by an earlier row cannot satisfy or spoil the
    // comparison.
    PrinterCommands commands;
    // The text is handed over directly; "printers" is the name an error message would carry, so no
    // file of that name is needed.
    const std::optional<PrinterConfigError> error = readPrinterConfig(c.text, "printers", commands);
    EXPECT_FALSE(error.has_value()) << c.what << ": " << (error ? error->message() : "");
    // All four printers are compared, so a command that lands on the wrong printer fails the row
    // just as a lost one does.
    EXPECT_EQ(allCommands(commands), c.commands) << c.what;
  }
}

struct BadConfig {
  const char* what;
  // A std::string rather than a C string because one row holds a NUL. Its length is given as 12,
  // which keeps the x and the line end after the NUL; without it the text would stop after the
  // nine characters of "LPT1 = lp".
  std::string text;
  // The whole message is compared, with the file's name and the line counted from 1, blank and
  // comment lines included.
  std::string message;
};

// Every printer Device has is named by its name in either case, with or without the colon; the
// number after the last is outside them.
TEST(PrinterConfig, EveryPrinterOfTheDevicesIsNamedAndTheNextIsOutside) {
  for (int printer = 1; printer <= Device::kPrinters; ++printer) {
    SCOPED_TRACE(printer);
    for (const std::string& name : {printerName(printer), "lpt" + std::to_string(printer) + ":"}) {
      // A new object for each spelling, so the second name has to set the command itself and
      // cannot pass on what the first one left.
      PrinterCommands commands;
      ASSERT_FALSE(readPrinterConfig(name + " = lp -d desk\n", "printers", commands).has_value())
          << name;
      // The extra parentheses keep the commas inside the braces from being taken as separators of
      // the macro's arguments.
      EXPECT_EQ(commands.commandOf(printer), (Words{"lp", "-d", "desk"})) << name;
      // The name must reach its own printer and no other, so the remaining ones are checked for
      // having no command.
      for (int other = 1; other <= Device::kPrinters; ++other) {
        if (other != printer) {
          EXPECT_FALSE(commands.hasCommand(other)) << other;
        }
      }
    }
  }
  PrinterCommands commands;
  // With four printers this reads "LPT5 = lp" and expects "printer number 5 is outside 1 to 4".
  // Both the name and the message are built from Device::kPrinters, so this check follows a change
  // of that number, while the tables of this file that write out four printers have to be changed
  // by hand.
  const std::optional<PrinterConfigError> error =
      readPrinterConfig(printerName(Device::kPrinters + 1) + " = lp\n", "printers", commands);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message(), "printers, line 1: printer number " +
                                  std::to_string(Device::kPrinters + 1) + " is outside 1 to " +
                                  std::to_string(Device::kPrinters));
}

TEST(PrinterConfig, ALineThatCannotBeUsedIsNamedByFileAndLine) {
  // A plain number after LPT is judged by its range, so LPT0 and LPT12 are reported as outside 1
  // to 4, while LPT01, LPT+1 and LPT1:: are not printer names at all. The very long number is
  // repeated digit for digit, which a value squeezed into an int could not give. An empty command
  // after = is allowed, but a quoted empty name is an error. A line for a spool file counts as
  // giving the printer, so LPT2 = lp followed by LPT2 = is a duplicate.
  const std::vector<BadConfig> cases = {
      {"printer 5", "LPT5 = lp\n",
       "/etc/dealer-suite/printers, line 1: printer number 5 is outside 1 to 4"},
      {"printer 0 after a comment", "# desk\nLPT0 = lp\n",
       "/etc/dealer-suite/printers, line 2: printer number 0 is outside 1 to 4"},
      {"printer 0 in small letters with a colon", "lpt0: = lp\n",
       "/etc/dealer-suite/printers, line 1: printer number 0 is outside 1 to 4"},
      {"printer 0 as a spool file", "LPT1 = lp\nLPT0 =\n",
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
      {"a printer given twice", "LPT1 = lp -d first\n# again\nlpt1: = lp -d second\n",
       "/etc/dealer-suite/printers, line 3: LPT1 is given twice, on lines 1 and 3"},
      {"a printer given twice, once as its spool file", "LPT2 = lp\nLPT3 = lp\nLPT2 =\n",
       "/etc/dealer-suite/printers, line 3: LPT2 is given twice, on lines 1 and 3"},
      {"an empty command name", "LPT1 = \"\"\n",
       "/etc/dealer-suite/printers, line 1: the command's name is empty"},
      {"an empty command name before words", "LPT4 = \"\" -d front\n",
       "/etc/dealer-suite/printers, line 1: the command's name is empty"},
      {"a leading zero", "LPT01 = lp\n",
       "/etc/dealer-suite/printers, line 1: \"LPT01\" is not a printer; the printers are LPT1 to "
       "LPT4"},
      {"a number far too large", "LPT99999999999999999999 = lp\n",
       "/etc/dealer-suite/printers, line 1: printer number 99999999999999999999 is outside 1 to 4"},
      {"a sign", "LPT+1 = lp\n",
       "/etc/dealer-suite/printers, line 1: \"LPT+1\" is not a printer; the printers are LPT1 to "
       "LPT4"},
      {"two colons", "LPT1:: = lp\n",
       "/etc/dealer-suite/printers, line 1: \"LPT1::\" is not a printer; the printers are LPT1 to "
       "LPT4"},
      {"a line of 4097 bytes", "LPT1 = lp -t " + std::string(4084, 'x') + "\n",
       "/etc/dealer-suite/printers, line 1: the line is longer than 4096 bytes"},
      {"a long comment line", "LPT1 = lp\n#" + std::string(5000, '-') + "\n",
       "/etc/dealer-suite/printers, line 2: the line is longer than 4096 bytes"},
      {"a byte-order mark after the start", "LPT1 = lp\n\xEF\xBB\xBFLPT2 = lp\n",
       "/etc/dealer-suite/printers, line 2: \"?LPT2\" is not a printer; the printers are LPT1 to "
       "LPT4"},
      {"escape sequences in the line", "\x1B]0;owned\x07\x1B[2J = lp\n",
       "/etc/dealer-suite/printers, line 1: \"?]0;owned??[2J\" is not a printer; the printers are "
       "LPT1 to LPT4"},
      {"control characters in a line without =", "LPT1 lp \x9B\xC2\x9B\x7F\r\x1B[31m\n",
       "/etc/dealer-suite/printers, line 1: expected \"LPTn = command\", found \"LPT1 lp ????"
       "?[31m\""},
  };
  for (const BadConfig& c : cases) {
    PrinterCommands commands;
    const std::optional<PrinterConfigError> error =
        readPrinterConfig(c.text, "/etc/dealer-suite/printers", commands);
    // ASSERT rather than EXPECT, because the next line reads through the optional, which must hold
    // an error by then.
    ASSERT_TRUE(error.has_value()) << c.what;
    // Control characters come out as question marks, so a printed message cannot send escape
    // sequences to the terminal. The replacement goes by character, not by byte: the three bytes
    // of a byte-order mark give one ?, and so do the two bytes C2 9B, while a lone 9B gives one of
    // its own. That is why the six bytes before [31m are shown as five question marks.
    EXPECT_EQ(error->message(), c.message) << c.what;
  }
}

TEST(PrinterConfig, CommandWordsSplitAtBlanksWithDoubleQuotes) {
  struct Split {
    std::string text;
    // Empty words and no value differ: Words{} is a text that holds no command, std::nullopt is a
    // text that cannot be split.
    std::optional<Words> words;
  };
  // Only the double quote is special. Single quotes, $, backquotes, ; and | stay ordinary
  // characters, since no shell reads the words later. A backslash does not escape either: in lp \"
  // the quote still opens a quoted part, which then lacks its end.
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
    // The problem text must stay empty when the split succeeds, so a caller can tell the two apart
    // by either result.
    EXPECT_EQ(problem, c.words ? "" : "a double quote is not closed") << c.text;
  }
}

TEST(PrinterConfig, TheUsersFileIsInTheConfigurationHomeOrElseUnderHome) {
  struct Place {
    const char* xdgConfigHome;
    const char* home;
    std::vector<std::string> files;
  };
  // The order matters: the machine's file comes first and the user's second, and a later file wins
  // when they are loaded. An XDG_CONFIG_HOME that is unset, empty or relative is passed over in
  // favour of .config under the home folder. When the home is missing or empty too, the user has
  // no file and the machine's stands alone.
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
    // This overload takes both values as arguments, null meaning unset, so the rows do not touch
    // the real environment.
    EXPECT_EQ(printerConfigFiles(c.xdgConfigHome, c.home), c.files)
        << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST(PrinterConfig, TheEnvironmentNamesTheFilesAndMayNameAnotherMachinesFile) {
  struct Environment {
    const char* machine;  // DEALER_SUITE_MACHINE_PRINTERS
    const char* xdgConfigHome;
    const char* home;
    std::vector<std::string> files;
  };
  // An empty machine variable counts as unset and leaves the usual path in place. A set one
  // replaces the machine's file alone; the user's place is still worked out from the other two
  // variables. The results are names, so the rows need no such files on disk.
  const std::vector<Environment> cases = {
      {nullptr,
       nullptr,
       "/home/ann",
       {"/etc/dealer-suite/printers", "/home/ann/.config/dealer-suite/printers"}},
      {"", "/cfg", nullptr, {"/etc/dealer-suite/printers", "/cfg/dealer-suite/printers"}},
      {"/tmp/test/printers",
       "/cfg",
       "/home/ann",
       {"/tmp/test/printers", "/cfg/dealer-suite/printers"}},
      {"/nowhere/printers", nullptr, nullptr, {"/nowhere/printers"}},
  };
  for (const Environment& c : cases) {
    // All three variables are given in every row, null ones included, so the values the test
    // program was started with do not decide the result. They are named objects rather than
    // temporaries so that they last until printerConfigFiles() has read the environment.
    const EnvironmentVariable machine("DEALER_SUITE_MACHINE_PRINTERS", c.machine);
    const EnvironmentVariable xdgConfigHome("XDG_CONFIG_HOME", c.xdgConfigHome);
    const EnvironmentVariable home("HOME", c.home);
    EXPECT_EQ(printerConfigFiles(), c.files) << (c.machine ? c.machine : "(unset)");
  }
}

// A machine's and a user's configuration file in a scratch folder.
class ConfigFiles : public ::testing::Test {
 protected:
  // Must stay above the others: members are initialised in the order they are declared, and the
  // two paths are built from this folder, then the list from the two paths.
  ScratchDirectory dir;
  std::string machine = dir / "machine";
  std::string user = dir / "user";
  // Machine first, user second, which is the order that lets the user's lines win.
  std::vector<std::string> files{machine, user};
};

TEST_F(ConfigFiles, TheUsersLinesWinOverTheMachinesAndTheRestStays) {
  writeContent(machine, "# the office\nLPT1 = lp -d frontdesk\nLPT2 = lp -d backoffice\n");
  writeContent(user, "LPT2 = lp -d pdf\nLPT3 = enscript -q\n");
  PrinterCommands commands;
  // LPT2 is in both files and gets the user's words whole, not a mixture; LPT1 stays from the
  // machine's file and LPT3 is added by the user's.
  ASSERT_FALSE(loadPrinterConfig(files, commands).has_value());
  EXPECT_EQ(
      allCommands(commands),
      (std::vector<Words>{{"lp", "-d", "frontdesk"}, {"lp", "-d", "pdf"}, {"enscript", "-q"}, {}}));
}

TEST_F(ConfigFiles, AnEmptyUserLineGivesTheMachinesPrinterItsSpoolFileBack) {
  writeContent(machine, "LPT1 = lp -d frontdesk\nLPT2 = lp -d backoffice\n");
  // A line with nothing after = is not the same as no line: it takes the machine's command away,
  // whereas LPT2, which the user's file does not mention, keeps its own.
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

  // Two ways of being absent: a missing file in a folder that exists, and a file whose folders are
  // missing as well. Neither is an error.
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
  // Line numbers start again in each file: the faulty line is the fourth of the user's file, after
  // a command, a blank line and a comment.
  EXPECT_EQ(error->message(), user + ", line 4: printer number 5 is outside 1 to 4");
}

TEST_F(ConfigFiles, AFileThatIsThereButCannotBeReadIsAnError) {
  // A folder stands where the file should be. Only absence is passed over; a name that exists but
  // cannot be read has to be reported, or the user's settings would be dropped without a word. No
  // line is named, as none was read.
  fs::create_directory(user);
  PrinterCommands commands;
  const std::optional<PrinterConfigError> error = loadPrinterConfig(files, commands);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message(), user + ": Is a directory");
}

TEST_F(ConfigFiles, EachPrinterKnowsTheFileAndLineThatGaveItItsCommand) {
  writeContent(machine, "LPT1 = lp -d frontdesk\n\nLPT2 = lp -d backoffice\nLPT3 = lp\n");
  writeContent(user, "# mine\nLPT3 =\nLPT2 = lp -d pdf\n");
  PrinterCommands commands;
  ASSERT_FALSE(loadPrinterConfig(files, commands).has_value());
  struct Origin {
    std::string file;
    int line;
  };
  const std::vector<Origin> expected = {{machine, 1}, {user, 3}, {user, 2}, {"", 0}};
  for (int printer = 1; printer <= Device::kPrinters; ++printer) {
    SCOPED_TRACE(printer);
    const PrinterOrigin& origin = commands.originOf(printer);
    // The printers after those the files name keep the default.
    const Origin want = printer <= static_cast<int>(expected.size())
                            ? expected[static_cast<std::size_t>(printer - 1)]
                            : Origin{"", 0};
    EXPECT_EQ(origin.file, want.file);
    EXPECT_EQ(origin.line, want.line);
    // LPT3 has no command but is not a default: the user's empty line gave it its spool file, and
    // that line is its origin.
    EXPECT_EQ(origin.isDefault(), printer >= 4);
  }
}

TEST_F(ConfigFiles, APrinterMayBeGivenOnceInEachFile) {
  writeContent(machine, "LPT1 = lp -d frontdesk\n");
  writeContent(user, "LPT1 = lp -d pdf\n");
  PrinterCommands commands;
  // Giving a printer twice is an error within one file only; across files the second simply
  // replaces the first.
  ASSERT_FALSE(loadPrinterConfig(files, commands).has_value());
  EXPECT_EQ(commands.commandOf(1), (Words{"lp", "-d", "pdf"}));
}

// A printers file that is no regular file of at most 64 KiB is refused as a whole, without
// waiting on it and without reading more of it than that.
TEST_F(ConfigFiles, WhatIsNoRegularFileOfAtMost64KiBIsAnError) {
  struct Kind {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string reason;
  };
  // A plain open of a pipe for reading waits for a writer, and reading /dev/zero has no end, so
  // both are refused by their kind. The link itself is followed, being the test user's own, and
  // what it leads to is judged. The 65537 bytes of # form one line far over 4096 bytes, yet the
  // message is about the file's size, so size is checked before lines. The 200 MB file begins with
  // a good line, which does not save it.
  const std::vector<Kind> kinds = {
      {"a named pipe with no writer", makeNamedPipe, "not a regular file but a named pipe"},
      {"a link to /dev/zero", makeLinkToDevZero, "not a regular file but a character device"},
      {"one byte more than 64 KiB",
       [](const std::string& path) { writeContent(path, std::string(65537, '#')); },
       "the file is larger than 65536 bytes"},
      {"200 MB", [](const std::string& path) { makeSparseFile(path, "LPT1 = lp\n", 200u << 20); },
       "the file is larger than 65536 bytes"},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    // Clears the name for the next kind, as a pipe or link cannot be made over an existing one.
    // For the link this removes the link, not /dev/zero.
    fs::remove(user);
    kind.make(user);
    PrinterCommands commands;
    const std::optional<PrinterConfigError> error = loadPrinterConfig(files, commands);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), user + ": " + kind.reason);
  }
}

TEST_F(ConfigFiles, AFileOfExactly64KiBIsRead) {
  // This line is 18 bytes, and 32759 comment lines of two bytes bring the text to exactly 65536.
  // Short lines are used because one long filler line would break the limit of 4096 bytes a line.
  std::string text = "LPT2 = lp -d back\n";
  while (text.size() + 2 <= 65536) text += "#\n";
  // Changes nothing while the first line has an even length. With an odd one the loop stops a byte
  // short, and this adds a last #, still a valid comment.
  text.resize(65536, '#');
  ASSERT_EQ(text.size(), 65536u);
  writeContent(user, text);
  PrinterCommands commands;
  const std::optional<PrinterConfigError> error = loadPrinterConfig(files, commands);
  EXPECT_FALSE(error.has_value()) << error->message();
  EXPECT_EQ(commands.commandOf(2), (Words{"lp", "-d", "back"}));
}

TEST_F(ConfigFiles, AFileNameWithControlCharactersIsShownWithQuestionMarks) {
  const std::string odd = dir / "a\x1B[2Jb";
  // LPT7 is outside the range on purpose, to get a message that names the file. The file is found
  // under its real name; the question mark appears only in what is shown.
  writeContent(odd, "LPT7 = lp\n");
  PrinterCommands commands;
  const std::optional<PrinterConfigError> error = loadPrinterConfig({odd}, commands);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message(), dir / "a?[2Jb" + ", line 1: printer number 7 is outside 1 to 4");
  EXPECT_EQ(printerConfigErrorLine("kelbrit", *error),
            "kelbrit: " + (dir / "a?[2Jb") + ", line 1: printer number 7 is outside 1 to 4\n");
}

TEST(PrinterConfig, TheShippedExampleIsAFileThatCanBeUsed) {
  PrinterCommands commands;
  // Set beforehand so that the empty list expected for printer 4 shows the command was taken away
  // by the load, not merely never given.
  commands.setCommand(4, {"lp"});
  const std::optional<PrinterConfigError> error =
      loadPrinterConfig({std::string(SUITE_SOURCE_DIR) + "/examples/printers"}, commands);
  ASSERT_FALSE(error.has_value()) << error->message();
  // These words repeat the example's content, so a change to its commands has to be made here too.
  EXPECT_EQ(allCommands(commands),
            (std::vector<Words>{{"lp", "-d", "frontdesk"},
                                {"lp", "-d", "backoffice", "-o", "raw"},
                                {"lp", "-d", "PDF", "-t", "Deal analysis", "-o", "page-left=36",
                                 "-o", "page-right=36", "-o", "page-top=36", "-o", "page-bottom=36",
                                 "-o", "cpi=12", "-o", "lpi=7"},
                                {}}));
}

}  // namespace
}  // namespace console
