// The system's binding of printers to real files: spool files and their locks, what a printer
// took when a write failed, and the recovery of the printers' failures.
#include "console/system_binding.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/devices.h"
#include "console/internal/devices/spool_printer.h"
#include "console/numbers.h"
#include "console/program.h"
#include "tests/support/devices_fixture.h"
#include "tests/support/fake_binding.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/tmpfs_mount.h"

using namespace test_support;

namespace console {
namespace {

// --- the system binding, on real files ---

// One printer write; when it goes through, the printer took all of it.
ErrorNumber writePrinter(DeviceBinding& binding, std::string_view bytes) {
  std::size_t taken = 0;
  ErrorNumber error = binding.writePrinter(bytes, taken);
  if (error == ErrorNumber::None) {
    EXPECT_EQ(taken, bytes.size());
  }
  return error;
}

// A device that is always full. Where one can be made (as root), it is a node of its own in
// `dir`: a printer holds a lock on its device, and /dev/full is shared with every other test
// that runs at the same time.
std::string fullDevice(const ScratchDirectory& dir) {
  std::string node = dir / "full";
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
    int fd = ::open(node.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return node;
    }
    ::unlink(node.c_str());  // a folder whose file system refuses device nodes
  }
  return "/dev/full";
}

TEST(SystemBinding, APrinterAppendsToItsSpoolFile) {
  ScratchDirectory dir;
  auto binding = makeSystemBinding(dir.path().string());
  ASSERT_EQ(binding->openPrinter(2), ErrorNumber::None);
  EXPECT_EQ(writePrinter(*binding, "Page one\r\n\f\r\n"), ErrorNumber::None);
  // Each write is on the device as soon as it returns.
  EXPECT_EQ(contentOf(dir / "LPT2.PRN"), "Page one\r\n\f\r\n");
  binding->closePrinter();
  ASSERT_EQ(binding->openPrinter(2), ErrorNumber::None);
  EXPECT_EQ(writePrinter(*binding, "Copy \xE2\x82\xAC"), ErrorNumber::None);
  binding->closePrinter();
  EXPECT_EQ(contentOf(dir / "LPT2.PRN"), "Page one\r\n\f\r\nCopy \xE2\x82\xAC");
  EXPECT_FALSE(fs::exists(dir / "LPT1.PRN"));
}

TEST(SystemBinding, WithoutADirectoryTheSpoolIsInTheCurrentDirectory) {
  ScratchDirectory dir;
  fs::path before = fs::current_path();
  fs::current_path(dir.path());
  auto binding = makeSystemBinding();
  ErrorNumber opened = binding->openPrinter(3);
  ErrorNumber written = writePrinter(*binding, "x\r\n");
  binding->closePrinter();
  fs::current_path(before);
  EXPECT_EQ(opened, ErrorNumber::None);
  EXPECT_EQ(written, ErrorNumber::None);
  EXPECT_EQ(contentOf(dir / "LPT3.PRN"), "x\r\n");
}

TEST(SystemBinding, PrinterFailuresAreAlwaysPrinterErrors) {
  ScratchDirectory dir;
  auto binding = makeSystemBinding(dir.path().string(), 50);
  // A full device: out of paper.
  fs::create_symlink(fullDevice(dir), dir / "LPT1.PRN");
  ASSERT_EQ(binding->openPrinter(1), ErrorNumber::None);
  EXPECT_EQ(writePrinter(*binding, "line\r\n"), ErrorNumber::OutOfPaper);
  binding->closePrinter();
  // A spool name that is a directory, and a link to nowhere in a missing directory: a fault.
  fs::create_directory(dir / "LPT2.PRN");
  EXPECT_EQ(binding->openPrinter(2), ErrorNumber::DeviceFault);
  fs::create_symlink(dir.path() / "gone" / "printer", dir / "LPT3.PRN");
  EXPECT_EQ(binding->openPrinter(3), ErrorNumber::DeviceFault);
  // A printer that is a pipe nobody reads: a fault at the open, not a hang.
  ASSERT_EQ(::mkfifo((dir / "LPT4.PRN").c_str(), 0644), 0);
  EXPECT_EQ(binding->openPrinter(4), ErrorNumber::DeviceFault);
}

// A spool file on a disk that fills is a printer out of paper, as a full device is: what the
// spool took before stays on it.
TEST(SystemBinding, ASpoolOnAFullDiskIsAPrinterOutOfPaper) {
  ScratchDirectory dir;
  fs::create_directory(dir / "disk");
  TmpfsMount disk(dir / "disk", "64k");
  if (!disk.mounted()) GTEST_SKIP() << "no small disk to fill: " << disk.why();
  auto binding = makeSystemBinding(dir / "disk", 50);
  ASSERT_EQ(binding->openPrinter(1), ErrorNumber::None);
  const std::string report(256 * 1024, 'x');
  std::size_t taken = 0;
  EXPECT_EQ(binding->writePrinter(report, taken), ErrorNumber::OutOfPaper);
  EXPECT_LT(taken, report.size());
  binding->closePrinter();
  EXPECT_EQ(contentOf(dir / "disk/LPT1.PRN"), report.substr(0, taken));
}

TEST(SystemBinding, APrinterThatGoesAwayIsAFaultAndOneThatTakesNothingTimesOut) {
  ScratchDirectory dir;
  auto binding = makeSystemBinding(dir.path().string(), 50);
  std::string fifo = dir / "LPT1.PRN";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(binding->openPrinter(1), ErrorNumber::None);
  EXPECT_EQ(writePrinter(*binding, "first"), ErrorNumber::None);
  // The reader goes: the write would raise SIGPIPE; the program lives on and sees a fault.
  ::close(reader);
  EXPECT_EQ(writePrinter(*binding, "second"), ErrorNumber::DeviceFault);
  // The retry opens the device afresh; with a reader that never reads, more than a pipe
  // holds cannot go through, and the write gives up instead of hanging.
  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(writePrinter(*binding, std::string(4 * 1024 * 1024, 'x')), ErrorNumber::DeviceTimeout);
  binding->closePrinter();
  ::close(reader);
}

TEST(SystemBinding, AFileSizeLimitDuringAPrintoutIsRecoveredAndThePrintoutSpooledWholeOnce) {
  ScratchDirectory dir;
  auto binding = makeSystemBinding(dir.path().string());
  for (TreatedErrors treated : {TreatedErrors::PrinterErrors, TreatedErrors::DeviceAndDiskErrors}) {
    SCOPED_TRACE(treated == TreatedErrors::PrinterErrors ? "printer errors"
                                                         : "device and disk errors");
    fs::remove(dir.path() / "LPT1.PRN");
    ScriptedTerminal keys;
    ScriptedTerminal& terminal = keys;
    Console console(terminal);
    Channel channel(console, *binding, treated);
    installRecovery(channel.recovery());
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    int messages = 0;
    terminal.beforeKey = [&] {
      ++messages;
      EXPECT_EQ(contentOf(dir / "LPT1.PRN"), "Please print thi");
      ::setrlimit(RLIMIT_FSIZE, &saved);
    };
    keys.recordEnters();
    keys.type("\r");
    channel.open(Device::printer(1));
    channel.writeLine("Please print this whole line");
    channel.writeLine("and this one too");
    channel.close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(messages, 1);
    ASSERT_EQ(keys.framesAtEnters().size(), 1U);
    EXPECT_EQ(rowText(keys.framesAtEnters()[0], 1, 1, 80),
              "DEVICE NOT READY. FIX AND PRESS ENTER." + blanks(42));
    EXPECT_EQ(rowText(console, 1), blanks(80));
    EXPECT_EQ(contentOf(dir / "LPT1.PRN"), "Please print this whole line\r\nand this one too\r\n");
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"LPT1.PRN"});
  }
}

TEST(SystemBinding, APrinterOutOfPaperIsRecoveredOnceTheLinkLeadsToPaper) {
  ScratchDirectory dir;
  std::string spool = dir / "LPT1.PRN";
  fs::create_symlink(fullDevice(dir), spool);
  ScriptedTerminal keys;
  ScriptedTerminal& terminal = keys;
  Console console(terminal);
  auto binding = makeSystemBinding(dir.path().string());
  Channel channel(console, *binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  terminal.beforeKey = [&] {
    fs::remove(spool);
    fs::create_symlink(dir / "paper", spool);
  };
  keys.recordEnters();
  keys.type("\r");
  console.placeCursor(13, 1);

  channel.open(Device::printer(1));
  channel.writeText("Deal ");
  channel.writeLine("Analysis");
  terminal.beforeKey = nullptr;
  channel.writeLine("Base Price");
  channel.close();

  ASSERT_EQ(keys.framesAtEnters().size(), 1U);
  EXPECT_EQ(rowText(keys.framesAtEnters()[0], 13, 1, 38), "DEVICE NOT READY. FIX AND PRESS ENTER.");
  EXPECT_EQ(rowText(console, 13), blanks(80));
  EXPECT_EQ(contentOf(dir / "paper"), "Deal Analysis\r\nBase Price\r\n");
  EXPECT_EQ(keys.keysLeft(), 0U);
}

// --- the spool: what a printer took stays, and one report at a time ---

// A spool on a shared folder whose locks stay on this machine cannot be held against another
// machine's desks: found in the mount table by the spool's device.
TEST(SpoolLocks, AreKeptByThisMachineAloneOnNetworkMountsWithLocalLocks) {
  const std::string table =
      "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
      "30 1 0:40 / /mnt/deals rw,relatime shared:12 - nfs4 files:/export "
      "rw,vers=4.2,hard,proto=tcp,local_lock=none,addr=10.0.0.1\n"
      "31 1 0:41 / /mnt/all rw,relatime - nfs4 files:/export "
      "rw,vers=4.2,hard,local_lock=all,addr=10.0.0.1\n"
      "32 1 0:42 / /mnt/flock rw,relatime master:3 - nfs4 files:/export "
      "rw,vers=4.2,local_lock=flock,addr=10.0.0.1\n"
      "33 1 0:43 / /mnt/old rw - nfs files:/export rw,vers=3,nolock,local_lock=all\n"
      "34 1 0:44 / /mnt/posix rw - nfs files:/export rw,vers=3,local_lock=posix\n"
      "35 1 0:45 / /mnt/tmp rw - tmpfs tmpfs rw,local_lock=all\n"
      "36 1 0:46 / /mnt/v3 rw - nfs files:/export rw,vers=3,hard,lock\n"
      "37 1 0:47 / /mnt/ssh rw,nosuid - fuse.sshfs desk@files:/export rw,user_id=0\n"
      "38 1 0:48 / /mnt/fuse rw,nosuid - fuse.other x rw,user_id=0\n";
  const struct {
    unsigned minor;
    bool local;
  } cases[] = {{21, false}, {40, false}, {41, true}, {42, true},  {43, true}, {44, false},
               {45, false}, {46, false}, {47, true}, {48, false}, {99, false}};
  for (const auto& c : cases)
    EXPECT_EQ(internal::locksStayOnThisMachine(table, 0, c.minor), c.local) << "0:" << c.minor;
  EXPECT_FALSE(internal::locksStayOnThisMachine("31 1 0:41 / /mnt/all rw - nfs4", 0, 41));
  EXPECT_FALSE(internal::locksStayOnThisMachine("", 0, 41));
}

TEST(SystemBinding, APrinterWriteThatStopsPartWayReportsWhatThePrinterTook) {
  ScratchDirectory dir;
  std::string fifo = dir / "LPT1.PRN";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  int holds = ::fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(holds, 0);
  auto drain = [reader] {
    std::string got;
    char block[4096];
    for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;)
      got.append(block, static_cast<std::size_t>(n));
    return got;
  };
  // More than the pipe holds, and no two neighbouring bytes alike.
  std::string piece;
  for (int i = 0; i < holds + 100; ++i) piece += static_cast<char>('a' + i % 26);
  auto binding = makeSystemBinding(dir.path().string(), 50);
  ASSERT_EQ(binding->openPrinter(1), ErrorNumber::None);

  std::size_t taken = 0;
  EXPECT_EQ(binding->writePrinter(piece, taken), ErrorNumber::DeviceTimeout);
  EXPECT_GT(taken, 0U);
  EXPECT_LT(taken, piece.size());
  std::string printed = drain();
  EXPECT_EQ(printed, piece.substr(0, taken));

  std::size_t rest = 0;
  EXPECT_EQ(binding->writePrinter(std::string_view(piece).substr(taken), rest), ErrorNumber::None);
  EXPECT_EQ(rest, piece.size() - taken);
  printed += drain();
  EXPECT_TRUE(printed == piece) << printed.size() << " bytes printed of " << piece.size();
  binding->closePrinter();
  ::close(reader);
}

// A tmpfs of a few pages mounted on a new folder, for a disk that fills up; unmounted when it
// goes. Mounting needs root.
class SmallFileSystem {
 public:
  SmallFileSystem(std::string where, std::size_t bytes) : path_(std::move(where)) {
    fs::create_directory(path_);
    std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::size_t freeBytes() const {
    struct statvfs status {};
    if (::statvfs(path_.c_str(), &status) != 0) return 0;
    return static_cast<std::size_t>(status.f_bavail) * status.f_frsize;
  }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string why_;
};

std::string padded(const std::string& text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// A long depreciation schedule as a report prints it: a heading, then a row a year in several
// steps (the year, a tab, the depreciation, a tab, the book value), then the form feed.
void printSchedule(Channel& channel, int years) {
  channel.writeLine("Year    Depreciation    Book value");
  for (int year = 1; year <= years; ++year) {
    channel.writeText(padded(std::to_string(year), 4));
    channel.tabTo(9);
    channel.writeText("$ " + std::to_string(1000 + year) + ".50");
    channel.tabTo(25);
    channel.writeLine("$ " + std::to_string(100000 - 13 * year) + ".25");
  }
  channel.writeText("\f");
}

TEST(SystemBinding, ALongReportOnAFullDiskIsFinishedAfterSpaceIsFreedWithNothingPrintedTwice) {
  ScratchDirectory dir;
  SmallFileSystem disk(dir / "disk", 64 * 1024);
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a small tmpfs on " << disk.path() << " (" << disk.why()
                 << "): this test needs root";
  }
  constexpr int kYears = 400;
  ScriptedTerminal keys;
  ScriptedTerminal& terminal = keys;
  Console console(terminal);

  // The same report printed where nothing fails, and where each of its steps ends.
  fs::create_directory(dir / "desk");
  auto plain = makeSystemBinding(dir / "desk");
  {
    Channel channel(console, *plain, treatedBy(Program::Olvenna));
    channel.open(Device::printer(1));
    printSchedule(channel, kYears);
  }
  const std::string reference = contentOf(dir / "desk/LPT1.PRN");
  ASSERT_EQ(reference.size(), 36U * (kYears + 1) + 1);
  EXPECT_EQ(reference.substr(0, 108),
            "Year    Depreciation    Book value\r\n"
            "   1    $ 1001.50       $ 99987.25\r\n"
            "   2    $ 1002.50       $ 99974.25\r\n");
  std::set<std::size_t> stepEnds;
  {
    FakeBinding steps;
    Channel channel(console, steps, treatedBy(Program::Olvenna));
    channel.open(Device::printer(1));
    printSchedule(channel, kYears);
    std::size_t end = 0;
    for (const FakeBinding::Attempt& a : steps.attempts()) stepEnds.insert(end += a.bytes.size());
  }

  // One page left on the disk.
  writeContent(disk / "filler", std::string(disk.freeBytes() - 4096, 'f'));
  ASSERT_EQ(disk.freeBytes(), 4096U);
  auto binding = makeSystemBinding(disk.path());
  Channel channel(console, *binding, treatedBy(Program::Olvenna));
  installRecovery(channel.recovery());
  std::string atFault;
  ErrorNumber otherDesk = ErrorNumber::None;
  terminal.beforeKey = [&] {
    atFault = contentOf(disk / "LPT1.PRN");
    // While the user frees space the device is closed, and the spool still held.
    otherDesk = makeSystemBinding(disk.path())->openPrinter(1);
    fs::remove(disk / "filler");
  };
  keys.recordEnters();
  keys.type("\r");
  console.placeCursor(13, 1);

  channel.open(Device::printer(1));
  printSchedule(channel, kYears);
  channel.close();

  ASSERT_EQ(keys.framesAtEnters().size(), 1U);
  EXPECT_EQ(rowText(keys.framesAtEnters()[0], 13, 1, 80),
            "DEVICE NOT READY. FIX AND PRESS ENTER." + std::string(42, ' '));
  EXPECT_EQ(rowText(console, 13), std::string(80, ' '));
  EXPECT_EQ(keys.keysLeft(), 0U);
  // The disk filled in the middle of a step: the device took a part of it.
  EXPECT_EQ(atFault.size(), 4096U);
  EXPECT_FALSE(stepEnds.contains(atFault.size()));
  EXPECT_TRUE(reference.starts_with(atFault));
  EXPECT_EQ(otherDesk, ErrorNumber::DeviceTimeout);
  const std::string spool = contentOf(disk / "LPT1.PRN");
  EXPECT_EQ(spool.size(), reference.size());
  auto differs = std::mismatch(spool.begin(), spool.end(), reference.begin(), reference.end());
  EXPECT_TRUE(spool == reference)
      << "the spool differs from byte " << (differs.first - spool.begin()) << ": \""
      << spool.substr(static_cast<std::size_t>(differs.first - spool.begin()), 40) << "\"";
}

TEST(SystemBinding, APrinterIsHeldFromItsOpenToItsCloseEvenWhileAFailedDeviceIsClosed) {
  ScratchDirectory dir;
  std::string fifo = dir / "LPT1.PRN";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  auto desk = makeSystemBinding(dir.path().string(), 50);
  auto other = makeSystemBinding(dir.path().string(), 50);

  ASSERT_EQ(desk->openPrinter(1), ErrorNumber::None);
  EXPECT_EQ(other->openPrinter(1), ErrorNumber::DeviceTimeout);
  EXPECT_EQ(writePrinter(*desk, "first"), ErrorNumber::None);
  // The printer goes away: the write fails and the device is closed for a fresh open ...
  ::close(reader);
  EXPECT_EQ(writePrinter(*desk, "second"), ErrorNumber::DeviceFault);
  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // ... but nobody else gets it in between.
  EXPECT_EQ(other->openPrinter(1), ErrorNumber::DeviceTimeout);
  EXPECT_EQ(writePrinter(*desk, "second"), ErrorNumber::None);
  desk->closePrinter();

  EXPECT_EQ(other->openPrinter(1), ErrorNumber::None);
  EXPECT_EQ(desk->openPrinter(1), ErrorNumber::DeviceTimeout);
  EXPECT_EQ(writePrinter(*other, "third"), ErrorNumber::None);
  other->closePrinter();
  // The pipe was never let go by the desk, so what it held when the reader went is still there.
  char block[64];
  ssize_t got = ::read(reader, block, sizeof block);
  EXPECT_EQ(std::string(block, static_cast<std::size_t>(std::max<ssize_t>(got, 0))),
            "firstsecondthird");
  ::close(reader);
}

TEST(SystemBinding, AFailedPrinterPointedElsewhereIsTakenThereOnceFreeAndTheOldOneLetGo) {
  ScratchDirectory dir;
  ScratchDirectory otherFolder;
  ScratchDirectory thirdFolder;
  std::string fifo = dir / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  writeContent(dir / "paper", "");
  fs::create_symlink(fifo, dir / "LPT1.PRN");
  fs::create_symlink(dir / "paper", otherFolder / "LPT1.PRN");
  fs::create_symlink(fifo, thirdFolder / "LPT1.PRN");
  auto desk = makeSystemBinding(dir.path().string(), 50);
  auto other = makeSystemBinding(otherFolder.path().string(), 50);
  auto third = makeSystemBinding(thirdFolder.path().string(), 50);

  ASSERT_EQ(desk->openPrinter(1), ErrorNumber::None);
  ASSERT_EQ(other->openPrinter(1), ErrorNumber::None);  // the paper printer, in use by another desk
  EXPECT_EQ(writePrinter(*other, "Other report\r\n"), ErrorNumber::None);
  ::close(reader);
  EXPECT_EQ(writePrinter(*desk, "Deal Analysis\r\n"), ErrorNumber::DeviceFault);
  // The user points the name at the paper printer: busy until the other desk is done.
  fs::remove(dir / "LPT1.PRN");
  fs::create_symlink(dir / "paper", dir / "LPT1.PRN");
  EXPECT_EQ(writePrinter(*desk, "Deal Analysis\r\n"), ErrorNumber::DeviceTimeout);
  EXPECT_EQ(writePrinter(*other, "\f"), ErrorNumber::None);
  other->closePrinter();
  EXPECT_EQ(writePrinter(*desk, "Deal Analysis\r\n"), ErrorNumber::None);

  // The desk holds the paper printer now, and has let the old one go.
  EXPECT_EQ(other->openPrinter(1), ErrorNumber::DeviceTimeout);
  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(third->openPrinter(1), ErrorNumber::None);
  third->closePrinter();
  desk->closePrinter();
  EXPECT_EQ(contentOf(dir / "paper"), "Other report\r\n\fDeal Analysis\r\n");
  ::close(reader);
}

// Another desk's program: takes LPT1 in `directory`, prints the first page of its report, says
// so on `ready`, waits for the word on `go`, prints the rest and ends without closing the
// printer, so that its end alone lets the printer go. Never returns.
[[noreturn]] void printAsAnotherDesk(const std::string& directory, int ready, int go) {
  auto binding = makeSystemBinding(directory);
  std::size_t taken = 0;
  if (binding->openPrinter(1) != ErrorNumber::None) ::_exit(2);
  if (binding->writePrinter("Desk A page 1\r\n\f", taken) != ErrorNumber::None) ::_exit(3);
  if (::write(ready, "r", 1) != 1) ::_exit(4);
  pollfd word{go, POLLIN, 0};
  char key = 0;
  if (::poll(&word, 1, 10000) != 1 || ::read(go, &key, 1) != 1) ::_exit(5);
  if (binding->writePrinter("Desk A page 2\r\n\f", taken) != ErrorNumber::None) ::_exit(6);
  ::_exit(0);
}

TEST(SystemBinding, TwoProgramsOnOnePrinterTakeTurnsAndTheirReportsDoNotInterleave) {
  ScratchDirectory dir;
  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    printAsAnotherDesk(dir.path().string(), ready[1], go[0]);
  }
  ::close(ready[1]);
  ::close(go[0]);
  int childStatus = -1;
  // However this test ends, the other program is told to go on and is waited for.
  struct Reaper {
    pid_t child;
    int go;
    int& status;
    ~Reaper() {
      ::close(go);
      if (status == -1) ::waitpid(child, &status, 0);
    }
  } reaper{child, go[1], childStatus};
  char word = 0;
  ASSERT_EQ(::read(ready[0], &word, 1), 1) << "the other program did not get the printer";
  ::close(ready[0]);

  ScriptedTerminal keys;
  ScriptedTerminal& terminal = keys;
  Console console(terminal);
  auto binding = makeSystemBinding(dir.path().string());
  Channel channel(console, *binding, treatedBy(Program::Tavrik));
  installRecovery(channel.recovery());
  int keysAsked = 0;
  terminal.beforeKey = [&] {
    // ENTER at the first message finds the printer still busy; at the second the other
    // report is done.
    if (++keysAsked == 2) {
      EXPECT_EQ(::write(go[1], "g", 1), 1);
      ::waitpid(child, &childStatus, 0);
    }
  };
  keys.recordEnters();
  keys.type("\r\r");
  console.placeCursor(13, 1);

  channel.open(Device::printer(1));
  channel.writeLine("Desk B page 1");
  channel.writeText("\f");
  channel.close();

  EXPECT_EQ(keysAsked, 2);
  ASSERT_TRUE(WIFEXITED(childStatus));
  EXPECT_EQ(WEXITSTATUS(childStatus), 0);
  ASSERT_EQ(keys.framesAtEnters().size(), 2U);
  for (const Frame& answered : keys.framesAtEnters()) {
    EXPECT_EQ(rowText(answered, 13, 1, 80),
              "DEVICE NOT READY. FIX AND PRESS ENTER." + std::string(42, ' '));
  }
  EXPECT_EQ(rowText(console, 13), std::string(80, ' '));
  EXPECT_EQ(contentOf(dir / "LPT1.PRN"),
            "Desk A page 1\r\n\fDesk A page 2\r\n\fDesk B page 1\r\n\f");
}

}  // namespace
}  // namespace console
