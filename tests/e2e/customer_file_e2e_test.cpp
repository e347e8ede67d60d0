// Sorvane's customer files on a real pseudo-terminal, under limits. Retrieving files that are not
// customer files: a pipe whose writer sends nothing, /dev/zero and a file with a 100 MB line, the
// last two under a memory cap of 256 MB; each ends with the fatal report naming the file, the
// keyboard alive, in little memory, and the terminal given back. Saving under a file-size limit
// (as `ulimit -f` sets): a full disk, recovered once the limit is lifted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/short_deal.h"
#include "tests/pty/pty_session.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {
namespace {

const std::string kSorvane = std::string(SUITE_BIN_DIR) + "/sorvane";
// Ending after a key is prompt, however slow the build.
constexpr int kEndDeadlineMs = 1500;

pty::Launch sorvaneIn(const ScratchDirectory& directory, bool memoryCapped) {
  pty::Launch launch;
  launch.directory = directory.path().string();
  if (memoryCapped) {
    launch.path = kPrlimit;
    launch.args = {"--as=" + std::to_string(kMemoryCap), "--", kSorvane};
  } else {
    launch.path = kSorvane;
  }
  return launch;
}

// From the banner through "2- Retrieve Customer Data" and the two names, to the fatal report.
void retrieveAndSeeTheReport(PtySession& sorvane, const std::string& name, const std::string& path,
                             const std::string& report) {
  ASSERT_TRUE(sorvane.waitForTextAt(22, 27, "Press SpaceBar to continue")) << sorvane.screenText();
  sorvane.send(" ");
  ASSERT_TRUE(sorvane.waitForTextAt(15, 32, "Enter selection:")) << sorvane.screenText();
  answer(sorvane, "2", 12, 25, "Enter File Name: ");
  answer(sorvane, name, 12, 7, "Enter Drive & Path for Data File: ");
  sorvane.send(path + "\r");
  ASSERT_TRUE(sorvane.waitForTextAt(14, 1, report)) << sorvane.screenText();
  EXPECT_EQ(sorvane.rowText(14), report);
  EXPECT_EQ(sorvane.rowText(15), "Hit any key to return to system");
}

// The key after the report ends the program at once, status 1, the terminal given back.
void endWith(PtySession& sorvane, const std::string& key) {
  sorvane.send(key);
  const std::optional<int> status = sorvane.waitExit(kEndDeadlineMs);
  ASSERT_TRUE(status.has_value()) << "still running " << kEndDeadlineMs << " ms after the key";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_FALSE(showsRuntimeReport(sorvane.output())) << sorvane.output();
  expectTerminalGivenBack(sorvane);
}

TEST(SorvaneRetrieving, APipeWhoseWriterSendsNothingIsRefusedAndCtrlCEndsAtOnce) {
  ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() / "deals");
  const std::string pipe = (directory.path() / "deals" / "DEAL07").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // A writer that holds the pipe open and never writes.
  const int writer = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  PtySession sorvane(sorvaneIn(directory, false));
  retrieveAndSeeTheReport(sorvane, "DEAL07", "deals/", "Path/File access error in deals/DEAL07");
  endWith(sorvane, "\x03");
  ::close(writer);
}

TEST(SorvaneRetrieving, DevZeroUnderAMemoryCapIsRefusedAtOnce) {
  std::string why;
  if (!canCapMemory(why)) GTEST_SKIP() << why;
  ScratchDirectory directory;
  PtySession sorvane(sorvaneIn(directory, true));
  retrieveAndSeeTheReport(sorvane, "zero", "/dev/", "Path/File access error in /dev/zero");
  endWith(sorvane, "x");
}

TEST(SorvaneRetrieving, AHundredMegabyteLineUnderAMemoryCapEndsWithTheReportInLittleMemory) {
  std::string why;
  if (!canCapMemory(why)) GTEST_SKIP() << why;
  ScratchDirectory directory;
  {
    std::ofstream file(directory.path() / "BIG", std::ios::binary);
    file << '"';
    const std::string block(1024 * 1024, 'x');
    for (int i = 0; i < 100; ++i) file << block;
    file << "\",\"S1\"\r\n";
  }
  PtySession sorvane(sorvaneIn(directory, true));
  retrieveAndSeeTheReport(sorvane, "BIG", "./", "Line too long in ./BIG");
  endWith(sorvane, "x");
  // Read in constant memory: far below the line's size (ru_maxrss is in kilobytes).
  EXPECT_GT(sorvane.usage().ru_maxrss, 0L);
  EXPECT_LT(sorvane.usage().ru_maxrss, 32L * 1024) << "peak resident memory in KB";
}

TEST(SorvaneSaving, UnderAFileSizeLimitTheSaveIsADiskFullAndGoesOnOnceTheLimitIsLifted) {
  ScratchDirectory directory;
  pty::Launch launch;
  launch.directory = directory.path().string();
  launch.path = kPrlimit;
  launch.args = {"--fsize=200:unlimited", "--", kSorvane};  // soft : hard, so it can be lifted
  if (::access(kPrlimit.c_str(), X_OK) != 0) GTEST_SKIP() << kPrlimit << " is not there";
  PtySession sorvane(launch);
  enterShortDealInSorvane(sorvane);
  answer(sorvane, "2", 12, 25, "Enter File Name: ");
  answer(sorvane, "DEAL07", 12, 7, "Enter Drive & Path for Data File: ");
  answer(sorvane, "./", 13, 1, "DISK FULL. REPLACE AND PRESS ENTER.");
  // The program lives on, and the limit cut nothing into the folder.
  EXPECT_TRUE(sorvane.running());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{});
  const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
  ASSERT_EQ(::prlimit(sorvane.pid(), RLIMIT_FSIZE, &unlimited, nullptr), 0) << std::strerror(errno);
  answer(sorvane, "", 16, 32, "Enter selection:");
  std::ifstream file(directory.path() / "DEAL07", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved,
            "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"\",\"\",2024,\"Kelvo\",\"Sedan GL\",\"4-door\",\"Blue\"\r\n"
            "\"Grey\",\"Hard\",\"N\",\"New\",20000\r\n"
            "\"Sunroof\",1000\r\n"
            "\"EXIT\",0\r\n"
            "500,100,50,\"y\",\"n\",0,\"\",\"\"\r\n"
            "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"\",\"\",\"\",\"\",0,\"\",0\r\n"
            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
            "\"\",0,.05,\"y\",2000,9,1,3\r\n"
            "1000,21500,1075,20725,20725\r\n");
  for (char key : std::string("4\r")) sorvane.send(std::string(1, key));
  const std::optional<int> status = sorvane.waitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  expectTerminalGivenBack(sorvane);
}

}  // namespace
}  // namespace e2e
