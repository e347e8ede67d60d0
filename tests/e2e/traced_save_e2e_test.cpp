// A save through the system's binding whose writes the system refuses half-way (EACCES, as when
// a network file system revokes access or the temporary file is made immutable), injected by a
// tracer into the fixture program's write calls: the save asks for a new name and writes the
// whole file there, the old file untouched. And a listing whose reads of a deal fail with
// ESTALE, as a network file system answers when another machine's save replaces the file.
// The tracer also shows what makes a save last: the temporary file flushed after its last write
// and before its rename, the folder flushed after the rename, and every descriptor the save
// opens closed on exec.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

#ifndef SAVE_FIXTURE_PATH
#error "SAVE_FIXTURE_PATH names the save_fixture program"
#endif

namespace e2e {
namespace {

const std::string kStrace = "/usr/bin/strace";
constexpr int kRunDeadlineMs = 20000;

using TracedRun = pty::DetachedRun;

// Runs `argv` without a terminal, at most kRunDeadlineMs (then it is killed).
TracedRun runCapturingOutput(const std::vector<std::string>& argv) {
  pty::Launch launch;
  launch.path = argv.at(0);
  launch.args.assign(argv.begin() + 1, argv.end());
  return pty::runWithoutTerminal(launch, kRunDeadlineMs);
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool tracerWorks(std::string& why) {
#ifdef SUITE_E2E_ASAN
  // The sanitizer runtime makes write calls of its own (so the third is not the file's third
  // line), and LeakSanitizer refuses to run under a tracer.
  why =
      "the sanitizer runtime's own writes and LeakSanitizer do not go with a tracer counting "
      "writes";
  return false;
#endif
  if (::access(kStrace.c_str(), X_OK) != 0) {
    why = kStrace + " is not installed";
    return false;
  }
  const TracedRun probe = runCapturingOutput({kStrace, "-qq", "-o", "/dev/null", "/bin/true"});
  if (!probe.status || !WIFEXITED(*probe.status) || WEXITSTATUS(*probe.status) != 0) {
    why = "strace may not trace here (ptrace refused)";
    return false;
  }
  return true;
}

const std::string kOldFile = "\"an older file\"\r\n1500\r\n";

// The short deal as the save fixture saves it.
const std::string kSavedDeal =
    "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\",\"\",0,\"Kelvo\",\"\",\"\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",20000\r\n"
    "\"Sunroof\",1000\r\n"
    "\"EXIT\",0\r\n"
    "0,0,0,\"\",\"\",0,\"\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",0,\"\",0\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"EXIT\"\r\n"
    "\"\",0,0,\"\",0,0,0,0\r\n"
    "0,0,0,0,0\r\n";

// deals/DEAL07 holding kOldFile.
void putAnOldFileInDeals(const ScratchDirectory& directory) {
  std::filesystem::create_directory(directory.path() / "deals");
  std::ofstream old(directory.path() / "deals" / "DEAL07", std::ios::binary);
  old << kOldFile;
}

TEST(SavingThroughTheSystem, AWriteRefusedMidSaveAsksANewNameAndTheWholeDealIsSavedThere) {
  std::string why;
  if (!tracerWorks(why)) GTEST_SKIP() << why;
  ScratchDirectory directory;
  putAnOldFileInDeals(directory);
  // The fixture writes nothing but the file's lines until it ends: its third write is the
  // file's third line.
  const TracedRun run =
      runCapturingOutput({kStrace, "-qq", "-o", "/dev/null", "-e", "trace=write", "-e",
                          "inject=write:error=EACCES:when=3", SAVE_FIXTURE_PATH,
                          directory.path().string(), "DEAL07\\rdeals/\\rDEAL08\\r"});
  ASSERT_TRUE(run.status.has_value()) << "the traced save did not end";
  ASSERT_TRUE(WIFEXITED(*run.status)) << *run.status;
  EXPECT_EQ(WEXITSTATUS(*run.status), 0);
  // The fixture shows rows 13 to 16 at its end: the new-name message was answered and put away,
  // so the bottom of the drive-and-path box is whole again.
  std::string boxBottom = "    \u255a";
  for (int i = 0; i < 69; ++i) boxBottom += "\u2550";
  EXPECT_EQ(run.out, boxBottom + "\u255d\n\n\n\n");
  EXPECT_EQ(fileText(directory.path() / "deals" / "DEAL07"), kOldFile);
  EXPECT_EQ(fileText(directory.path() / "deals" / "DEAL08"), kSavedDeal);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path() / "deals")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DEAL07", "DEAL08"}));
}

// The system calls of a plain save of deals/DEAL07 over an old file, as the tracer saw them with
// `calls` (one a line, each descriptor followed by its path, "3</tmp/x/deals>"); empty when the
// save did not end well, with the reason added to the test's failures.
std::vector<std::string> tracedSave(const ScratchDirectory& directory, const std::string& calls) {
  putAnOldFileInDeals(directory);
  const std::string trace = (directory.path() / "trace").string();
  const TracedRun run =
      runCapturingOutput({kStrace, "-qq", "-y", "-o", trace, "-e", "trace=" + calls,
                          SAVE_FIXTURE_PATH, directory.path().string(), "DEAL07\\rdeals/\\r"});
  if (!run.status || !WIFEXITED(*run.status) || WEXITSTATUS(*run.status) != 0) {
    ADD_FAILURE() << "the traced save did not end well: " << run.err;
    return {};
  }
  EXPECT_EQ(fileText(directory.path() / "deals" / "DEAL07"), kSavedDeal);
  std::vector<std::string> lines;
  std::istringstream text(fileText(trace));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The first line at or after `from` that begins with `start` and holds `part`; lines.size() when
// there is none.
std::size_t findCall(const std::vector<std::string>& lines, std::size_t from,
                     const std::string& start, const std::string& part) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].starts_with(start) && lines[i].find(part) != std::string::npos) return i;
  }
  return lines.size();
}

// Whether the traced call `line` was a flush (fsync or fdatasync) of `path` that succeeded.
bool flushes(const std::string& line, const std::string& path) {
  return (line.starts_with("fsync(") || line.starts_with("fdatasync(")) &&
         line.find("<" + path + ">)") != std::string::npos && line.ends_with("= 0");
}

// A rename only lasts once the folder that holds the name is on the disk, and the renamed file
// must be there before: else a crash after the save can leave the name empty or the old file.
TEST(SavingThroughTheSystem, TheFileIsFlushedAfterItsLastWriteBeforeItsRenameAndTheFolderAfter) {
  std::string why;
  if (!tracerWorks(why)) GTEST_SKIP() << why;
  ScratchDirectory directory;
  const std::vector<std::string> calls =
      tracedSave(directory, "write,fsync,fdatasync,rename,renameat,renameat2");
  ASSERT_FALSE(calls.empty());
  const std::string deals = std::filesystem::canonical(directory.path() / "deals").string();
  // renameat(4</x/deals>, ".DEAL07.host.12-1.tmp", 4</x/deals>, "DEAL07") = 0
  const std::size_t rename = findCall(calls, 0, "rename", ", \"DEAL07\") = 0");
  ASSERT_LT(rename, calls.size()) << joined(calls);
  const std::size_t nameStart = calls[rename].find('"') + 1;
  const std::string temporary =
      deals + "/" + calls[rename].substr(nameStart, calls[rename].find('"', nameStart) - nameStart);
  std::size_t lastWrite = calls.size();
  for (std::size_t i = 0; i < rename; ++i) {
    if (calls[i].starts_with("write(") && calls[i].find("<" + temporary + ">") != std::string::npos)
      lastWrite = i;
  }
  ASSERT_LT(lastWrite, rename) << "no write of " << temporary << "\n" << joined(calls);
  bool fileFlushed = false;
  for (std::size_t i = lastWrite + 1; i < rename; ++i) fileFlushed |= flushes(calls[i], temporary);
  EXPECT_TRUE(fileFlushed) << "no flush of " << temporary << " between its last write and its "
                           << "rename\n"
                           << joined(calls);
  bool folderFlushed = false;
  for (std::size_t i = rename + 1; i < calls.size(); ++i) folderFlushed |= flushes(calls[i], deals);
  EXPECT_TRUE(folderFlushed) << "no flush of " << deals << " after the rename\n" << joined(calls);
}

// Whether the traced call `line` gave the program new descriptors: a pipe made, or a result that
// is a descriptor and its path ("= 3</x/deals>"; "= 0", "= 0x8001 (flags ...)" and "= -1 ENOENT
// (...)" are none).
bool givesDescriptors(const std::string& line) {
  if (line.starts_with("pipe")) return line.ends_with(") = 0");
  const std::size_t result = line.rfind(") = ");
  return result != std::string::npos && line.find('<', result) != std::string::npos;
}

// A print command or any program started while a save is under way inherits none of its files:
// every call that gives the save a descriptor asks for it to be closed on exec.
TEST(SavingThroughTheSystem, EveryDescriptorASaveOpensIsClosedOnExec) {
  std::string why;
  if (!tracerWorks(why)) GTEST_SKIP() << why;
  ScratchDirectory directory;
  const std::vector<std::string> calls = tracedSave(
      directory, "open,openat,openat2,creat,dup,dup2,dup3,fcntl,pipe,pipe2,socket,accept4");
  ASSERT_FALSE(calls.empty());
  const std::string temporaryLead =
      std::filesystem::canonical(directory.path() / "deals").string() + "/.DEAL07.";
  bool temporaryOpened = false;
  for (const std::string& call : calls) {
    if (!givesDescriptors(call)) continue;
    temporaryOpened |= call.find("= ", call.rfind(") = ")) != std::string::npos &&
                       call.find(temporaryLead, call.rfind(") = ")) != std::string::npos;
    EXPECT_NE(call.find("CLOEXEC"), std::string::npos) << call;
  }
  EXPECT_TRUE(temporaryOpened) << "the save's temporary file was not seen opened\n"
                               << joined(calls);
}

// A file server that does not answer in time (a `softerr` mount answers ETIMEDOUT) is a disk
// fault, as EIO from a `soft` mount is, not a bad name: the save shows "BAD DISK", and the name
// typed as the answer saves the deal there.
TEST(SavingThroughTheSystem, AServerThatDoesNotAnswerInTimeIsABadDiskAndAnotherNameSaves) {
  std::string why;
  if (!tracerWorks(why)) GTEST_SKIP() << why;
  ScratchDirectory directory;
  putAnOldFileInDeals(directory);
  // The save's first look at its file's name times out.
  const TracedRun run = runCapturingOutput(
      {kStrace, "-qq", "-o", "/dev/null", "-P", (directory.path() / "deals" / "DEAL07").string(),
       "-e", "trace=lstat,newfstatat", "-e", "inject=lstat,newfstatat:error=ETIMEDOUT:when=1",
       SAVE_FIXTURE_PATH, directory.path().string(), "DEAL07\\rdeals/\\rdeals/DEAL08\\r"});
  ASSERT_TRUE(run.status.has_value()) << "the traced save did not end";
  ASSERT_TRUE(WIFEXITED(*run.status)) << *run.status;
  EXPECT_EQ(WEXITSTATUS(*run.status), 0);
  // The message over the box's lower edge with the new name typed after it, as it stood when
  // ENTER answered it; then put away, the box's lower edge whole again (rows 13 to 16).
  std::string edge;
  for (int i = 0; i < 28; ++i) edge += "\u2550";
  EXPECT_NE(
      run.err.find("at ENTER: BAD DISK. REPLACE AND PRESS ENTER.deals/DEAL08" + edge + "\u255d\n"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("BAD FILE NAME"), std::string::npos) << run.err;
  std::string boxBottom = "    \u255a";
  for (int i = 0; i < 69; ++i) boxBottom += "\u2550";
  EXPECT_EQ(run.out, boxBottom + "\u255d\n\n\n\n");
  EXPECT_EQ(fileText(directory.path() / "deals" / "DEAL07"), kOldFile);
  EXPECT_EQ(fileText(directory.path() / "deals" / "DEAL08"), kSavedDeal);
}

// The file is read again, a few times at most; a file that stays stale is left out as a file
// that cannot be read.
TEST(ListingThroughTheSystem, AStaleReadOfADealReadsItAgainAFewTimesAtMost) {
  std::string why;
  if (!tracerWorks(why)) GTEST_SKIP() << why;
  ScratchDirectory directory;
  const std::filesystem::path deal = directory.path() / "DEAL07";
  {
    std::ofstream out(deal, std::ios::binary);
    out << kSavedDeal;
  }
  const std::string header =
      "File name  Date     Purchaser    Vehicle         Balance       Loan   Rate Years\n";
  const std::string listed =
      header + "DEAL07                           Kelvo              0.00       0.00     0%   0-0\n";
  const struct {
    const char* failingReads;
    std::string out;
  } cases[] = {{"1", listed}, {"1..2", listed}, {"1+", header}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failingReads);
    const TracedRun run = runCapturingOutput(
        {kStrace, "-qq", "-o", "/dev/null", "-P", deal.string(), "-e", "trace=read", "-e",
         std::string("inject=read:error=ESTALE:when=") + c.failingReads,
         std::string(SUITE_BIN_DIR) + "/sorvane", "--list", directory.path().string()});
    ASSERT_TRUE(run.status.has_value()) << "the traced listing did not end";
    EXPECT_TRUE(WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 0) << *run.status;
    EXPECT_EQ(run.out, c.out);
  }
}

}  // namespace
}  // namespace e2e
