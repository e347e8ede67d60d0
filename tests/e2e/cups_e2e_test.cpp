// Kelbrit printing through a real print system: a private CUPS scheduler of the test's own (its own
// configuration, spool, cache, state and log folders, a unix socket in a scratch folder) with one
// queue whose device is a file, and LPT2 pointed at it by the user's printer configuration
// ("LPT2 = lp -h <socket> -d desk"). Each copy must come out of CUPS as one job, byte for byte
// the copy Kelbrit writes to a spool file for the same deal. Then every program's report printed
// through PDF queues on Letter and A4 with the options of the example printers file, measured
// with pdftotext's boxes: every line whole at its columns, within the margins, on the sheets the
// report's form feeds make. Nothing of the machine's own printing is touched.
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/output_device.h"
#include "console/printer_questions.h"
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
// office's PDF or laser queue does, and the file device receives the PDF. Its sheets are printable
// to the edge, as those of Debian's PDF printer (printer-driver-cups-pdf) are: only the options of
// the job give the page a margin.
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
*PageSize A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
*PaperDimension A4: "595 842"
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

  // The PDF queue `queue` on sheets of `media` ("Letter", "A4"), whose PDF pages go to
  // `pdfOutput(queue)`.
  ::testing::AssertionResult addPdfQueue(const std::string& queue = "pdf",
                                         const std::string& media = "Letter") {
    const CommandRun added = runCommand({"/usr/sbin/lpadmin", "-h", socket(), "-p", queue, "-v",
                                         "file://" + pdfOutput(queue).string(), "-E", "-P",
                                         (folder_ / "pdf.ppd").string()});
    if (!succeeded(added))
      return ::testing::AssertionFailure() << "lpadmin could not add the PDF queue";
    const CommandRun sized =
        runCommand({"/usr/sbin/lpadmin", "-h", socket(), "-p", queue, "-o", "PageSize=" + media});
    if (!succeeded(sized))
      return ::testing::AssertionFailure() << "lpadmin could not give the queue " << media;
    return ::testing::AssertionSuccess();
  }
  fs::path pdfOutput(const std::string& queue = "pdf") const { return folder_ / (queue + ".out"); }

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
  for (const char* program : {"/usr/bin/pdfinfo", "/usr/bin/pdftotext"}) {
    if (::access(program, X_OK) != 0)
      return std::string(program) + " is not installed (Debian's poppler-utils)";
  }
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

// --- the example's paper: every report through a PDF queue ---

#ifndef SUITE_EXAMPLE_PRINTERS
#error "SUITE_EXAMPLE_PRINTERS names the example printers file"
#endif

const std::string kSorvane = std::string(SUITE_BIN_DIR) + "/sorvane";
const std::string kTavrik = std::string(SUITE_BIN_DIR) + "/tavrik";
const std::string kOlvenna = std::string(SUITE_BIN_DIR) + "/olvenna";

// The command of the example's PDF printer, as the example printers file gives it.
std::string examplePdfCommand() {
  std::ifstream in(SUITE_EXAMPLE_PRINTERS);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("LPT3 = ")) return line.substr(7);
  }
  ADD_FAILURE() << SUITE_EXAMPLE_PRINTERS << " has no LPT3 line";
  return "";
}

// The example's command sent to `queue` of the private scheduler instead of the machine's "PDF".
std::string throughPrivateQueue(const std::string& command, const PrivateCups& cups,
                                const std::string& queue) {
  const std::string names = "lp -d PDF";
  EXPECT_TRUE(command.starts_with(names)) << command;
  return "lp -h " + cups.socket() + " -d " + queue + command.substr(names.size());
}

// The number that `-o name=N` gives in `command`; nothing when it is not there.
std::optional<double> optionValue(const std::string& command, const std::string& name) {
  const std::string option = "-o " + name + "=";
  const std::size_t at = command.find(option);
  if (at == std::string::npos) return std::nullopt;
  return std::stod(command.substr(at + option.size()));
}

// The paper the example's options ask for, in points: the margins, the width of a character
// (cpi) and the distance of one line from the next (lpi).
struct Paper {
  double left = 0, right = 0, top = 0, bottom = 0;
  double character = 0, line = 0;
};

Paper paperOf(const std::string& command) {
  Paper paper;
  for (auto [name, value] : {std::pair{"page-left", &paper.left},
                             {"page-right", &paper.right},
                             {"page-top", &paper.top},
                             {"page-bottom", &paper.bottom}}) {
    const std::optional<double> given = optionValue(command, name);
    EXPECT_TRUE(given.has_value()) << "the example gives no " << name << ": " << command;
    *value = given.value_or(0);
  }
  const std::optional<double> cpi = optionValue(command, "cpi");
  const std::optional<double> lpi = optionValue(command, "lpi");
  EXPECT_TRUE(cpi && lpi) << "the example gives no cpi or lpi: " << command;
  paper.character = 72.0 / cpi.value_or(10);
  paper.line = 72.0 / lpi.value_or(6);
  return paper;
}

// A printed row of a report: its line on the report's page, the columns (from 0) of its first
// and last character that is not blank, and its length with the blanks after them (which the
// print system may draw as well).
struct ReportRow {
  int line;
  int first;
  int last;
  int length;
};
struct ReportPage {
  int lines = 0;
  std::vector<ReportRow> rows;
};

// The pages of a copy as its form feeds make them; each line ends with CR LF, and what follows a
// form feed is the first line of the next page.
std::vector<ReportPage> reportPages(const std::string& copy) {
  std::vector<ReportPage> pages(1);
  std::size_t start = 0;
  while (start < copy.size()) {
    std::size_t end = copy.find('\n', start);
    if (end == std::string::npos) end = copy.size();
    std::string line = copy.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t feed;
    while ((feed = line.find('\f')) != std::string::npos) {
      // what stands before a form feed would end this page; no report writes anything there
      if (feed > 0) ADD_FAILURE() << "text before a form feed: " << line;
      pages.emplace_back();
      line.erase(0, feed + 1);
    }
    ReportPage& page = pages.back();
    int column = 0, first = -1, last = -1;
    for (const char ch : line) {
      if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) continue;  // a character's later bytes
      if (ch != ' ') {
        if (first < 0) first = column;
        last = column;
      }
      ++column;
    }
    if (first >= 0) page.rows.push_back({page.lines, first, last, column});
    ++page.lines;
  }
  // Nothing after the last form feed but its line end: no page.
  if (pages.size() > 1 && pages.back().rows.empty()) pages.pop_back();
  return pages;
}

// A line of text on a printed page, as pdftotext's boxes give it: the words of one height.
struct PrintedLine {
  double xMin, yMin, xMax, yMax;
};
struct PrintedPage {
  double width = 0, height = 0;
  std::vector<PrintedLine> lines;
};

std::vector<PrintedPage> printedPages(const fs::path& pdf) {
  const CommandRun boxes = runCommand({"/usr/bin/pdftotext", "-bbox", pdf.string(), "-"});
  EXPECT_TRUE(succeeded(boxes)) << "pdftotext -bbox failed on " << pdf;
  std::vector<PrintedPage> pages;
  std::istringstream in(boxes.out);
  std::string tag;
  while (std::getline(in, tag)) {
    PrintedPage page;
    PrintedLine word{};
    if (std::sscanf(tag.c_str(), " <page width=\"%lf\" height=\"%lf\"", &page.width,
                    &page.height) == 2) {
      pages.push_back(page);
    } else if (std::sscanf(tag.c_str(),
                           " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &word.xMin,
                           &word.yMin, &word.xMax, &word.yMax) == 4 &&
               !pages.empty()) {
      std::vector<PrintedLine>& lines = pages.back().lines;
      auto same = std::find_if(lines.begin(), lines.end(), [&](const PrintedLine& line) {
        return std::abs(line.yMin - word.yMin) < 0.5;
      });
      if (same == lines.end()) {
        lines.push_back(word);
      } else {
        same->xMin = std::min(same->xMin, word.xMin);
        same->xMax = std::max(same->xMax, word.xMax);
      }
    }
  }
  for (PrintedPage& page : pages) {
    std::sort(page.lines.begin(), page.lines.end(),
              [](const PrintedLine& a, const PrintedLine& b) { return a.yMin < b.yMin; });
  }
  return pages;
}

// The lines that fit on a sheet of `height` points between the margins.
int linesOnASheet(const Paper& paper, double height) {
  return static_cast<int>((height - paper.top - paper.bottom) / paper.line + 1e-6);
}

// Checks that `copy` came out of the PDF at `pdf` whole on `paper`: every line on one line at its
// columns (none wrapped, none cut), within the margins, each at its place below the one before; a
// report page that fits the sheet on a sheet of its own, one that does not (`keepsPages` false)
// going on at the top of the next sheet.
void expectOnPaper(const std::string& copy, const fs::path& pdf, const Paper& paper,
                   bool keepsPages) {
  const std::vector<ReportPage> report = reportPages(copy);
  const std::vector<PrintedPage> printed = printedPages(pdf);
  ASSERT_FALSE(printed.empty()) << "no pages in " << pdf;
  const int sheetLines = linesOnASheet(paper, printed.front().height);
  std::size_t sheet = 0;
  std::optional<double> firstLineTop;
  for (std::size_t p = 0; p < report.size(); ++p) {
    SCOPED_TRACE("report page " + std::to_string(p + 1));
    if (keepsPages) {
      EXPECT_LE(report[p].lines, sheetLines) << "a report page longer than the sheet";
    }
    std::size_t next = 0;  // the next printed line of the current sheet
    std::size_t sheetOfRow = sheet;
    for (const ReportRow& row : report[p].rows) {
      const std::size_t rowSheet = sheet + static_cast<std::size_t>(row.line / sheetLines);
      const int lineOnSheet = row.line % sheetLines;
      if (rowSheet != sheetOfRow) {
        sheetOfRow = rowSheet;
        next = 0;
      }
      SCOPED_TRACE("line " + std::to_string(row.line + 1));
      ASSERT_LT(rowSheet, printed.size()) << "fewer sheets than the report needs";
      const PrintedPage& page = printed[rowSheet];
      ASSERT_LT(next, page.lines.size()) << "sheet " << rowSheet + 1 << " lacks a line";
      const PrintedLine& line = page.lines[next++];
      EXPECT_NEAR(line.xMin, paper.left + row.first * paper.character, 0.5);
      EXPECT_GE(line.xMax, paper.left + (row.last + 1) * paper.character - 0.5);
      EXPECT_LE(line.xMax, paper.left + row.length * paper.character + 0.5);
      const double top = line.yMin - lineOnSheet * paper.line;
      if (!firstLineTop) firstLineTop = top;
      EXPECT_NEAR(top, *firstLineTop, 0.5) << "not at its place below the line before";
      // Within the margins; a glyph's box may reach a point below its line (the font's descent).
      EXPECT_GE(line.xMin, paper.left - 0.01);
      EXPECT_GE(line.yMin, paper.top - 0.01);
      EXPECT_LE(line.xMax, page.width - paper.right + 0.01);
      EXPECT_LE(line.yMax, page.height - paper.bottom + 1.0);
    }
    const std::size_t sheets =
        static_cast<std::size_t>(std::max(1, (report[p].lines + sheetLines - 1) / sheetLines));
    for (std::size_t s = sheet; s < sheet + sheets && s < printed.size(); ++s) {
      std::size_t rows = 0;
      for (const ReportRow& row : report[p].rows) {
        if (sheet + static_cast<std::size_t>(row.line / sheetLines) == s) ++rows;
      }
      EXPECT_EQ(printed[s].lines.size(), rows) << "sheet " << s + 1 << " holds other lines";
    }
    sheet += sheets;
  }
  EXPECT_EQ(printed.size(), sheet) << "the sheets are not the report's pages";
}

// A printers file in `configHome` that gives printer `printer` `command`.
void configurePrinter(const fs::path& configHome, int printer, const std::string& command) {
  fs::create_directories(configHome / "dealer-suite");
  writeFile(configHome / "dealer-suite/printers",
            console::printerName(printer) + " = " + command + "\n");
}

pty::Launch programIn(const std::string& path, const fs::path& folder, const fs::path& configHome) {
  pty::Launch launch;
  launch.path = path;
  launch.directory = folder.string();
  launch.environment = {"XDG_CONFIG_HOME=" + configHome.string()};
  return launch;
}

void expectEnded(PtySession& session) {
  const std::optional<int> status = session.waitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// Tavrik prints a ten-year loan and its table on LPT1 without stopping between the years.
void printTavrikLoan(PtySession& tavrik) {
  ASSERT_TRUE(tavrik.waitForTextAt(22, 27, "Press SpaceBar to continue")) << tavrik.screenText();
  tavrik.send(" ");
  ASSERT_TRUE(tavrik.waitForTextAt(8, 20, "Total Amount of your loan: $")) << tavrik.screenText();
  answer(tavrik, "100000", 10, 20, "Enter interest rate (EX 13=13%):");
  answer(tavrik, "12", 12, 20, "How many years will the loan be for:");
  tavrik.send("10\r");
  ASSERT_TRUE(tavrik.waitForText("Send output to [S]creen or [P]rinter")) << tavrik.screenText();
  tavrik.send("p");
  ASSERT_TRUE(tavrik.waitForText("Enter choice?")) << tavrik.screenText();
  tavrik.send("C\r");
  ASSERT_TRUE(tavrik.waitForText("Turn on printer - Press RETURN")) << tavrik.screenText();
  tavrik.send("\r");
  ASSERT_TRUE(tavrik.waitForText("Do you want an Amoritization table Y/N", kCupsWaitMs))
      << tavrik.screenText();
  tavrik.send("y");
  ASSERT_TRUE(tavrik.waitForText("Enter number of first payment month")) << tavrik.screenText();
  tavrik.send("1\r");
  ASSERT_TRUE(tavrik.waitForText("Run another analysis Y/N", kCupsWaitMs)) << tavrik.screenText();
  tavrik.send("n");
  expectEnded(tavrik);
}

// Olvenna prints a double declining balance schedule of a 30-year asset on LPT1.
void printOlvennaSchedule(PtySession& olvenna) {
  ASSERT_TRUE(olvenna.waitForTextAt(22, 27, "Press SpaceBar to continue")) << olvenna.screenText();
  olvenna.send(" ");
  ASSERT_TRUE(olvenna.waitForTextAt(21, 32, "Enter selection:")) << olvenna.screenText();
  olvenna.send("1\r");
  ASSERT_TRUE(olvenna.waitForTextAt(5, 16, "Enter cost of asset: $")) << olvenna.screenText();
  answer(olvenna, "10000", 7, 16, "Enter salvage value: $");
  answer(olvenna, "1000", 9, 16, "Enter life of asset in years:");
  olvenna.send("30\r");
  ASSERT_TRUE(olvenna.waitForText("Send output to [S]creen or [P]rinter")) << olvenna.screenText();
  olvenna.send("p");
  ASSERT_TRUE(olvenna.waitForText("Turn on printer and press ENTER")) << olvenna.screenText();
  olvenna.send("\r");
  ASSERT_TRUE(olvenna.waitForText("Press ENTER to continue", kCupsWaitMs)) << olvenna.screenText();
  olvenna.send("\r");
  ASSERT_TRUE(olvenna.waitForTextAt(21, 32, "Enter selection:")) << olvenna.screenText();
  olvenna.send("4\r");
  expectEnded(olvenna);
}

// Sorvane prints the short deal's analysis on `printer`, from the analysis menu back to it.
void printSorvaneAnalysis(PtySession& sorvane, const std::string& printer) {
  answer(sorvane, "1", 12, 25, console::printerNumberQuestion());
  answer(sorvane, printer, 12, 25, "Turn on printer and press ENTER");
  sorvane.send("\r");
  ASSERT_TRUE(sorvane.waitForTextAt(12, 29, "   Another Copy   Y/N: ", kCupsWaitMs))
      << sorvane.screenText();
  sorvane.send("n");
  ASSERT_TRUE(sorvane.waitForTextAt(16, 32, "Enter selection:")) << sorvane.screenText();
}

// The copy a print command gets of a report whose spool file holds `spooled`: without the line
// end after its last form feed.
std::string asACommandGetsIt(const std::string& spooled) {
  EXPECT_TRUE(spooled.ends_with("\f\r\n"));
  return spooled.substr(0, spooled.size() - 2);
}

class ReportsOnPaper : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WHEN_MISSING(whatIsMissingForPdf());
    openToTheScheduler(scratch);
    cups.emplace(scratch.path() / "cups");
    ASSERT_TRUE(cups->start());
    ASSERT_TRUE(cups->addPdfQueue("letter", "Letter"));
    ASSERT_TRUE(cups->addPdfQueue("a4", "A4"));
  }
  // The example's command on the private queue of that sheet.
  std::string command(const std::string& queue) {
    return throughPrivateQueue(examplePdfCommand(), *cups, queue);
  }
  fs::path folder(const std::string& name) {
    fs::create_directories(scratch.path() / name);
    return scratch.path() / name;
  }

  ScratchDirectory scratch;
  std::optional<PrivateCups> cups;
  const Paper paper = paperOf(examplePdfCommand());
};

TEST_F(ReportsOnPaper, TheExampleGivesMarginsOfHalfAnInchAndRoomForEightyColumns) {
  EXPECT_GE(paper.left, 36.0);
  EXPECT_GE(paper.top, 36.0);
  for (double width : {612.0, 595.0}) {  // Letter, A4
    EXPECT_LE(paper.left + 80 * paper.character + paper.right, width);
  }
}

// The test's PDF queue stands for Debian's PDF printer: its sheets are the same, printable to the
// edge (which is why the example's margins are needed).
TEST(PdfQueue, TheTestQueuesSheetsAreThoseOfDebiansPdfPrinter) {
  const fs::path driver = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";
  if (!fs::exists(driver)) {
    if (ciRun()) FAIL() << "CI=true, but " << driver << " is not installed";
    GTEST_SKIP() << "skipped: " << driver << " is not installed (Debian's printer-driver-cups-pdf)";
  }
  const std::string text = fileText(driver);
  for (const char* sheet : {"*ImageableArea Letter/US Letter: \"0 0 612 792\"",
                            "*ImageableArea A4/A4: \"0 0 595 842\""}) {
    EXPECT_NE(text.find(sheet), std::string::npos) << sheet;
  }
  const std::string ours = kPdfDriver;
  for (const char* sheet :
       {"*ImageableArea Letter: \"0 0 612 792\"", "*ImageableArea A4: \"0 0 595 842\""}) {
    EXPECT_NE(ours.find(sheet), std::string::npos) << sheet;
  }
}

TEST_F(ReportsOnPaper, KelbritsAnalysisOnLetterIsWholeOnThePagesItsFormFeedsMake) {
  configurePrinter(scratch.path() / "config", 3, command("letter"));
  PtySession kelbrit(kelbritIn(folder("desk"), scratch.path() / "config"));
  throughTheBannerAndTheDeal(kelbrit);
  printTheFirstCopy(kelbrit, "3", kCupsWaitMs);
  ASSERT_TRUE(cups->waitForCompletedJobs(1, "letter")) << "CUPS did not complete the copy";
  endKelbrit(kelbrit);
  expectOnPaper(kelbritShortDealCommandCopy(), cups->pdfOutput("letter"), paper, true);
}

TEST_F(ReportsOnPaper, SorvanesAnalysisOnA4IsWholeOnThePagesItsFormFeedsMake) {
  configurePrinter(scratch.path() / "config", 3, command("a4"));
  const fs::path desk = folder("desk");
  PtySession sorvane(programIn(kSorvane, desk, scratch.path() / "config"));
  enterShortDealInSorvane(sorvane);
  printSorvaneAnalysis(sorvane, "1");  // the spool file: what the copy is
  printSorvaneAnalysis(sorvane, "3");
  ASSERT_TRUE(cups->waitForCompletedJobs(1, "a4")) << "CUPS did not complete the copy";
  sorvane.send("4\r");
  expectEnded(sorvane);
  expectOnPaper(asACommandGetsIt(fileText(desk / "LPT1.PRN")), cups->pdfOutput("a4"), paper, true);
}

TEST_F(ReportsOnPaper, OlvennasScheduleOnA4IsWholeOnThePagesItsFormFeedsMake) {
  const fs::path spoolDesk = folder("spool-desk");
  {
    PtySession olvenna(programIn(kOlvenna, spoolDesk, folder("no-config")));
    printOlvennaSchedule(olvenna);
  }
  configurePrinter(scratch.path() / "config", 1, command("a4"));
  PtySession olvenna(programIn(kOlvenna, folder("desk"), scratch.path() / "config"));
  printOlvennaSchedule(olvenna);
  ASSERT_TRUE(cups->waitForCompletedJobs(1, "a4")) << "CUPS did not complete the schedule";
  const std::string copy = asACommandGetsIt(fileText(spoolDesk / "LPT1.PRN"));
  expectOnPaper(copy, cups->pdfOutput("a4"), paper, true);
}

// Tavrik's table is one page of its own, the years one under another: CUPS goes on to the next
// sheet where a sheet is full, within a year where it falls there, every line whole.
TEST_F(ReportsOnPaper, TavriksTableOnLetterIsWholeLineByLineAndGoesOnWhereASheetIsFull) {
  const fs::path spoolDesk = folder("spool-desk");
  {
    PtySession tavrik(programIn(kTavrik, spoolDesk, folder("no-config")));
    printTavrikLoan(tavrik);
  }
  configurePrinter(scratch.path() / "config", 1, command("letter"));
  PtySession tavrik(programIn(kTavrik, folder("desk"), scratch.path() / "config"));
  printTavrikLoan(tavrik);
  ASSERT_TRUE(cups->waitForCompletedJobs(1, "letter")) << "CUPS did not complete the table";
  expectOnPaper(asACommandGetsIt(fileText(spoolDesk / "LPT1.PRN")), cups->pdfOutput("letter"),
                paper, false);
}

// --printers against the private scheduler: a good queue, a missing one, a stopped one, and a
// scheduler that is not there.
TEST(PrintersThroughCups, EachQueueIsAskedAboutAndItsStateTold) {
  SKIP_WHEN_MISSING(whatIsMissing());
  ScratchDirectory scratch;
  openToTheScheduler(scratch);
  PrivateCups cups(scratch.path() / "cups");
  ASSERT_TRUE(cups.start());
  ASSERT_TRUE(cups.addPdfQueue("stopped", "Letter"));
  ASSERT_TRUE(succeeded(
      runCommand({"/usr/sbin/cupsdisable", "-h", cups.socket(), "-r", "Out of paper", "stopped"})));
  const std::string server = cups.socket();
  const std::string gone = (scratch.path() / "no-cupsd.sock").string();
  const fs::path config = scratch.path() / "config";
  fs::create_directories(config / "dealer-suite");
  writeFile(config / "dealer-suite/printers", "LPT1 = lp -h " + server + " -d desk\nLPT2 = lp -h " +
                                                  server + " -d NOSUCHQUEUE\nLPT3 = lp -h " +
                                                  server + " -d stopped\nLPT4 = lp -h " + gone +
                                                  " -d desk\n");
  pty::Launch launch = programIn(kKelbrit, scratch.path(), config);
  launch.args = {"--printers"};
  const pty::DetachedRun run = pty::runWithoutTerminal(launch);
  ASSERT_TRUE(run.status.has_value());
  EXPECT_EQ(WEXITSTATUS(*run.status), 1);
  const std::string file = (config / "dealer-suite/printers").string();
  EXPECT_EQ(run.out, "LPT1 ready: command lp -h " + server + " -d desk (" + file + ", line 1)\n" +
                         "LPT2 not ready: command lp -h " + server + " -d NOSUCHQUEUE (" + file +
                         ", line 2); NOSUCHQUEUE: no such queue\n" +
                         "LPT3 not ready: command lp -h " + server + " -d stopped (" + file +
                         ", line 3); stopped: queue stopped (Out of paper)\n" +
                         "LPT4 not ready: command lp -h " + gone + " -d desk (" + file +
                         ", line 4); the print system is not running\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace e2e
