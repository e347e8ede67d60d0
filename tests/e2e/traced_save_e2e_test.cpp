// A save through the system's binding whose writes the system refuses half-way (EACCES, as when
// a network file system revokes access or the temporary file is made immutable), injected by a
// tracer into the fixture program's write calls: the save asks for a new name and writes the
// whole file there, the old file untouched. And a listing whose reads of a deal fail with
// ESTALE, as a network file system answers when another machine's save replaces the file.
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
