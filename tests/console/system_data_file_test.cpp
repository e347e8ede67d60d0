// The system's binding of data files to real files: the error numbers of their failures, a file
// replaced whole, its lines read back (every kind of line end, up to the longest the program
// gives) and what channel 1 makes of a file that cannot be opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "console/devices.h"
#include "console/program.h"
#include "console/system_binding.h"
#include "tests/support/devices_fixture.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

using namespace test_support;

namespace console {
namespace {

// Each test binds the system to a scratch directory of its own and works on real files there. No
// call carries a file handle: the binding itself holds the open file, so openFile comes first,
// writeFile or readFileLine then act on that file, and closeFile or abandonFile ends the work on
// it. What is written shows under the file's name only after closeFile. The last two tests go
// through a Channel on a scripted terminal instead, where a failed open becomes a report or a
// question on the screen rather than a returned number.
TEST(SystemBinding, DataFileFaultsHaveTheirNumbers) {
  ScratchDirectory dir;
  fs::create_directory(dir / "deals");
  writeContent(dir / "plain", "text");
  // The device behind this link accepts an open but fails every write for lack of space, so the
  // fault must come from writeFile and not from openFile.
  fs::create_symlink("/dev/full", dir / "full.dat");
  auto binding = makeSystemBinding(dir.path().string());
  struct Case {
    std::string name;
    FileMode mode;
    ErrorNumber error;
  };
  // The length 5 keeps the bytes after the NUL, where a plain literal would end at "DE". NAME_MAX
  // + 1 is one byte more than a single name may have.
  const std::vector<Case> cases = {
      {"deals", FileMode::Write, ErrorNumber::PathFileAccessError},  // a directory
      {"deals", FileMode::Read, ErrorNumber::PathFileAccessError},
      {"deals/", FileMode::Read, ErrorNumber::PathFileAccessError},
      {"missing/DEAL07", FileMode::Write, ErrorNumber::PathNotFound},  // a missing directory
      {"missing/DEAL07", FileMode::Read, ErrorNumber::PathNotFound},
      {"plain/DEAL07", FileMode::Read,
       ErrorNumber::PathNotFound},  // a file where a directory should be
      {"plain/DEAL07", FileMode::Write, ErrorNumber::PathNotFound},
      {"deals/DEAL07", FileMode::Read, ErrorNumber::FileNotFound},  // a missing file
      {"DEAL07", FileMode::Read, ErrorNumber::FileNotFound},
      {"", FileMode::Write, ErrorNumber::BadFileName},  // no name, a NUL byte, a name too long
      {"", FileMode::Read, ErrorNumber::BadFileName},
      {std::string("DE\0AL", 5), FileMode::Write, ErrorNumber::BadFileName},
      {std::string(NAME_MAX + 1, 'N'), FileMode::Write, ErrorNumber::BadFileName},
  };
  for (const Case& c : cases) {
    // Only the first 20 characters go into the trace, which keeps the overlong name readable.
    SCOPED_TRACE("\"" + c.name.substr(0, 20) + "\" " +
                 (c.mode == FileMode::Write ? "write" : "read"));
    // All cases share one binding, so a refused open must leave it fit for the next one.
    EXPECT_EQ(binding->openFile(c.name, c.mode), c.error);
  }
  // A name handed on as a C string would stop at the NUL and create "DE".
  EXPECT_FALSE(fs::exists(dir / "DE"));
  // A full disk.
  ASSERT_EQ(binding->openFile("full.dat", FileMode::Write), ErrorNumber::None);
  EXPECT_EQ(binding->writeFile("\"Ann\"\r\n"), ErrorNumber::DiskFull);
  binding->closeFile();
}

TEST(SystemBinding, ReadingTakesOnlyRegularFilesAndLinesUpToTheLongestTheProgramGives) {
  for (const std::size_t longestLine : {std::size_t{65536}, std::size_t{10}, std::size_t{4097}}) {
    SCOPED_TRACE(longestLine);
    ScratchDirectory dir;
    // Nobody writes to this pipe, so an open that waited for a writer would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    const std::string longest(longestLine, 'x');
    // With a limit of 10 the file holds ten x and a line end, then ten x, a y and a line end. The
    // first line passes because its CR and LF do not count towards the limit; the second has 11
    // bytes and fails.
    writeContent(dir / "long", longest + "\r\n" + longest + "y\r\n");
    auto binding = makeSystemBinding(dir.path().string());
    binding->setDataFileForm(DataFileForm{longestLine, ".", ".tmp"});
    // A pipe and a device are refused at the open, like a folder, never waited on.
    EXPECT_EQ(binding->openFile("pipe", FileMode::Read), ErrorNumber::PathFileAccessError);
    // This device never ends and the next one is empty at once, so neither can pass for a data
    // file.
    EXPECT_EQ(binding->openFile("/dev/zero", FileMode::Read), ErrorNumber::PathFileAccessError);
    EXPECT_EQ(binding->openFile("/dev/null", FileMode::Read), ErrorNumber::PathFileAccessError);
    ASSERT_EQ(binding->openFile("long", FileMode::Read), ErrorNumber::None);
    std::string line;
    ASSERT_EQ(binding->readFileLine(line), ErrorNumber::None);
    EXPECT_EQ(line, longest);
    EXPECT_EQ(binding->readFileLine(line),
              ErrorNumber::LineTooLong);  // one byte more: "Line too long"
    binding->abandonFile();
  }
}

TEST(SystemBinding, WithoutAFormGivenALineHasNoLimit) {
  ScratchDirectory dir;
  // Far longer than the largest limit of the test above, and setDataFileForm is not called here.
  const std::string longLine(200000, 'x');
  writeContent(dir / "long", longLine + "\r\nend\r\n");
  auto binding = makeSystemBinding(dir.path().string());
  ASSERT_EQ(binding->openFile("long", FileMode::Read), ErrorNumber::None);
  std::string line;
  ASSERT_EQ(binding->readFileLine(line), ErrorNumber::None);
  EXPECT_EQ(line, longLine);
  ASSERT_EQ(binding->readFileLine(line), ErrorNumber::None);
  EXPECT_EQ(line, "end");
  // The last CR LF closes "end" and does not begin an empty line after it.
  EXPECT_EQ(binding->readFileLine(line), ErrorNumber::InputPastEndOfFile);
  binding->abandonFile();
}

TEST(SystemBinding, AnAbsoluteDataFileNameIsTakenAsIt) {
  ScratchDirectory dir;
  // A second directory outside the bound one: a name wrongly joined to the bound path would not
  // end up here.
  ScratchDirectory other;
  auto binding = makeSystemBinding(dir.path().string());
  ASSERT_EQ(binding->openFile(other / "DEAL", FileMode::Write), ErrorNumber::None);
  EXPECT_EQ(binding->writeFile("1500\r\n"), ErrorNumber::None);
  binding->closeFile();
  EXPECT_EQ(contentOf(other / "DEAL"), "1500\r\n");
}

TEST(SystemBinding, DataFilesAreReplacedAndReadBackLineByLine) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL07", "an older and longer file\r\n");
  auto binding = makeSystemBinding(dir.path().string());
  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  EXPECT_EQ(binding->writeFile("\"Ann\",\"Moss\"\r\n"), ErrorNumber::None);
  EXPECT_EQ(binding->writeFile("1500\r\n"), ErrorNumber::None);
  EXPECT_EQ(binding->writeFile("\r\n"), ErrorNumber::None);
  EXPECT_EQ(binding->writeFile("\"EXIT\",0\r\n"), ErrorNumber::None);
  // The old file stands until the new one is committed whole.
  EXPECT_EQ(contentOf(dir / "DEAL07"), "an older and longer file\r\n");
  // The new content takes the old file's place here, so the result of the close is checked like
  // that of a write.
  EXPECT_EQ(binding->closeFile(), ErrorNumber::None);
  EXPECT_EQ(contentOf(dir / "DEAL07"), "\"Ann\",\"Moss\"\r\n1500\r\n\r\n\"EXIT\",0\r\n");

  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Read), ErrorNumber::None);
  std::vector<std::string> lines;
  // The end must be known as soon as the last line is taken. Were it noticed only by a failing
  // read, a fifth round would trip the assertion inside the loop.
  while (!binding->atEndOfFile()) {
    std::string line;
    ASSERT_EQ(binding->readFileLine(line), ErrorNumber::None);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"\"Ann\",\"Moss\"", "1500", "", "\"EXIT\",0"}));
  // A read at the end must leave the caller's string alone, and the preset text shows whether it
  // did.
  std::string line = "unchanged";
  EXPECT_EQ(binding->readFileLine(line), ErrorNumber::InputPastEndOfFile);
  EXPECT_EQ(line, "unchanged");
  binding->closeFile();
}

TEST(SystemBinding, LineEndsOfEveryKindAndALastLineWithoutOne) {
  ScratchDirectory dir;
  // Long enough that lines cross the binding's read blocks.
  std::string longLine(10000, 'a');
  // A lone LF ends "unix" and a lone CR ends "mac". CR LF after "dos" counts as one end, so only
  // the second CR LF gives an empty line. "last" has no end and is still delivered.
  writeContent(dir / "MIXED", "unix\nmac\rdos\r\n\r\n" + longLine + "\r\nlast");
  auto binding = makeSystemBinding(dir.path().string());
  ASSERT_EQ(binding->openFile("MIXED", FileMode::Read), ErrorNumber::None);
  std::vector<std::string> lines;
  std::string line;
  while (binding->readFileLine(line) == ErrorNumber::None) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"unix", "mac", "dos", "", longLine, "last"}));
  // The loop stops on any error, so this tells a true end of file from a failed read.
  EXPECT_TRUE(binding->atEndOfFile());
  binding->closeFile();
}

TEST(SystemBinding, ADataFileThatCannotBeOpenedEndsTheProgramThroughTheChannel) {
  ScratchDirectory dir;
  fs::create_directory(dir / "deals");
  struct Case {
    std::string name;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"deals", "Path/File access error in deals"},
      {"nodir/DEAL07", "Path not found in nodir/DEAL07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTerminal keys;
    Console console(keys);
    auto binding = makeSystemBinding(dir.path().string());
    Channel channel(console, *binding, treatedBy(Program::Sorvane));
    // The key is queued before the flow starts, ready for the report that asks for one.
    keys.type("\r");
    ProgramEnd end = runFlow(console, [&] {
      installRecovery(channel.recovery());
      channel.openFile(c.name, FileMode::Write);
    });
    EXPECT_EQ(end.status, 1);
    // A screen row is wider than the report, so only the report's own length is compared.
    EXPECT_EQ(rowText(console, 2).substr(0, c.report.size()), c.report);
    EXPECT_EQ(rowText(console, 3).substr(0, 31), "Hit any key to return to system");
  }
}

TEST(SystemBinding, AMissingFileToReadAsksForANewName) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL08", "\"Ann\"\r\n");
  ScriptedTerminal keys;
  Console console(keys);
  auto binding = makeSystemBinding(dir.path().string());
  Channel channel(console, *binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  // The question is gone from the screen by the time openFile returns, so the screen is kept at
  // each Enter.
  keys.recordEnters();
  keys.type("DEAL08\r");
  // The channel returns the name it opened in the end, not the one it was asked for.
  EXPECT_EQ(channel.openFile("DEAL07", FileMode::Read), "DEAL08");
  EXPECT_EQ(channel.readLine(), "\"Ann\"");
  EXPECT_TRUE(channel.atEndOfFile());
  ASSERT_EQ(keys.framesAtEnters().size(), 1U);
  // The question with its final space takes 31 columns and the typed name 6, hence 37.
  EXPECT_EQ(rowText(keys.framesAtEnters()[0], 1, 1, 37), "FILE NOT FOUND. NEW FILE NAME? DEAL08");
  EXPECT_EQ(rowText(console, 1), std::string(80, ' '));
}

}  // namespace
}  // namespace console
