// Data files written through the system's binding and channel 1: a file is replaced only when
// its new content is whole (a temporary file beside it, flushed and renamed over it), never
// lost to a failure, a killed process or a second writer, and no temporary file stays behind.
#include "console/internal/devices/data_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console/devices.h"
#include "console/internal/devices/line_reader.h"
#include "console/program.h"
#include "console/system_binding.h"
#include "tests/support/case_printing.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

using namespace test_support;

namespace console {
namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;
using FileMode = DeviceBinding::FileMode;
using Names = std::vector<std::string>;

// Stands for the previous save. It differs from all that the tests write, so finding it again
// proves that the file was not touched.
const std::string kOldFile = "\"an older file\"\r\n1500\r\n";

// The files these tests save and read: lines up to 64 KiB, temporary files ".<name>...tmp".
constexpr DataFileForm kForm{64 * 1024, ".", ".tmp"};

// The system's binding on `directory`, reading and writing files of kForm.
std::unique_ptr<DeviceBinding> bindingOn(const std::string& directory) {
  std::unique_ptr<DeviceBinding> binding = makeSystemBinding(directory);
  binding->setDataFileForm(kForm);
  return binding;
}

// A file of `lines` numbered lines, each of `width` copies of `fill`.
std::string linesOf(char fill, int lines, int width) {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += std::to_string(i) + std::string(static_cast<std::size_t>(width), fill) + "\r\n";
  return text;
}

// --- the system binding on real files ---

TEST(SaveTemporaryName, IsTheNameASaveWritesBesideItsFileAndNoOther) {
  const struct {
    std::string_view name;
    bool temporary;
  } cases[] = {
      {".DEAL07.desk-2.example.4242-1.tmp", true},
      {".DEAL07.4242-1.tmp", true},  // an older save's, without its machine
      {".deal 07.x.1-12.tmp", true},
      {".notes.tmp", false},
      {".4242-1.tmp", false},  // no file name before the process
      {"DEAL07.desk.4242-1.tmp", false},
      {".DEAL07.desk.4242-x.tmp", false},
      {".DEAL07.desk.-1.tmp", false},
      {".DEAL07.desk.4242.tmp", false},
      {".DEAL07.desk.4242-1.TMP", false},
      {".tmp", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSaveTemporaryName(c.name, kForm), c.temporary) << c.name;
}

// The name's two ends are the program's: the same names under another form, and under none.
TEST(SaveTemporaryName, TheEndsOfTheNameAreTheFormsAndWithoutThemNoNameIsOne) {
  constexpr DataFileForm kOther{100, "~", ".new"};
  constexpr DataFileForm kNone{};
  constexpr DataFileForm kLeadOnly{100, ".", ""};
  const struct {
    std::string_view name;
    const DataFileForm* form;
    bool temporary;
  } cases[] = {
      {"~DEAL07.desk-2.example.4242-1.new", &kOther, true},
      {"~DEAL07.4242-1.new", &kOther, true},
      {"~.4242-1.new", &kOther, true},  // the dot after the lead: an empty file name
      {"~4242-1.new", &kOther, false},
      {".DEAL07.desk.4242-1.tmp", &kOther, false},
      {"~DEAL07.desk.4242-1.tmp", &kOther, false},
      {".DEAL07.desk.4242-1.new", &kOther, false},
      {"~DEAL07.desk.4242-1.newx", &kOther, false},
      {".DEAL07.desk.4242-1.tmp", &kNone, false},
      {".DEAL07.desk.4242-1", &kNone, false},
      {"DEAL07.desk.4242-1", &kNone, false},
      {".DEAL07.desk.4242-1", &kLeadOnly, false},
      {".DEAL07.desk.4242-1.tmp", &kLeadOnly, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isSaveTemporaryName(c.name, *c.form), c.temporary) << c.name;
}

// A save writes beside its file under the form's name, and clears only leftovers of that form.
TEST(DataFileWrite, TheTemporaryFileTakesTheFormsNameAndOnlyItsLeftoversAreCleared) {
  ScratchDirectory dir;
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  // Process 1 holds no lock on these: left by killed saves.
  const std::string ofThisForm = "~DEAL09." + std::string(host) + ".1-1.new";
  const std::string ofAnother = ".DEAL09." + std::string(host) + ".1-1.tmp";
  writeContent(dir / ofThisForm, "x");
  writeContent(dir / ofAnother, "x");
  auto binding = makeSystemBinding(dir.string());
  binding->setDataFileForm(DataFileForm{100, "~", ".new"});
  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("\"Ann\"\r\n"), ErrorNumber::None);
  const Names during = entriesOf(dir.path());
  ASSERT_EQ(during.size(), 2U);
  EXPECT_EQ(during[0], ofAnother);
  const std::string temporary = during[1];
  const std::string expected =
      "~DEAL07." + std::string(host) + "." + std::to_string(::getpid()) + "-";
  EXPECT_EQ(temporary.rfind(expected, 0), 0U) << temporary;
  EXPECT_TRUE(temporary.ends_with(".new")) << temporary;
  EXPECT_TRUE(isSaveTemporaryName(temporary, DataFileForm{100, "~", ".new"})) << temporary;
  EXPECT_EQ(contentOf(dir / temporary), "\"Ann\"\r\n");
  ASSERT_EQ(binding->closeFile(), ErrorNumber::None);
  EXPECT_EQ(entriesOf(dir.path()), (Names{ofAnother, "DEAL07"}));
}

TEST(DataFileWrite, TheOldFileStandsUntilTheNewOneIsCommittedBesideIt) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL07", kOldFile);
  auto binding = bindingOn(dir.string());
  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("\"Ann\"\r\n"), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("2500\r\n"), ErrorNumber::None);

  EXPECT_EQ(contentOf(dir / "DEAL07"), kOldFile);
  const Names during = entriesOf(dir.path());
  ASSERT_EQ(during.size(), 2U);
  EXPECT_EQ(during[1], "DEAL07");
  const std::string temporary = during[0];
  EXPECT_EQ(temporary.rfind(".DEAL07.", 0), 0U) << temporary;  // hidden, in the same folder
  EXPECT_EQ(contentOf(dir / temporary), "\"Ann\"\r\n2500\r\n");

  EXPECT_EQ(binding->closeFile(), ErrorNumber::None);
  EXPECT_EQ(contentOf(dir / "DEAL07"), "\"Ann\"\r\n2500\r\n");
  EXPECT_EQ(entriesOf(dir.path()), Names{"DEAL07"});
}

TEST(DataFileWrite, AnAbandonedWriteLeavesTheOldFileOrNoneAndNoTemporaryFile) {
  struct Case {
    const char* how;
    bool oldFile;
    bool destroyBinding;
  };
  for (const Case& c :
       {Case{"abandoned", true, false}, Case{"abandoned, no old file", false, false},
        Case{"binding destroyed", true, true},
        Case{"binding destroyed, no old file", false, true}}) {
    SCOPED_TRACE(c.how);
    ScratchDirectory dir;
    if (c.oldFile) writeContent(dir / "DEAL07", kOldFile);
    auto binding = bindingOn(dir.string());
    ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
    ASSERT_EQ(binding->writeFile("\"half\"\r\n"), ErrorNumber::None);
    if (c.destroyBinding) {
      binding.reset();
    } else {
      binding->abandonFile();
    }
    if (c.oldFile) {
      EXPECT_EQ(contentOf(dir / "DEAL07"), kOldFile);
      EXPECT_EQ(entriesOf(dir.path()), Names{"DEAL07"});
    } else {
      EXPECT_EQ(entriesOf(dir.path()), Names{});
    }
  }
}

TEST(DataFileWrite, AnOpenThatFailsLeavesNoTemporaryFile) {
  ScratchDirectory dir;
  fs::create_directory(dir / "deals");
  auto binding = bindingOn(dir.string());
  EXPECT_EQ(binding->openFile("deals", FileMode::Write), ErrorNumber::PathFileAccessError);
  EXPECT_EQ(binding->openFile("missing/DEAL07", FileMode::Write), ErrorNumber::PathNotFound);
  EXPECT_EQ(binding->openFile(std::string(NAME_MAX + 1, 'N'), FileMode::Write),
            ErrorNumber::BadFileName);
  EXPECT_EQ(entriesOf(dir.path()), Names{"deals"});
  EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{});
}

TEST(DataFileWrite, TwoWritersOfOneNameLeaveOneWholeFile) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL07", kOldFile);
  auto first = bindingOn(dir.string());
  auto second = bindingOn(dir.string());
  const std::string one = linesOf('a', 40, 60);
  const std::string two = linesOf('b', 30, 70);
  ASSERT_EQ(first->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(second->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  // Their lines interleave in time.
  for (std::size_t at = 0; at < std::max(one.size(), two.size()); at += 100) {
    if (at < one.size()) {
      ASSERT_EQ(first->writeFile(one.substr(at, 100)), ErrorNumber::None);
    }
    if (at < two.size()) {
      ASSERT_EQ(second->writeFile(two.substr(at, 100)), ErrorNumber::None);
    }
  }
  EXPECT_EQ(second->closeFile(), ErrorNumber::None);
  EXPECT_EQ(contentOf(dir / "DEAL07"), two);
  EXPECT_EQ(first->closeFile(), ErrorNumber::None);
  EXPECT_EQ(contentOf(dir / "DEAL07"), one);  // the later save wins, whole
  EXPECT_EQ(entriesOf(dir.path()), Names{"DEAL07"});
}

// Two processes save the same name over and over while a third reads it: every read finds one
// whole file.
TEST(DataFileWrite, SavesInTwoProcessesAtOnceNeverLeaveAMixedFile) {
  ScratchDirectory dir;
  const std::string one = linesOf('a', 120, 70);
  const std::string two = linesOf('b', 90, 90);
  writeContent(dir / "DEAL07", one);
  std::vector<pid_t> writers;
  for (const std::string* content : {&one, &two}) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto binding = bindingOn(dir.string());
      for (int save = 0; save < 150; ++save) {
        if (binding->openFile("DEAL07", FileMode::Write) != ErrorNumber::None) ::_exit(2);
        for (std::size_t at = 0; at < content->size(); at += 512) {
          if (binding->writeFile(content->substr(at, 512)) != ErrorNumber::None) ::_exit(3);
        }
        if (binding->closeFile() != ErrorNumber::None) ::_exit(4);
      }
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  int mixed = 0;
  int running = 2;
  while (running > 0) {
    const std::string seen = contentOf(dir / "DEAL07");
    if (seen != one && seen != two) ++mixed;
    for (pid_t& pid : writers) {
      int status = 0;
      if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
        pid = 0;
        --running;
      }
    }
  }
  EXPECT_EQ(mixed, 0);
  const std::string last = contentOf(dir / "DEAL07");
  EXPECT_TRUE(last == one || last == two);
  EXPECT_EQ(entriesOf(dir.path()), Names{"DEAL07"});
}

TEST(DataFileWrite, AWriterKilledHalfWayLeavesTheOldFile) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL07", kOldFile);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto binding = bindingOn(dir.string());
    if (binding->openFile("DEAL07", FileMode::Write) != ErrorNumber::None) ::_exit(2);
    if (binding->writeFile(linesOf('x', 50, 50)) != ErrorNumber::None) ::_exit(3);
    ::raise(SIGKILL);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(contentOf(dir / "DEAL07"), kOldFile);
}

// What a killed save leaves beside the file goes with the next save in that folder, and so
// does every temporary file whose lock no one holds, whatever machine and process its name
// gives (two machines or containers of one name have processes of the same numbers). One whose
// lock is held stays, and so do files of other forms and what is not a plain file.
TEST(DataFileWrite, TemporaryFilesNoSaveHoldsGoWithTheNextSaveWhateverTheirNamesSay) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL07", kOldFile);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto binding = bindingOn(dir.string());
    if (binding->openFile("DEAL07", FileMode::Write) != ErrorNumber::None) ::_exit(2);
    if (binding->writeFile("\"half\"\r\n") != ErrorNumber::None) ::_exit(3);
    ::raise(SIGKILL);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const std::string dead = std::to_string(pid);
  const std::string left = ".DEAL07." + std::string(host) + "." + dead + "-1.tmp";
  ASSERT_EQ(entriesOf(dir.path()), (Names{left, "DEAL07"}));
  EXPECT_EQ(contentOf(dir / left), "\"half\"\r\n");

  const std::string live =
      ".DEAL09." + std::string(host) + "." + std::to_string(::getppid()) + "-3.tmp";
  const std::string elsewhere = ".DEAL07.desk-two." + dead + "-1.tmp";
  const std::string otherForm = ".DEAL07." + dead + "-1.tmp";
  const std::string held = ".DEAL08." + std::string(host) + "." + dead + "-2.tmp";
  const std::string aFolder = ".DEAL10." + std::string(host) + "." + dead + "-1.tmp";
  const std::string aLink = ".DEAL11." + std::string(host) + "." + dead + "-1.tmp";
  for (const std::string& name : {live, elsewhere, otherForm, held, std::string("notes.tmp")})
    writeContent(dir / name, "x");
  fs::create_directory(dir / aFolder);
  fs::create_symlink("DEAL07", dir / aLink);
  const int holder = ::open((dir / held).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

  auto binding = bindingOn(dir.string());
  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("\"whole\"\r\n"), ErrorNumber::None);
  ASSERT_EQ(binding->closeFile(), ErrorNumber::None);
  EXPECT_EQ(contentOf(dir / "DEAL07"), "\"whole\"\r\n");
  Names expected{held, aFolder, aLink, "DEAL07", "notes.tmp"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entriesOf(dir.path()), expected);
  EXPECT_EQ(contentOf(dir / held), "x");

  // Once its lock is let go, the next clearing removes it too: the next program's first save
  // there (a program clears a folder at most once an interval, see leftover_clearing_test).
  ::close(holder);
  auto next = bindingOn(dir.string());
  ASSERT_EQ(next->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(next->closeFile(), ErrorNumber::None);
  expected.erase(std::find(expected.begin(), expected.end(), held));
  EXPECT_EQ(entriesOf(dir.path()), expected);
}

// A save under way in another process holds its temporary file: a save of the same name
// meanwhile leaves it alone, and the first save then completes whole.
TEST(DataFileWrite, ASaveUnderWayElsewhereKeepsItsTemporaryFileAndCompletes) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL07", kOldFile);
  int toParent[2];
  int toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const std::string first = linesOf('a', 20, 40);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto binding = bindingOn(dir.string());
    if (binding->openFile("DEAL07", FileMode::Write) != ErrorNumber::None) ::_exit(2);
    if (binding->writeFile(first.substr(0, 100)) != ErrorNumber::None) ::_exit(3);
    char go = 0;
    if (::write(toParent[1], "w", 1) != 1 || ::read(toChild[0], &go, 1) != 1) ::_exit(4);
    if (binding->writeFile(first.substr(100)) != ErrorNumber::None) ::_exit(5);
    ::_exit(binding->closeFile() == ErrorNumber::None ? 0 : 6);
  }
  char ready = 0;
  ASSERT_EQ(::read(toParent[0], &ready, 1), 1);
  auto binding = bindingOn(dir.string());
  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("\"second\"\r\n"), ErrorNumber::None);
  ASSERT_EQ(binding->closeFile(), ErrorNumber::None);
  EXPECT_EQ(contentOf(dir / "DEAL07"), "\"second\"\r\n");
  EXPECT_EQ(entriesOf(dir.path()).size(), 2U);  // the first save's temporary file stays
  ASSERT_EQ(::write(toChild[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(contentOf(dir / "DEAL07"), first);
  EXPECT_EQ(entriesOf(dir.path()), Names{"DEAL07"});
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

// Another desk may take a save's temporary file for a killed save's leftover and remove it (over
// a network file system, in the moment between its create and its lock): the save starts again
// under a new temporary file and completes whole. A folder gone meanwhile still fails the save.
TEST(DataFileWrite, ASaveWhoseTemporaryFileWasTakenAwayCompletesUnderANewOne) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL07", kOldFile);
  ::chmod((dir / "DEAL07").c_str(), 0640);
  auto binding = bindingOn(dir.string());
  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("\"Ann\"\r\n"), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("2500\r\n"), ErrorNumber::None);
  const Names during = entriesOf(dir.path());
  ASSERT_EQ(during.size(), 2U);
  ASSERT_EQ(::unlink((dir / during[0]).c_str()), 0);

  EXPECT_EQ(binding->closeFile(), ErrorNumber::None);
  EXPECT_EQ(contentOf(dir / "DEAL07"), "\"Ann\"\r\n2500\r\n");
  EXPECT_EQ(entriesOf(dir.path()), Names{"DEAL07"});
  EXPECT_EQ(fs::status(dir / "DEAL07").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The new temporary file is written whole or not renamed: a rewrite cut short (here by a file
// size limit) is written again at the next commit.
TEST(DataFileWrite, ASaveStartedAgainUnderANewTemporaryFileNeverCommitsItHalfWritten) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL07", kOldFile);
  auto binding = bindingOn(dir.string());
  const std::string deal = linesOf('d', 4, 20);
  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile(deal), ErrorNumber::None);
  const Names during = entriesOf(dir.path());
  ASSERT_EQ(during.size(), 2U);
  ASSERT_EQ(::unlink((dir / during[0]).c_str()), 0);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const ErrorNumber cut = binding->closeFile();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(cut, ErrorNumber::DiskFull);
  EXPECT_EQ(contentOf(dir / "DEAL07"), kOldFile);

  EXPECT_EQ(binding->closeFile(), ErrorNumber::None);
  EXPECT_EQ(contentOf(dir / "DEAL07"), deal);
  EXPECT_EQ(entriesOf(dir.path()), Names{"DEAL07"});
}

TEST(DataFileWrite, ASaveWhoseFolderWentMeanwhileStillFailsAsAPathNotFound) {
  ScratchDirectory dir;
  fs::create_directory(dir / "desk");
  auto binding = bindingOn(dir.string());
  ASSERT_EQ(binding->openFile("desk/DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("\"Ann\"\r\n"), ErrorNumber::None);
  fs::remove_all(dir / "desk");

  EXPECT_EQ(binding->closeFile(), ErrorNumber::PathNotFound);
  binding->abandonFile();
  EXPECT_EQ(entriesOf(dir.path()), Names{});
}

TEST(DataFileWrite, ALinkedNameIsReplacedWhereItLeadsAndStaysALink) {
  ScratchDirectory dir;
  fs::create_directory(dir / "store");
  writeContent(dir / "store/DEAL07.real", kOldFile);
  fs::create_symlink("store/DEAL07.real", dir / "DEAL07");
  auto binding = bindingOn(dir.string());
  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("\"new\"\r\n"), ErrorNumber::None);
  ASSERT_EQ(binding->closeFile(), ErrorNumber::None);
  EXPECT_TRUE(fs::is_symlink(dir / "DEAL07"));
  EXPECT_EQ(contentOf(dir / "store/DEAL07.real"), "\"new\"\r\n");
  EXPECT_EQ(entriesOf(dir.path() / "store"), Names{"DEAL07.real"});
}

TEST(DataFileWrite, ALinkToAFileNotYetWrittenIsWrittenWhereItLeadsAndStaysALink) {
  ScratchDirectory dir;
  fs::create_directory(dir / "store");
  fs::create_symlink("store/DEAL07.real", dir / "DEAL07");
  fs::create_symlink("missing/DEAL08", dir / "DEAL08");
  auto binding = bindingOn(dir.string());
  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("\"new\"\r\n"), ErrorNumber::None);
  ASSERT_EQ(binding->closeFile(), ErrorNumber::None);
  EXPECT_TRUE(fs::is_symlink(dir / "DEAL07"));
  EXPECT_EQ(contentOf(dir / "store/DEAL07.real"), "\"new\"\r\n");
  EXPECT_EQ(entriesOf(dir.path() / "store"), Names{"DEAL07.real"});
  // A link into a folder that is not there: the folder is missing, the link stays.
  EXPECT_EQ(binding->openFile("DEAL08", FileMode::Write), ErrorNumber::PathNotFound);
  EXPECT_TRUE(fs::is_symlink(dir / "DEAL08"));
  EXPECT_EQ(entriesOf(dir.path()), (Names{"DEAL07", "DEAL08", "store"}));
}

TEST(DataFileWrite, AReplacedFileKeepsItsPermissions) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL07", kOldFile);
  ASSERT_EQ(::chmod((dir / "DEAL07").c_str(), 0640), 0);
  auto binding = bindingOn(dir.string());
  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("\"new\"\r\n"), ErrorNumber::None);
  ASSERT_EQ(binding->closeFile(), ErrorNumber::None);
  struct stat status {};
  ASSERT_EQ(::stat((dir / "DEAL07").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640U);
}

// A retrieval through reads that fail as a network file system's do when another machine's
// save renames a new file over the one being read.
TEST(DataFileRead, AFileReplacedWhileItIsReadIsOpenedAgainAndReadWholeAFewTimesAtMost) {
  const std::string older = linesOf('o', 30, 40);
  const std::string newer = linesOf('n', 20, 50);
  struct Case {
    const char* how;
    int failingReads;  // the reads from the second on that fail, counted from the first
    int error;
    std::vector<std::string> expectedLines;
    ErrorNumber after;  // the read past the lines
    int reads;
  };
  std::vector<std::string> newerLines;
  for (int i = 0; i < 20; ++i) newerLines.push_back(std::to_string(i) + std::string(50, 'n'));
  const Case cases[] = {
      {"replaced once", 1, ESTALE, newerLines, ErrorNumber::InputPastEndOfFile, 0},
      {"replaced three times", 3, ESTALE, newerLines, ErrorNumber::InputPastEndOfFile, 0},
      {"stale for ever", 1000, ESTALE, {}, ErrorNumber::DeviceIoError, 6},
      // Not retried: the lines read before it, then the failure, as from any file.
      {"another failure",
       1000,
       EIO,
       {"0" + std::string(40, 'o'), "1" + std::string(40, 'o')},
       ErrorNumber::DeviceIoError,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ScratchDirectory dir;
    const std::string path = dir / "DEAL07";
    writeContent(path, older);
    // The first read takes 100 bytes of the older file; then the newer one is renamed over it
    // and the reads that follow fail, then read as the system does.
    int reads = 0;
    internal::LineReader reader(
        kForm.longestLine, [&](int fd, void* into, std::size_t bytes) -> ssize_t {
          ++reads;
          if (reads == 1) {
            const ssize_t got = ::read(fd, into, std::min<std::size_t>(bytes, 100));
            writeContent(dir / "DEAL07.new", newer);
            ::rename((dir / "DEAL07.new").c_str(), path.c_str());
            return got;
          }
          if (reads <= 1 + c.failingReads) {
            errno = c.error;
            return -1;
          }
          return ::read(fd, into, bytes);
        });
    internal::DataFile file;
    ASSERT_EQ(file.openForReading(path, reader), ErrorNumber::None);
    std::vector<std::string> lines;
    std::string line;
    ErrorNumber error = ErrorNumber::None;
    for (int i = 0; i < 100 && (error = reader.readLine(file.fd(), line)) == ErrorNumber::None; ++i)
      lines.push_back(line);
    EXPECT_EQ(lines, c.expectedLines);
    EXPECT_EQ(error, c.after);
    if (c.reads > 0) {
      EXPECT_EQ(reads, c.reads);
    }
  }
}

// Two desks' users of one group (and a group they are not in), by number: the system needs no
// entries in its user lists for them.
constexpr uid_t kDesk1 = 47001;
constexpr uid_t kDesk2 = 47002;
constexpr gid_t kDealers = 47010;
constexpr gid_t kOthers = 47011;

// Saves `content` as `name` in `folder` in a process of the user `user` (whose own group has
// the same number), a member of `dealers` too: the save's error number, or -1 when the process
// could not become that user.
int saveAs(uid_t user, const std::string& folder, const std::string& name,
           const std::string& content) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const gid_t groups[] = {kDealers};
    if (::setgroups(1, groups) != 0 || ::setresgid(user, user, user) != 0 ||
        ::setresuid(user, user, user) != 0) {
      ::_exit(255);
    }
    auto binding = bindingOn(folder);
    ErrorNumber error = binding->openFile(name, FileMode::Write);
    if (error == ErrorNumber::None) error = binding->writeFile(content);
    if (error == ErrorNumber::None) error = binding->closeFile();
    ::_exit(static_cast<int>(error));
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
    return -1;
  return WEXITSTATUS(status);
}

struct Owners {
  uid_t user;
  gid_t group;
  unsigned mode;
  bool operator==(const Owners&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Owners& owners) {
  return out << owners.user << ':' << owners.group << ' ' << std::oct << owners.mode << std::dec;
}

Owners ownersOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {0, 0, 0};
  return {status.st_uid, status.st_gid, status.st_mode & 07777U};
}

// Desks of one group save each other's deals in the group's folder: a save keeps the replaced
// file's group and mode, so the next desk may save it again. The owner becomes who saved; a
// group the saver is not in cannot be kept; another hard link keeps the old deal.
TEST(DataFileWrite, ASaveByAnotherUserKeepsTheGroupAndModeOfTheReplacedFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing to other users needs root";
  ScratchDirectory dir;
  const std::string folder = dir / "deals";
  ASSERT_EQ(::chmod(dir.string().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::chown(folder.c_str(), 0, kDealers), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);  // not set-group: the save keeps the group
  const std::string deal = folder + "/DEAL07";
  writeContent(deal, kOldFile);
  ASSERT_EQ(::chown(deal.c_str(), kDesk1, kDealers), 0);
  ASSERT_EQ(::chmod(deal.c_str(), 0664), 0);
  ASSERT_EQ(::link(deal.c_str(), (folder + "/DEAL07.link").c_str()), 0);

  ASSERT_EQ(saveAs(kDesk2, folder, "DEAL07", "\"by desk 2\"\r\n"), 0);
  EXPECT_EQ(ownersOf(deal), (Owners{kDesk2, kDealers, 0664}));
  EXPECT_EQ(contentOf(deal), "\"by desk 2\"\r\n");
  EXPECT_EQ(contentOf(folder + "/DEAL07.link"), kOldFile);
  ASSERT_EQ(saveAs(kDesk1, folder, "DEAL07", "\"by desk 1\"\r\n"), 0);
  EXPECT_EQ(ownersOf(deal), (Owners{kDesk1, kDealers, 0664}));
  EXPECT_EQ(contentOf(deal), "\"by desk 1\"\r\n");

  // A file of a group the saver is not in: it takes the saver's own group, keeping its mode.
  const std::string other = folder + "/DEAL08";
  writeContent(other, kOldFile);
  ASSERT_EQ(::chown(other.c_str(), kDesk1, kOthers), 0);
  ASSERT_EQ(::chmod(other.c_str(), 0666), 0);
  ASSERT_EQ(saveAs(kDesk2, folder, "DEAL08", "\"by desk 2\"\r\n"), 0);
  EXPECT_EQ(ownersOf(other), (Owners{kDesk2, kDesk2, 0666}));
  EXPECT_EQ(entriesOf(folder), (Names{"DEAL07", "DEAL07.link", "DEAL08"}));
}

TEST(DataFileWrite, ANameAsLongAsTheSystemAllowsIsStillSaved) {
  ScratchDirectory dir;
  const std::string name(NAME_MAX, 'N');
  auto binding = bindingOn(dir.string());
  ASSERT_EQ(binding->openFile(name, FileMode::Write), ErrorNumber::None);
  ASSERT_EQ(binding->writeFile("\"long\"\r\n"), ErrorNumber::None);
  ASSERT_EQ(binding->closeFile(), ErrorNumber::None);
  EXPECT_EQ(contentOf(dir / name), "\"long\"\r\n");
  EXPECT_EQ(entriesOf(dir.path()), Names{name});
}

TEST(DataFileWrite, TheChannelCommitsOnCloseAndAbandonsWhenItIsDestroyedOpen) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL07", kOldFile);
  ScriptedTerminal keys;
  Console console(keys);
  auto binding = bindingOn(dir.string());
  {
    Channel channel(console, *binding, TreatedErrors::DeviceAndDiskErrors);
    channel.openFile("DEAL07", FileMode::Write);
    channel.writeLine("\"never committed\"");
  }
  EXPECT_EQ(contentOf(dir / "DEAL07"), kOldFile);
  EXPECT_EQ(entriesOf(dir.path()), Names{"DEAL07"});
  Channel channel(console, *binding, TreatedErrors::DeviceAndDiskErrors);
  channel.openFile("DEAL07", FileMode::Write);
  channel.writeLine("\"committed\"");
  channel.close();
  EXPECT_EQ(contentOf(dir / "DEAL07"), "\"committed\"\r\n");
  EXPECT_EQ(entriesOf(dir.path()), Names{"DEAL07"});
}

}  // namespace
}  // namespace console
