// Data files through channel 1 over the fake binding: a commit or a write that fails is recovered
// (under the same name, or one the user types), or ends the program with the old file standing;
// a recovered save starts again from a fresh open and sends everything written again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/devices.h"
#include "console/program.h"
#include "tests/support/case_printing.h"
#include "tests/support/fake_binding.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

using namespace test_support;

namespace console {
namespace {

using test_support::PrintTo;

using FileMode = DeviceBinding::FileMode;
using Names = std::vector<std::string>;

// Saves files through a channel while the fake binding fails chosen opens, writes or commits, and
// checks how the channel recovers. What is written stays uncommitted until a close succeeds, so a
// file already stored under the name must survive anything earlier. A test schedules its failures
// and types its answers first, because the channel calls run straight through the questions; then
// it compares the recorded screens, the names opened, the stored files and the number of abandons.
// The second half repeats this for saves that restart from a fresh open.
const std::string kOldFile = "\"an older file\"\r\n1500\r\n";

// --- channel 1 over the fake binding ---

class DataFileChannel : public testing::Test {
 protected:
  ScriptedTerminal terminal;
  Console console{terminal};
  FakeBinding binding;
  Channel channel{console, binding, TreatedErrors::DeviceAndDiskErrors};

  // Recording must be on before a key is taken, since answered() reads the screens kept at the
  // ENTERs.
  void SetUp() override {
    installRecovery(channel.recovery());
    terminal.recordEnters();
  }
  std::string row(int r) const {
    std::string text = rowText(console, r);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Row 1, where every message here is shown, when the `enter`-th ENTER (from 0) answered it;
  // once answered, the row shows again what it covered.
  std::string answered(std::size_t enter) const {
    const std::vector<Frame>& frames = terminal.framesAtEnters();
    // Too few answers give a text that matches no message, so the comparison fails instead of
    // reading past the frames.
    if (enter >= frames.size()) return "(no such answer)";
    std::string text = rowText(frames[enter], 1, 1, kColumns);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

TEST_F(DataFileChannel, ACommitThatFailsIsRecoveredAndCommittedWhole) {
  binding.putFile("DEAL07", kOldFile);
  // The 2 makes the commit fail twice in a row, hence two ENTERs; the third try succeeds. Without
  // a fresh open the channel retries the close itself, so nothing is abandoned.
  binding.failFileClose(1, ErrorNumber::DiskFull, 2);
  terminal.type("\r\r");
  channel.openFile("DEAL07", FileMode::Write);
  channel.writeLine("\"Ann\"");
  // Before the close the new line exists only as uncommitted text, and the name still holds the
  // old content.
  EXPECT_EQ(binding.file("DEAL07"), kOldFile);
  EXPECT_EQ(binding.uncommitted(), "\"Ann\"\r\n");
  channel.close();
  EXPECT_EQ(binding.file("DEAL07"), "\"Ann\"\r\n");
  EXPECT_EQ(answered(0), "DISK FULL. REPLACE AND PRESS ENTER.");
  EXPECT_EQ(answered(1), "DISK FULL. REPLACE AND PRESS ENTER.");
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), "");
  EXPECT_FALSE(channel.isOpen());
  EXPECT_EQ(binding.fileAbandons(), 0);
}

TEST_F(DataFileChannel, AFinalErrorWhileWritingLeavesTheOldFileWhenTheChannelGoes) {
  binding.putFile("DEAL07", kOldFile);
  binding.failFileWrite(2, ErrorNumber::PathFileAccessError);
  terminal.type("x");
  // Held by pointer so that the test can destroy the channel while its file is open; the fixture's
  // own channel lives until the test ends.
  auto writer = std::make_unique<Channel>(console, binding, TreatedErrors::DeviceAndDiskErrors);
  installRecovery(writer->recovery());
  ProgramEnd end = runFlow(console, [&] {
    writer->openFile("DEAL07", FileMode::Write);
    writer->writeLine("\"one\"");
    writer->writeLine("\"two\"");
    // Reached only if the failing second write returns. The error has to leave the lambda and come
    // back from runFlow as status 1.
    ADD_FAILURE() << "the write went on";
  });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(row(2), "Path/File access error in DEAL07");
  // The channel goes with the file still open, as when the program ends: abandoned, not committed.
  writer.reset();
  EXPECT_EQ(binding.file("DEAL07"), kOldFile);
  EXPECT_EQ(binding.fileAbandons(), 1);
  EXPECT_FALSE(binding.fileIsOpen());
}

TEST_F(DataFileChannel, ErrorsNamedForItAreAnsweredLikeABadName) {
  binding.failFileOpen(1, ErrorNumber::PathNotFound);
  // The count starts after the failure scheduled before it: the first open fails with
  // PathNotFound, the next with PathFileAccessError, and the third succeeds.
  binding.failFileOpen(1, ErrorNumber::PathFileAccessError);
  terminal.type("DEAL08\rDEAL09\r");
  const ErrorNumber asBadName[] = {ErrorNumber::PathFileAccessError, ErrorNumber::PathNotFound};
  // The result is the name that finally opened, not the one asked for, so a caller can learn where
  // its file went.
  EXPECT_EQ(channel.openFile("nodir/DEAL07", FileMode::Write, {}, asBadName), "DEAL09");
  EXPECT_EQ(binding.fileOpenNames(), (Names{"nodir/DEAL07", "DEAL08", "DEAL09"}));
  EXPECT_EQ(answered(0), "BAD FILE NAME. NEW FILE NAME? DEAL08");
  EXPECT_EQ(answered(1), "BAD FILE NAME. NEW FILE NAME? DEAL09");
}

TEST_F(DataFileChannel,
       ACommitThatFailsWithOneOfThemIsAnsweredLikeABadNameAndTheFileWrittenWholeUnderTheNewName) {
  // The failed commit gives up shared/DEAL07 and asks for a name. nodir/DEAL08 fails at its open;
  // mine/DEAL08 opens, but its first write, the fourth in all, meets the full disk. ENTER repeats
  // that write in the same open file. The commit then fails, and DEAL09 takes the whole content.
  binding.putFile("shared/DEAL07", kOldFile);
  binding.failFileClose(1, ErrorNumber::PathFileAccessError);
  binding.failFileOpen(2, ErrorNumber::PathNotFound);  // the first new name fails at its open,
  binding.failFileWrite(4,
                        ErrorNumber::DiskFull);  // the rewrite under the second meets a full disk
  binding.failFileClose(1, ErrorNumber::PathNotFound);  // and its commit fails too
  terminal.type("nodir/DEAL08\rmine/DEAL08\r\rDEAL09\r");
  const ErrorNumber asBadName[] = {ErrorNumber::PathFileAccessError, ErrorNumber::PathNotFound};
  // Puts a name typed without a folder into mine/, so DEAL09 is opened as mine/DEAL09. The screen
  // still shows what was typed, while fileOpenNames shows the name after this step.
  auto withFolder = [](const std::string& typed) {
    return typed.find('/') == std::string::npos ? "mine/" + typed : typed;
  };
  channel.openFile("shared/DEAL07", FileMode::Write, withFolder, asBadName);
  channel.writeLine("\"Ann\"");
  channel.writeText("1500");
  channel.writeLine(",2.5");
  channel.close();

  EXPECT_EQ(answered(0), "BAD FILE NAME. NEW FILE NAME? nodir/DEAL08");
  EXPECT_EQ(answered(1), "BAD FILE NAME. NEW FILE NAME? mine/DEAL08");
  EXPECT_EQ(answered(2), "DISK FULL. REPLACE AND PRESS ENTER.");
  EXPECT_EQ(answered(3), "BAD FILE NAME. NEW FILE NAME? DEAL09");
  // mine/DEAL08 appears once although a write to it was retried: the full disk didn't cause
  // another open.
  EXPECT_EQ(binding.fileOpenNames(),
            (Names{"shared/DEAL07", "nodir/DEAL08", "mine/DEAL08", "mine/DEAL09"}));
  EXPECT_EQ(binding.file("shared/DEAL07"), kOldFile);
  EXPECT_FALSE(binding.file("mine/DEAL08").has_value());
  EXPECT_EQ(binding.file("mine/DEAL09"), "\"Ann\"\r\n1500,2.5\r\n");
  // One for each failed commit. The open that failed left nothing to abandon, and the full disk
  // was answered without giving the file up.
  EXPECT_EQ(binding.fileAbandons(), 2);
  EXPECT_FALSE(channel.isOpen());
  EXPECT_EQ(terminal.keysLeft(), 0U);
}

// PermissionDenied is not in the list, so the question asks for ENTER, not for a name. The typed
// word shows on the screen but is not used: there is one open, and the close is repeated on the
// same file.
TEST_F(DataFileChannel, ACommitThatFailsOtherwiseIsRecoveredUnderTheSameName) {
  binding.failFileClose(1, ErrorNumber::PermissionDenied);
  terminal.type("IGNORED\r");
  const ErrorNumber asBadName[] = {ErrorNumber::PathFileAccessError, ErrorNumber::PathNotFound};
  channel.openFile("DEAL07", FileMode::Write, {}, asBadName);
  channel.writeLine("\"Ann\"");
  channel.close();
  EXPECT_EQ(answered(0), "DISK WRITE PROTECTED. CHANGE AND PRESS ENTER.IGNORED");
  EXPECT_EQ(binding.fileOpenNames(), Names{"DEAL07"});
  EXPECT_EQ(binding.file("DEAL07"), "\"Ann\"\r\n");
  EXPECT_EQ(binding.fileAbandons(), 0);
}

TEST_F(DataFileChannel, WithoutThemACommitThatFailsEndsTheProgramAndTheOldFileStays) {
  binding.putFile("DEAL07", kOldFile);
  binding.failFileClose(1, ErrorNumber::PathFileAccessError);
  terminal.type("x");
  ProgramEnd end = runFlow(console, [&] {
    channel.openFile("DEAL07", FileMode::Write);
    channel.writeLine("\"Ann\"");
    channel.close();
  });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(row(2), "Path/File access error in DEAL07");
  // The failed commit ended the flow with the file still open in the fixture's channel, so it is
  // given up here before checking that the old content stands.
  channel.abandonFile();
  EXPECT_EQ(binding.file("DEAL07"), kOldFile);
}

// The same PathNotFound that leads to a question when listed as a bad name ends the flow here, and
// the message names the file as requested.
TEST_F(DataFileChannel, WithoutThemTheSameErrorsEndTheProgram) {
  binding.failFileOpen(1, ErrorNumber::PathNotFound);
  terminal.type("x");
  ProgramEnd end = runFlow(console, [&] { channel.openFile("nodir/DEAL07", FileMode::Write); });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(row(2), "Path not found in nodir/DEAL07");
}

// --- a save over the fake binding: every recovered failure starts it again from a fresh open ---

const ErrorNumber kSaveAsBadName[] = {ErrorNumber::PathFileAccessError, ErrorNumber::PathNotFound};

// With FreshOpen a recovered failure gives the file up, opens it again and resends what was
// written. The other tests leave this argument out and see the failed step repeated on its own.
std::string openForSaving(Channel& channel, const std::string& name) {
  return channel.openFile(name, FileMode::Write, {}, kSaveAsBadName, Channel::Retry::FreshOpen);
}

// Makes three writes: the first line with its line end, then 1500, then ",2.5" with its line end.
// The failure numbers in the tests below count these, so changing the calls moves the failures.
void saveTwoLines(Channel& channel, const std::string& name) {
  openForSaving(channel, name);
  channel.writeLine("\"Ann\"");
  channel.writeText("1500");
  channel.writeLine(",2.5");
  channel.close();
}

// One failing step, the answer to it, and the result. An empty typed text means ENTER alone;
// opened lists each open in order, the failed or abandoned one included.
struct SaveFailure {
  const char* name;
  FakeBinding::Operation step;
  ErrorNumber error;
  const char* typed;
  const char* message;  // the message row as answered, the answer included
  Names opened;
  const char* savedAs;
};

// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const SaveFailure& failure, std::ostream* out) { *out << failure.name; }

class SaveStartsAgain : public DataFileChannel,
                        public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(SaveStartsAgain, FromAFreshOpenUnderTheNameTypedOrTheSameOne) {
  const SaveFailure& failure = GetParam();
  binding.putFile("DEAL07", kOldFile);
  // The write fails at the second, not the first, so one line has already gone out and must be
  // sent again. The default branch serves the commit failures.
  switch (failure.step) {
    case FakeBinding::Operation::OpenFile:
      binding.failFileOpen(1, failure.error);
      break;
    case FakeBinding::Operation::WriteFile:
      binding.failFileWrite(2, failure.error);
      break;
    default:
      binding.failFileClose(1, failure.error);
      break;
  }
  terminal.type(std::string(failure.typed) + "\r");
  saveTwoLines(channel, "DEAL07");
  EXPECT_EQ(answered(0), failure.message);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(binding.fileOpenNames(), failure.opened);
  // The content is the same whichever step failed: a line missing or sent twice after the restart
  // would show here.
  EXPECT_EQ(binding.file(failure.savedAs), "\"Ann\"\r\n1500,2.5\r\n");
  if (std::string(failure.savedAs) != "DEAL07") {
    EXPECT_EQ(binding.file("DEAL07"), kOldFile);
  }
  // What a failed write or commit had written is given up before the user is asked.
  EXPECT_EQ(binding.fileAbandons(), failure.step == FakeBinding::Operation::OpenFile ? 0 : 1);
  EXPECT_FALSE(channel.isOpen());
  EXPECT_EQ(terminal.keysLeft(), 0U);
}

using Op = FakeBinding::Operation;
// Two errors ask for a new name; the others ask for ENTER but also accept a name typed there, as
// with "usb/DEAL07" on a full disk. ENTER alone opens the same name again, so DEAL07 is then
// listed twice. This differs from a save without FreshOpen, where a word typed at such a message
// is ignored.
const SaveFailure kSaveFailures[] = {
    {"WriteRefusedAsksANewName",
     Op::WriteFile,
     ErrorNumber::PathFileAccessError,
     "DEAL08",
     "BAD FILE NAME. NEW FILE NAME? DEAL08",
     {"DEAL07", "DEAL08"},
     "DEAL08"},
    {"FolderGoneAtAWriteAsksANewName",
     Op::WriteFile,
     ErrorNumber::PathNotFound,
     "usb/DEAL07",
     "BAD FILE NAME. NEW FILE NAME? usb/DEAL07",
     {"DEAL07", "usb/DEAL07"},
     "usb/DEAL07"},
    {"DiskFullAtAWriteThenEnter",
     Op::WriteFile,
     ErrorNumber::DiskFull,
     "",
     "DISK FULL. REPLACE AND PRESS ENTER.",
     {"DEAL07", "DEAL07"},
     "DEAL07"},
    {"DiskFullAtAWriteThenAnotherPlace",
     Op::WriteFile,
     ErrorNumber::DiskFull,
     "usb/DEAL07",
     "DISK FULL. REPLACE AND PRESS ENTER.usb/DEAL07",
     {"DEAL07", "usb/DEAL07"},
     "usb/DEAL07"},
    {"BadDiskAtAWriteThenEnter",
     Op::WriteFile,
     ErrorNumber::DeviceIoError,
     "",
     "BAD DISK. REPLACE AND PRESS ENTER.",
     {"DEAL07", "DEAL07"},
     "DEAL07"},
    {"WriteProtectedAtTheOpenThenAnotherPlace",
     Op::OpenFile,
     ErrorNumber::PermissionDenied,
     "usb/DEAL07",
     "DISK WRITE PROTECTED. CHANGE AND PRESS ENTER.usb/DEAL07",
     {"DEAL07", "usb/DEAL07"},
     "usb/DEAL07"},
    {"WriteProtectedAtTheOpenThenEnter",
     Op::OpenFile,
     ErrorNumber::PermissionDenied,
     "",
     "DISK WRITE PROTECTED. CHANGE AND PRESS ENTER.",
     {"DEAL07", "DEAL07"},
     "DEAL07"},
    {"DiskNotReadyAtTheCommitThenAnotherPlace",
     Op::CloseFile,
     ErrorNumber::DiskNotReady,
     "B/DEAL07",
     "DISK NOT READY. FIX AND PRESS ENTER.B/DEAL07",
     {"DEAL07", "B/DEAL07"},
     "B/DEAL07"},
    {"DiskFullAtTheCommitThenEnter",
     Op::CloseFile,
     ErrorNumber::DiskFull,
     "",
     "DISK FULL. REPLACE AND PRESS ENTER.",
     {"DEAL07", "DEAL07"},
     "DEAL07"},
    {"RefusedAtTheCommitAsksANewName",
     Op::CloseFile,
     ErrorNumber::PathFileAccessError,
     "DEAL08",
     "BAD FILE NAME. NEW FILE NAME? DEAL08",
     {"DEAL07", "DEAL08"},
     "DEAL08"},
};
// GoogleTest builds the test names from these, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Failures, SaveStartsAgain, ::testing::ValuesIn(kSaveFailures),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(DataFileChannel, ASaveRetriedSendsEverythingWrittenAgainToTheFreshFile) {
  // The third write and the one after it fail. The first retry resends the two earlier pieces
  // joined as one write, which fails too; the second sends them again and then the third piece.
  binding.failFileWrite(3, ErrorNumber::DiskFull, 2);
  terminal.type("\r\r");
  saveTwoLines(channel, "DEAL07");
  // Each failure gives the file up; each retry opens it afresh and sends all that went before.
  std::vector<std::string> writes;
  for (const FakeBinding::Attempt& attempt : binding.attempts()) {
    // Failed writes are listed as well, marked by a suffix, so the order of failures and resends
    // can be compared in one list.
    if (attempt.operation == Op::WriteFile)
      writes.push_back(attempt.bytes + (attempt.error != ErrorNumber::None ? " 61" : ""));
  }
  EXPECT_EQ(writes, (Names{"\"Ann\"\r\n", "1500", ",2.5\r\n 61", "\"Ann\"\r\n1500 61",
                           "\"Ann\"\r\n1500", ",2.5\r\n"}));
  EXPECT_EQ(binding.fileOpenNames(), (Names{"DEAL07", "DEAL07", "DEAL07"}));
  EXPECT_EQ(binding.fileAbandons(), 2);
  EXPECT_EQ(binding.file("DEAL07"), "\"Ann\"\r\n1500,2.5\r\n");
  EXPECT_EQ(answered(0), "DISK FULL. REPLACE AND PRESS ENTER.");
  EXPECT_EQ(answered(1), "DISK FULL. REPLACE AND PRESS ENTER.");
}

// DeviceUnavailable is neither a recoverable error here nor one of the bad-name errors, so a fresh
// open is not tried: the flow ends with status 1. After the file is given up, the old content must
// still be stored.
TEST_F(DataFileChannel, AnUntreatedErrorAtASaveStillEndsTheProgramAndTheOldFileStays) {
  binding.putFile("DEAL07", kOldFile);
  binding.failFileWrite(2, ErrorNumber::DeviceUnavailable);
  terminal.type("x");
  ProgramEnd end = runFlow(console, [&] { saveTwoLines(channel, "DEAL07"); });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(row(2), "Device unavailable in DEAL07");
  channel.abandonFile();
  EXPECT_EQ(binding.file("DEAL07"), kOldFile);
}

}  // namespace
}  // namespace console
