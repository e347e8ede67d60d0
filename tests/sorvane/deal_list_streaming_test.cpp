// The listing read many files at once and streamed: the same bytes at every number of reads in
// flight, the lines handed on whole, a closed pipe that ends it, and memory that stays flat in
// the number of files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "sorvane/deal_columns.h"
#include "sorvane/deal_list.h"
#include "sorvane/list_arguments.h"
#include "sorvane_desk.h"
#include "tests/support/numbered_deal_file.h"
#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace sorvane {
namespace {

struct Listed {
  std::string out;
  std::string err;
  console::StreamedResult result;
  // Every piece handed to standard output, as it was handed.
  std::vector<std::string> pieces;
};

// The listing of `folder` as `choices` ask, its output taken piece by piece; the piece numbered
// `failingPiece` (from 1) and all after it fail with `error`.
Listed listWith(const std::string& folder, const ListChoices& choices, std::size_t failingPiece = 0,
                int error = 0) {
  Listed listed;
  const console::CommandOutput answer = listDeals("sorvane", folder, choices);
  EXPECT_TRUE(answer.streamed);
  const console::OutputStreams streams{
      [&](std::string_view piece) {
        listed.pieces.emplace_back(piece);
        if (failingPiece != 0 && listed.pieces.size() >= failingPiece) return error;
        listed.out += piece;
        return 0;
      },
      [&](std::string_view piece) {
        listed.err += piece;
        return 0;
      }};
  listed.result = answer.streamed(streams);
  return listed;
}

// `count` deal files DEAL100000.. in `folder`, each a little different.
void writeDeals(const std::string& folder, int count) {
  for (int index = 0; index < count; ++index)
    writeContent(folder + "/DEAL" + std::to_string(100000 + index), numberedDealFile(index));
}

// A folder of deals with what else a folder holds among them: damaged and foreign files, hidden
// and temporary ones, one far too large, a pipe, a sub-folder and links.
struct CrowdedFolder : ::testing::Test {
  ScratchDirectory dir;

  void SetUp() override {
    writeDeals(dir.string(), 1000);
    const std::string deal = numberedDealFile(7);
    writeContent(dir / "DEAL100150X", deal.substr(0, deal.size() / 2));  // cut in the middle
    writeContent(dir / "DEAL100200N", "a note, not a deal\n");
    writeContent(dir / "DEAL100250E", "");
    writeContent(dir / ".DEAL100001.desk.4242-1.tmp", deal);
    writeContent(dir / ".hidden", deal);
    writeContent(dir / "LPT1.PRN", deal);
    const int huge = ::open((dir / "DEAL100100H").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(huge, 0);
    ASSERT_EQ(::ftruncate(huge, 16 * 1024 * 1024 + 1), 0);
    ::close(huge);
    ASSERT_EQ(::mkfifo((dir / "DEAL100120P").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((dir / "DEAL100130D").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("DEAL100003", (dir / "DEAL100003L").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dir / "DEAL100004L").c_str()), 0);
  }
};

TEST_F(CrowdedFolder, GivesTheSameBytesAtEveryNumberOfReadsInFlight) {
  for (const ListForm form : {ListForm::Columns, ListForm::Csv}) {
    ListChoices choices{.form = form, .verbose = true, .readsInFlight = 1};
    const Listed oneAtATime = listWith(dir.string(), choices);
    // One line a deal and the link to one, after the header; every odd file named.
    EXPECT_EQ(std::count(oneAtATime.out.begin(), oneAtATime.out.end(), '\n'), 1 + 1000 + 1);
    for (const char* named :
         {"DEAL100150X: left out, a damaged customer file", "DEAL100100H: left out, far too large",
          "DEAL100120P: left out, not a regular file", "DEAL100130D: left out, a folder",
          "DEAL100004L: left out, cannot be read", ".hidden: left out, a hidden file",
          "LPT1.PRN: left out, a printer's spool file"}) {
      EXPECT_NE(oneAtATime.err.find(named), std::string::npos) << named;
    }
    for (const std::size_t inFlight : {std::size_t{2}, std::size_t{16}, std::size_t{0}}) {
      SCOPED_TRACE(inFlight);
      choices.readsInFlight = inFlight;
      const Listed many = listWith(dir.string(), choices);
      EXPECT_EQ(many.out, oneAtATime.out);
      EXPECT_EQ(many.err, oneAtATime.err);
      EXPECT_EQ(many.result.status, 0);
      EXPECT_EQ(many.result.outputError, 0);
    }
  }
}

// The columns read only the fields they show, yet show what the whole deal read back shows.
TEST_F(CrowdedFolder, TheColumnsShowWhatTheWholeDealReadBackShows) {
  const console::Folder folder(dir.string());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.front() != '.' && !name.starts_with("LPT")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string expected = dealListHeader();
  for (const std::string& name : names) {
    const DealFileReading reading = readDealFile(folder, name);
    if (const auto* saved = std::get_if<SavedDeal>(&reading)) expected += dealListLine(*saved);
  }
  EXPECT_EQ(listWith(dir.string(), {}).out, expected);
}

TEST_F(CrowdedFolder, AFailedWriteEndsTheListingAfterWholeLinesOnly) {
  for (const ListForm form : {ListForm::Columns, ListForm::Csv}) {
    for (const std::size_t inFlight : {std::size_t{1}, std::size_t{0}}) {
      SCOPED_TRACE(inFlight);
      const ListChoices choices{.form = form, .readsInFlight = inFlight};
      const Listed whole = listWith(dir.string(), choices);
      const Listed cut = listWith(dir.string(), choices, 2, EPIPE);
      EXPECT_EQ(cut.result.outputError, EPIPE);
      // Nothing is tried after the failed write, and every piece ends at a line's end.
      EXPECT_EQ(cut.pieces.size(), 2U);
      for (const std::string& piece : cut.pieces) {
        ASSERT_FALSE(piece.empty());
        EXPECT_EQ(piece.back(), '\n');
      }
      EXPECT_TRUE(whole.out.starts_with(cut.out));
      EXPECT_LT(cut.out.size(), whole.out.size());
    }
  }
}

// Sorvane's command line run in a child whose standard output is a pipe that the parent closes
// after the first bytes: the streamed listing ends by the closed pipe's signal, as ls and cat
// do, with no word of the failed write.
TEST_F(CrowdedFolder, AClosedPipeEndsTheListingQuietlyByItsSignal) {
  int out[2];
  int err[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::close(out[0]);
    ::close(err[0]);
    const std::vector<std::string> arguments{"sorvane", "--list", "--csv", dir.string()};
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    const std::optional<int> status = console::answerCommandLine(
        {"sorvane", "", listOptions()}, static_cast<int>(argv.size()), argv.data());
    ::_exit(status.value_or(99));
  }
  ::close(out[1]);
  ::close(err[1]);
  char first[100];
  EXPECT_GT(::read(out[0], first, sizeof first), 0);
  ::close(out[0]);
  std::string message;
  char block[4096];
  for (ssize_t got = 0; (got = ::read(err[0], block, sizeof block)) > 0;)
    message.append(block, static_cast<std::size_t>(got));
  ::close(err[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  EXPECT_EQ(message.find("cannot write"), std::string::npos) << message;
}

// --- memory ---

// How much address space the process holds now, in bytes.
std::size_t addressSpace() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Whether the listing of `folder` in `form` ends well in a child allowed `room` bytes of address
// space beyond what it holds when it starts.
bool listsWithin(const std::string& folder, ListForm form, std::size_t room) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The threads share the one heap: the C library would reserve 64 MiB of address space for
    // each thread's heap of its own, space that holds no memory until it is used, and where
    // that reservation fails it takes every allocation from the system one by one.
    ::mallopt(M_ARENA_MAX, 1);
    const rlimit limit{addressSpace() + room, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    try {
      const console::CommandOutput answer = listDeals("sorvane", folder, {.form = form});
      const console::StreamedResult result =
          answer.streamed({[](std::string_view) { return 0; }, [](std::string_view) { return 0; }});
      ::_exit(result.status == 0 && result.outputError == 0 ? 0 : 1);
    } catch (...) {
      ::_exit(2);
    }
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// 100,000 deals in both forms within 40 MiB of address space beyond the program's own, less
// than their CSV alone. The names are links to a few files, made in a moment.
TEST(DealListMemory, StaysFlatInTheNumberOfFiles) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than any limit here";
  ScratchDirectory dir;
  constexpr int kDistinct = 50;
  writeDeals(dir.string(), kDistinct);
  for (int index = kDistinct; index < 100000; ++index) {
    const std::string from = dir / ("DEAL" + std::to_string(100000 + index % kDistinct));
    const std::string to = dir / ("DEAL" + std::to_string(100000 + index));
    ASSERT_EQ(::link(from.c_str(), to.c_str()), 0) << to;
  }
  constexpr std::size_t kRoom = 40 * 1024 * 1024;
  EXPECT_TRUE(listsWithin(dir.string(), ListForm::Columns, kRoom));
  EXPECT_TRUE(listsWithin(dir.string(), ListForm::Csv, kRoom));
  // The room is less than the CSV: holding the whole output could not fit in it.
  std::size_t csvBytes = 0;
  const console::CommandOutput csv = listDeals("sorvane", dir.string(), {.form = ListForm::Csv});
  csv.streamed({[&](std::string_view piece) {
                  csvBytes += piece.size();
                  return 0;
                },
                [](std::string_view) { return 0; }});
  EXPECT_GT(csvBytes, kRoom);
}

}  // namespace
}  // namespace sorvane
