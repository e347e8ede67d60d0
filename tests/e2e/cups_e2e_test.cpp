// Kelbrit printing through a real print system: a private CUPS scheduler of the test's own (its own
// configuration, spool, cache, state and log folders, a unix socket in a scratch folder) with one
// queue whose device is a file, and LPT2 pointed at it by the user's printer configuration
// ("LPT2 = lp -h <socket> -d desk"). Each copy must come out of CUPS as one job, byte for byte
// the copy Kelbrit writes to a spool file for the same deal. Nothing of the machine's own
// printing is touched.
//
// The scheduler has to run as root. With CI=true the test always runs (and fails when it
// cannot); elsewhere it is skipped, saying why, when it is not root or CUPS is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/configured_printers.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/short_deal.h"
#include "tests/pty/pty_session.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCupsWaitMs = 30000;

bool ciRun() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// What is missing for this test to run here; empty when nothing is.
std::string whatIsMissing() {
  if (::geteuid() != 0) return "the private CUPS scheduler must run as root";
  for (const char* program :
       {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/bin/lp", "/usr/bin/lpstat"}) {
    if (::access(program, X_OK) != 0)
      return std::string(program) + " is not installed (Debian's cups, cups-client)";
  }
  if (::access("/usr/lib/cups/filter/gziptoany", X_OK) != 0) {
    return "/usr/lib/cups/filter/gziptoany is not installed (Debian's cups-core-drivers)";
  }
  return "";
}

// A program run with `arguments` (its path first), standard input from /dev/null; its output,
// and its wait status (nothing when it did not end within `timeoutMs`; then it is killed).
using CommandRun = pty::DetachedRun;

CommandRun runCommand(const std::vector<std::string>& arguments, int timeoutMs = kCupsWaitMs) {
  pty::Launch launch;
  launch.path = arguments.at(0);
  launch.args.assign(arguments.begin() + 1, arguments.end());
  return pty::runWithoutTerminal(launch, timeoutMs);
}

bool succeeded(const CommandRun& run) {
  return run.status && WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 0;
}

// A pass-through driver: CUPS hands every document unchanged to the file device (a raw queue
// would write nothing to a file device in CUPS 2.4).
constexpr const char* kPassThroughDriver = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASS.PPD"
*Manufacturer: "Dealer suite tests"
*Product: "(Pass through)"
*ModelName: "Pass through"
*ShortNickName: "Pass through"
*NickName: "Pass through"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "text/plain 0 gziptoany"
*cupsFilter: "application/octet-stream 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
)ppd";

// A driver whose printer takes PDF: CUPS turns the text into pages with its text filter, as an
// office's PDF or laser queue does, and the file device receives the PDF.
constexpr const char* kPdfDriver = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PDF.PPD"
*Manufacturer: "Dealer suite tests"
*Product: "(PDF file)"
*ModelName: "PDF file"
*ShortNickName: "PDF file"
*NickName: "PDF file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 -"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
)ppd";

// A CUPS scheduler of the test's own in `folder`, with the queue "desk" printing to `output()`.
class PrivateCups {
 public:
  explicit PrivateCups(const fs::path& folder) : folder_(folder) {
    for (const char* sub : {"root", "spool", "cache", "state", "tmp", "log"})
      fs::create_directories(folder_ / sub);
    writeFile(folder_ / "root/cupsd.conf",
              "Listen " + socket() +
                  "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                  "DefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                  "  </Limit>\n</Policy>\n");
    const std::string f = folder_.string();
    writeFile(folder_ / "root/cups-files.conf",
              "ServerRoot " + f + "/root\nRequestRoot " + f + "/spool\nCacheDir " + f +
                  "/cache\nStateDir " + f + "/state\nTempDir " + f + "/tmp\nAccessLog " + f +
                  "/log/access_log\nErrorLog " + f + "/log/error_log\nPageLog " + f +
                  "/log/page_log\nFileDevice Yes\n");
    writeFile(folder_ / "pass.ppd", kPassThroughDriver);
    writeFile(folder_ / "pdf.ppd", kPdfDriver);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int devNull = ::open("/dev/null", O_RDWR);
      ::dup2(devNull, STDIN_FILENO);
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
      const std::string conf = f + "/root/cupsd.conf";
      const std::string files = f + "/root/cups-files.conf";
      ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~PrivateCups() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  std::string socket() const { return (folder_ / "cups.sock").string(); }
  fs::path output() const { return folder_ / "desk.out"; }

  // Waits for the scheduler to answer, then sets up the queue "desk".
  ::testing::AssertionResult start() {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kCupsWaitMs);
    while (runCommand({"/usr/bin/lpstat", "-h", socket(), "-r"}, 5000).out !=
           "scheduler is running\n") {
      if (Clock::now() > deadline)
        return ::testing::AssertionFailure() << "the private cupsd did not answer";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const CommandRun added =
        runCommand({"/usr/sbin/lpadmin", "-h", socket(), "-p", "desk", "-v",
                    "file://" + output().string(), "-E", "-P", (folder_ / "pass.ppd").string()});
    if (!succeeded(added))
      return ::testing::AssertionFailure() << "lpadmin could not add the queue";
    return ::testing::AssertionSuccess();
  }

  // The queue "pdf", whose PDF pages go to `pdfOutput()`.
  ::testing::AssertionResult addPdfQueue() {
    const CommandRun added =
        runCommand({"/usr/sbin/lpadmin", "-h", socket(), "-p", "pdf", "-v",
                    "file://" + pdfOutput().string(), "-E", "-P", (folder_ / "pdf.ppd").string()});
    if (!succeeded(added))
      return ::testing::AssertionFailure() << "lpadmin could not add the PDF queue";
    return ::testing::AssertionSuccess();
  }
  fs::path pdfOutput() const { return folder_ / "pdf.out"; }

  // The jobs of `queue` that CUPS has completed, one line each.
  int completedJobs(const std::string& queue = "desk") const {
    const std::string out =
        runCommand({"/usr/bin/lpstat", "-h", socket(), "-W", "completed", "-o", queue}).out;
    int lines = 0;
    for (char c : out) lines += c == '\n' ? 1 : 0;
    return lines;
  }
  bool waitForCompletedJobs(int jobs, const std::string& queue = "desk") const {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kCupsWaitMs);
    while (completedJobs(queue) < jobs) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }

 private:
  fs::path folder_;
  pid_t pid_ = -1;
};

// Skips the test, saying why, when `missing` names something (fails it under CI=true).
#define SKIP_WHEN_MISSING(missing)                    \
  do {                                                \
    const std::string what = (missing);               \
    if (!what.empty()) {                              \
      if (ciRun()) FAIL() << "CI=true, but " << what; \
      GTEST_SKIP() << "skipped: " << what;            \
    }                                                 \
  } while (false)

// A scratch folder that the scheduler's filters, which run as its own user, can reach.
void openToTheScheduler(const ScratchDirectory& scratch) {
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
}

TEST(KelbritThroughCups, AnAnalysisAndAnotherCopyAreTwoJobsEachTheCopyOfTheSpoolFile) {
  SKIP_WHEN_MISSING(whatIsMissing());
  ScratchDirectory scratch;
  openToTheScheduler(scratch);
  PrivateCups cups(scratch.path() / "cups");
  ASSERT_TRUE(cups.start());

  // The same deal printed twice on a spool file, as Kelbrit prints without a command.
  fs::create_directories(scratch.path() / "spool-desk");
  fs::create_directories(scratch.path() / "no-config");
  {
    PtySession kelbrit(kelbritIn(scratch.path() / "spool-desk", scratch.path() / "no-config"));
    throughTheBannerAndTheDeal(kelbrit);
    printTheFirstCopy(kelbrit, "2", kCupsWaitMs);
    printAnotherCopy(kelbrit, kCupsWaitMs);
    endKelbrit(kelbrit);
  }
  const std::string spooled = fileText(scratch.path() / "spool-desk/LPT2.PRN");
  const std::string copy = kelbritShortDealCopy();
  ASSERT_EQ(spooled, copy + copy);

  // LPT2 pointed at the CUPS queue.
  fs::create_directories(scratch.path() / "config/dealer-suite");
  writeFile(scratch.path() / "config/dealer-suite/printers",
            "# the office printer\nLPT2 = lp -h " + cups.socket() + " -d desk\n");
  fs::create_directories(scratch.path() / "cups-desk");
  PtySession kelbrit(kelbritIn(scratch.path() / "cups-desk", scratch.path() / "config"));
  throughTheBannerAndTheDeal(kelbrit);
  printTheFirstCopy(kelbrit, "2", kCupsWaitMs);
  ASSERT_TRUE(cups.waitForCompletedJobs(1)) << "CUPS did not complete the first copy";
  EXPECT_EQ(cups.completedJobs(), 1);
  const std::string handed = kelbritShortDealCommandCopy();
  EXPECT_EQ(fileText(cups.output()), handed);

  printAnotherCopy(kelbrit, kCupsWaitMs);
  ASSERT_TRUE(cups.waitForCompletedJobs(2)) << "CUPS did not complete the second copy";
  EXPECT_EQ(cups.completedJobs(), 2);
  EXPECT_EQ(fileText(cups.output()), handed);  // the device file holds the last job alone

  // lp's "request id is ..." went nowhere near the screen, and no spool file was made.
  EXPECT_EQ(kelbrit.output().find("request id"), std::string::npos);
  EXPECT_FALSE(fs::exists(scratch.path() / "cups-desk/LPT2.PRN"));
  endKelbrit(kelbrit);
  EXPECT_EQ(cups.completedJobs(), 2);
}

// What the PDF queue needs besides the scheduler: the text filter and a page counter.
std::string whatIsMissingForPdf() {
  if (std::string missing = whatIsMissing(); !missing.empty()) return missing;
  if (::access("/usr/lib/cups/filter/texttopdf", X_OK) != 0)
    return "/usr/lib/cups/filter/texttopdf is not installed (Debian's cups-filters)";
  if (::access("/usr/bin/pdfinfo", X_OK) != 0)
    return "/usr/bin/pdfinfo is not installed (Debian's poppler-utils)";
  return "";
}

// The pages of the PDF at `path`, as pdfinfo counts them; nothing when it cannot tell.
std::optional<int> pdfPages(const fs::path& path) {
  const CommandRun info = runCommand({"/usr/bin/pdfinfo", path.string()});
  const std::size_t at = info.out.find("\nPages:");
  if (!succeeded(info) || at == std::string::npos) return std::nullopt;
  return std::stoi(info.out.substr(at + 8));
}

TEST(KelbritThroughCups, EachCopyOnAPdfQueueHasExactlyThePagesOfThePrintout) {
  SKIP_WHEN_MISSING(whatIsMissingForPdf());
  ScratchDirectory scratch;
  openToTheScheduler(scratch);
  PrivateCups cups(scratch.path() / "cups");
  ASSERT_TRUE(cups.start());
  ASSERT_TRUE(cups.addPdfQueue());
  // The short deal's printout has two pages, each ended by a form feed.
  const std::string copy = kelbritShortDealCopy();
  ASSERT_EQ(std::count(copy.begin(), copy.end(), '\f'), 2);

  fs::create_directories(scratch.path() / "config/dealer-suite");
  writeFile(scratch.path() / "config/dealer-suite/printers",
            "LPT3 = lp -h " + cups.socket() + " -d pdf\n");
  fs::create_directories(scratch.path() / "desk");
  PtySession kelbrit(kelbritIn(scratch.path() / "desk", scratch.path() / "config"));
  throughTheBannerAndTheDeal(kelbrit);
  printTheFirstCopy(kelbrit, "3", kCupsWaitMs);
  ASSERT_TRUE(cups.waitForCompletedJobs(1, "pdf")) << "CUPS did not complete the first copy";
  EXPECT_EQ(pdfPages(cups.pdfOutput()), 2);
  printAnotherCopy(kelbrit, kCupsWaitMs);
  ASSERT_TRUE(cups.waitForCompletedJobs(2, "pdf")) << "CUPS did not complete the second copy";
  EXPECT_EQ(pdfPages(cups.pdfOutput()), 2);  // the device file holds the last job alone
  endKelbrit(kelbrit);
  EXPECT_EQ(cups.completedJobs("pdf"), 2);
}

}  // namespace
}  // namespace e2e
