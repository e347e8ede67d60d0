// Saving and retrieving a customer's deal on the real file system, with what a desk meets there:
// a folder that may not be written, a disk that is write protected, a name that is a folder, a
// file that ends early, line ends of another system, names with blanks and names too long for
// the system, names that are symbolic links, and files written by a save read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/devices.h"
#include "console/printer_config.h"
#include "console/system_binding.h"
#include "deal/printout.h"
#include "sorvane/customer_file.h"
#include "sorvane/customer_file_format.h"
#include "sorvane/customer_head.h"
#include "sorvane_desk.h"
#include "tests/support/numbered_deal_file.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmpfs_mount.h"

using namespace test_support;

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::boxBottom;
using testing::overBoxBottom;
using Names = std::vector<std::string>;

std::string withoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// One desk on the real file system, whose records are emptied before each retrieval.
struct OnDisk : testing::DeskOnDisk {
  console::ProgramEnd retrieve(std::string_view keys) {
    clearCustomer(desk.customer);
    deal::clearDeal(desk.deal);
    return desk.retrieve(keys);
  }
  std::string screenRow(int row) const { return desk.row(row); }
  void expectRetrievedThreeOptionDeal() const {
    testing::expectThreeOptionRecords(desk.customer, desk.deal);
  }
  void expectNothingRetrieved() const { testing::expectEmptyRecords(desk.customer, desk.deal); }
};

// --- files written by a save, read back ---

TEST_F(OnDisk, EveryDealSavedIsRetrievedFieldForField) {
  for (const testing::RoundTrip& trip : testing::roundTrips()) {
    SCOPED_TRACE(trip.name);
    const testing::TripRecords records = testing::recordsFor(trip);

    ASSERT_EQ(save("DEAL07\rdeals/\r", records.customer, records.deal).status, 0);
    ASSERT_EQ(retrieve("DEAL07\rdeals/\r").status, 0);
    testing::expectSameRecords(desk.customer, desk.deal, records.expectedCustomer,
                               records.expectedDeal);
    EXPECT_FALSE(desk.channel.isOpen());
  }
  EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{"DEAL07"});
}

// --- line ends ---

TEST_F(OnDisk, AFileWithUnixOrOldMacLineEndsIsReadLikeTheSavedOne) {
  struct Case {
    const char* name;
    std::string content;
  };
  std::string oldMac = withoutCarriageReturns(testing::kThreeOptionFile);
  std::replace(oldMac.begin(), oldMac.end(), '\n', '\r');
  const std::vector<Case> cases = {
      {"line feeds alone", withoutCarriageReturns(testing::kThreeOptionFile)},
      {"carriage returns alone", oldMac},
      {"no line end after the last line",
       testing::kThreeOptionFile.substr(0, testing::kThreeOptionFile.size() - 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeContent(dir / "deals/DEAL07", c.content);
    ASSERT_EQ(retrieve("DEAL07\rdeals/\r").status, 0);
    expectRetrievedThreeOptionDeal();
    // Reading changes nothing in the file.
    EXPECT_EQ(contentOf(dir / "deals/DEAL07"), c.content);
  }
}

TEST_F(OnDisk, AFileRetrievedWithOtherLineEndsIsSavedAgainWithCarriageReturnsAndLineFeeds) {
  writeContent(dir / "deals/DEAL07", withoutCarriageReturns(testing::kThreeOptionFile));
  ASSERT_EQ(retrieve("DEAL07\rdeals/\r").status, 0);
  ASSERT_EQ(save("DEAL07\rdeals/\r", desk.customer, desk.deal).status, 0);
  EXPECT_EQ(contentOf(dir / "deals/DEAL07"), testing::kThreeOptionFile);
}

// --- files that cannot be read whole, names that are not files ---

TEST_F(OnDisk, AFileThatEndsEarlyEndsTheProgramAndStaysAsItWas) {
  const std::string& whole = testing::kThreeOptionFile;
  const std::vector<std::size_t> lengths = {
      0,                              // empty
      whole.find("\r\n") + 2,         // one line
      whole.find("\"Tow package\""),  // within the option run, after a whole line
      whole.find("Tow package") + 3,  // within a quoted text, before its closing quote
      whole.rfind(','),               // the last line short of its last item
  };
  for (std::size_t length : lengths) {
    SCOPED_TRACE(std::to_string(length) + " bytes");
    const std::string content = whole.substr(0, length);
    writeContent(dir / "deals/DEAL07", content);
    testing::Desk reader{*binding};
    const console::ProgramEnd end = reader.retrieve("DEAL07\rdeals/\rx");
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(reader.row(14), "Input past end of file in deals/DEAL07");
    EXPECT_EQ(reader.row(15), "Hit any key to return to system");
    EXPECT_EQ(reader.terminal.keysLeft(), 0U);
    testing::expectEmptyRecords(reader.customer, reader.deal);
    EXPECT_FALSE(reader.channel.isOpen());
    EXPECT_EQ(contentOf(dir / "deals/DEAL07"), content);
  }
}

TEST_F(OnDisk, ANameThatIsAFolderAtARetrievalEndsTheProgram) {
  fs::create_directory(dir.path() / "deals/DEAL07");
  const console::ProgramEnd end = retrieve("DEAL07\rdeals/\rx");
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(screenRow(14), "Path/File access error in deals/DEAL07");
  EXPECT_EQ(screenRow(15), "Hit any key to return to system");
  expectNothingRetrieved();
  EXPECT_TRUE(fs::is_directory(dir.path() / "deals/DEAL07"));
}

TEST_F(OnDisk, ANameThatIsAPipeNobodyWritesAtARetrievalIsRefusedAtOnceNotAWaitWithoutEnd) {
  const std::string pipe = dir / "deals/DEAL07";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // Should the retrieval wait for a writer, one comes after a while and goes at once.
  std::atomic<bool> done = false;
  std::atomic<bool> writerNeeded = false;
  std::thread writer([&] {
    for (int waited = 0; waited < 300 && !done; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done) return;
    writerNeeded = true;
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  const console::ProgramEnd end = retrieve("DEAL07\rdeals/\rx");
  done = true;
  writer.join();
  EXPECT_FALSE(writerNeeded);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(screenRow(14), "Path/File access error in deals/DEAL07");
  EXPECT_EQ(screenRow(15), "Hit any key to return to system");
  expectNothingRetrieved();
}

TEST_F(OnDisk, ANameThatIsAPipeNobodyReadsAtASaveIsABadName) {
  ASSERT_EQ(::mkfifo((dir / "deals/DEAL07").c_str(), 0644), 0);
  ASSERT_EQ(
      save("DEAL07\rdeals/\rDEAL08\r", testing::threeOptionCustomer(), testing::threeOptionDeal())
          .status,
      0);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? DEAL08"));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(contentOf(dir / "deals/DEAL08"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(dir.path() / "deals"), (Names{"DEAL07", "DEAL08"}));
}

// --- names ---

TEST_F(OnDisk, NamesWithBlanksAreSavedAndRetrievedAsTyped) {
  fs::create_directory(dir.path() / "my deals");
  // Blanks inside a name stay; blanks around an answer go unless it is typed in double quotes.
  ASSERT_EQ(save("  Ann Lee 07  \rmy deals/\r", testing::threeOptionCustomer(),
                 testing::threeOptionDeal())
                .status,
            0);
  ASSERT_EQ(
      save("\" Ann \"\rmy deals/\r", testing::threeOptionCustomer(), testing::threeOptionDeal())
          .status,
      0);
  EXPECT_EQ(entriesOf(dir.path() / "my deals"), (Names{" Ann ", "Ann Lee 07"}));
  EXPECT_EQ(contentOf(dir / "my deals/Ann Lee 07"), testing::kThreeOptionFile);
  ASSERT_EQ(retrieve("Ann Lee 07\rmy deals/\r").status, 0);
  expectRetrievedThreeOptionDeal();
  ASSERT_EQ(retrieve("\" Ann \"\r  my deals/\r").status, 0);
  expectRetrievedThreeOptionDeal();
}

TEST_F(OnDisk, ANameTooLongForTheSystemAtASaveIsABadNameAndABareNewNameKeepsThePath) {
  // A name as long as the answer line takes, after "deals/P": a last part one character longer
  // than the system allows.
  const std::string longName(NAME_MAX, 'N');
  ASSERT_EQ(save(longName + "\rdeals/P\rDEAL07\r", testing::threeOptionCustomer(),
                 testing::threeOptionDeal())
                .status,
            0);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? DEAL07"));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{"PDEAL07"});
  EXPECT_EQ(contentOf(dir / "deals/PDEAL07"), testing::kThreeOptionFile);
  EXPECT_EQ(desk.terminal.keysLeft(), 0U);
}

TEST_F(OnDisk, ANameTooLongForTheSystemAtARetrievalIsABadName) {
  writeContent(dir / "deals/DEAL07", testing::kThreeOptionFile);
  const std::string longName(NAME_MAX, 'N');
  // "deals/x" and the name make a last part one character longer than the system allows. The
  // bare new name keeps "deals/x" (no such file); the whole name after it is found.
  ASSERT_EQ(retrieve(longName + "\rdeals/x\rDEAL07\rdeals/DEAL07\r").status, 0);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? DEAL07"));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(desk.rowAtEnter(3, 13), overBoxBottom("FILE NOT FOUND. NEW FILE NAME? deals/DEAL07"));
  expectRetrievedThreeOptionDeal();
  EXPECT_EQ(desk.terminal.keysLeft(), 0U);
}

// --- symbolic links ---

TEST_F(OnDisk, ASaveOverALinkReplacesTheFileItLeadsToAndTheLinkStays) {
  fs::create_directory(dir.path() / "store");
  writeContent(dir / "store/DEAL07.real", testing::kNoTradeInFile);
  fs::create_symlink("../store/DEAL07.real", dir.path() / "deals/DEAL07");
  ASSERT_EQ(
      save("DEAL07\rdeals/\r", testing::threeOptionCustomer(), testing::threeOptionDeal()).status,
      0);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "deals/DEAL07"));
  EXPECT_EQ(fs::read_symlink(dir.path() / "deals/DEAL07"), "../store/DEAL07.real");
  EXPECT_EQ(contentOf(dir / "store/DEAL07.real"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(dir.path() / "store"), Names{"DEAL07.real"});
  EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{"DEAL07"});
  ASSERT_EQ(retrieve("DEAL07\rdeals/\r").status, 0);
  expectRetrievedThreeOptionDeal();
}

TEST_F(OnDisk, ASaveOverALinkToAFileNotYetWrittenCreatesItWhereTheLinkLeads) {
  fs::create_directory(dir.path() / "store");
  // A link to a link to the file, the first relative to its own folder.
  fs::create_symlink("../store/next", dir.path() / "deals/DEAL07");
  fs::create_symlink(dir.path() / "store/DEAL07.real", dir.path() / "store/next");
  ASSERT_EQ(
      save("DEAL07\rdeals/\r", testing::threeOptionCustomer(), testing::threeOptionDeal()).status,
      0);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "deals/DEAL07"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "store/next"));
  EXPECT_EQ(contentOf(dir / "store/DEAL07.real"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(dir.path() / "store"), (Names{"DEAL07.real", "next"}));
  ASSERT_EQ(retrieve("DEAL07\rdeals/\r").status, 0);
  expectRetrievedThreeOptionDeal();
}

TEST_F(OnDisk, ASaveOverALinkIntoAMissingFolderOrALinkLoopIsABadName) {
  fs::create_symlink("../gone/DEAL07", dir.path() / "deals/DEAL07");
  fs::create_symlink("LOOP2", dir.path() / "deals/LOOP1");
  fs::create_symlink("LOOP1", dir.path() / "deals/LOOP2");
  ASSERT_EQ(save("DEAL07\rdeals/\rLOOP1\rDEAL08\r", testing::threeOptionCustomer(),
                 testing::threeOptionDeal())
                .status,
            0);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? LOOP1"));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(desk.rowAtEnter(3, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? DEAL08"));
  EXPECT_EQ(contentOf(dir / "deals/DEAL08"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(dir.path() / "deals"), (Names{"DEAL07", "DEAL08", "LOOP1", "LOOP2"}));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "deals/DEAL07"));
  EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

// --- folders that may not be written ---

// Runs `work` on a thread of its own that is bound by the permission bits of files and folders
// even when the tests run as root: the capabilities that override them are dropped for that
// thread alone.
void runBoundByPermissions(const std::function<void()>& work) {
  std::exception_ptr failure;
  std::thread thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) {
      ADD_FAILURE() << "capget: " << std::strerror(errno);
      return;
    }
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
      data[capability / 32].effective &= ~(1U << (capability % 32));
    }
    if (::syscall(SYS_capset, &header, data) != 0) {
      ADD_FAILURE() << "capset: " << std::strerror(errno);
      return;
    }
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  thread.join();
  if (failure) std::rethrow_exception(failure);
}

TEST_F(OnDisk, AFolderThatMayNotBeWrittenAtASaveIsABadNameAndItsFileStaysAsItWas) {
  fs::create_directory(dir.path() / "locked");
  writeContent(dir / "locked/DEAL07", testing::kNoTradeInFile);
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
  console::ProgramEnd end;
  runBoundByPermissions([&] {
    // The file in it may be written, the folder may not: the file cannot be replaced whole.
    end = save("DEAL07\rlocked/\rDEAL08\rdeals/DEAL07\r", testing::threeOptionCustomer(),
               testing::threeOptionDeal());
  });
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0755), 0);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? DEAL08"));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(desk.rowAtEnter(3, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? deals/DEAL07"));
  EXPECT_EQ(contentOf(dir / "locked/DEAL07"), testing::kNoTradeInFile);
  EXPECT_EQ(entriesOf(dir.path() / "locked"), Names{"DEAL07"});
  EXPECT_EQ(contentOf(dir / "deals/DEAL07"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{"DEAL07"});
}

TEST_F(OnDisk, AFileThatMayNotBeWrittenAtASaveIsABadNameAndStaysAsItWas) {
  writeContent(dir / "deals/DEAL07", testing::kNoTradeInFile);
  ASSERT_EQ(::chmod((dir / "deals/DEAL07").c_str(), 0444), 0);
  console::ProgramEnd end;
  runBoundByPermissions([&] {
    end = save("DEAL07\rdeals/\rDEAL08\r", testing::threeOptionCustomer(),
               testing::threeOptionDeal());
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? DEAL08"));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(contentOf(dir / "deals/DEAL07"), testing::kNoTradeInFile);
  EXPECT_EQ(contentOf(dir / "deals/DEAL08"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(dir.path() / "deals"), (Names{"DEAL07", "DEAL08"}));
}

TEST_F(OnDisk, AFileThatMayNotBeReadAtARetrievalEndsTheProgram) {
  writeContent(dir / "deals/DEAL07", testing::kThreeOptionFile);
  ASSERT_EQ(::chmod((dir / "deals/DEAL07").c_str(), 0200), 0);
  console::ProgramEnd end;
  runBoundByPermissions([&] { end = retrieve("DEAL07\rdeals/\rx"); });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(screenRow(14), "Path/File access error in deals/DEAL07");
  EXPECT_EQ(screenRow(15), "Hit any key to return to system");
  expectNothingRetrieved();
}

// A shared folder whose sticky bit lets only a file's owner replace it: another desk's file in
// it may be written, not replaced. The save cannot commit the new file under that name, and the
// deal typed is not lost: the name is asked again and the file written whole under the new one.
TEST_F(OnDisk, AnotherDesksFileInASharedStickyFolderIsABadNameAtTheEndOfTheSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const std::string shared = dir / "shared";
  fs::create_directory(shared);
  writeContent(shared + "/DEAL07", testing::kNoTradeInFile);
  constexpr uid_t kOtherDesk = 65534;
  ASSERT_EQ(::chown(shared.c_str(), kOtherDesk, kOtherDesk), 0);
  ASSERT_EQ(::chown((shared + "/DEAL07").c_str(), kOtherDesk, kOtherDesk), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod((shared + "/DEAL07").c_str(), 0666), 0);
  console::ProgramEnd end;
  runBoundByPermissions([&] {
    end = save("DEAL07\rshared/\rDEAL08\r", testing::threeOptionCustomer(),
               testing::threeOptionDeal());
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("BAD FILE NAME. NEW FILE NAME? DEAL08"));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(contentOf(shared + "/DEAL07"), testing::kNoTradeInFile);
  EXPECT_EQ(contentOf(shared + "/DEAL08"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(shared), (Names{"DEAL07", "DEAL08"}));
  EXPECT_EQ(desk.terminal.keysLeft(), 0U);
}

TEST_F(OnDisk, AWriteProtectedDiskAtASaveAsksToChangeItAndTheSaveGoesOnOnceItIsWritable) {
  const std::string disk = dir / "disk";
  fs::create_directory(disk);
  test_support::TmpfsMount protectedDisk(disk, "64k");
  if (!protectedDisk.mounted()) GTEST_SKIP() << protectedDisk.why();
  writeContent(disk + "/DEAL07", testing::kNoTradeInFile);
  ASSERT_TRUE(protectedDisk.writeProtect(true)) << std::strerror(errno);
  int messages = 0;
  desk.terminal.beforeKey = [&] {
    if (screenRow(13).rfind("DISK WRITE PROTECTED. CHANGE AND PRESS ENTER.", 0) != 0 ||
        messages++ > 0)
      return;
    // The file stands as it was while the user is asked.
    EXPECT_EQ(contentOf(disk + "/DEAL07"), testing::kNoTradeInFile);
    EXPECT_TRUE(protectedDisk.writeProtect(false)) << std::strerror(errno);
  };
  const console::ProgramEnd end =
      save("DEAL07\r" + disk + "/\r\r", testing::threeOptionCustomer(), testing::threeOptionDeal());
  desk.terminal.beforeKey = nullptr;
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("DISK WRITE PROTECTED. CHANGE AND PRESS ENTER."));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(screenRow(14), "");
  EXPECT_EQ(contentOf(disk + "/DEAL07"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(disk), Names{"DEAL07"});
  EXPECT_EQ(desk.terminal.keysLeft(), 0U);
}

// --- saves that meet a limit, a device that is full, a disk that stays protected ---

// The process's file-size limit set to `bytes` while it lives (as `ulimit -f` would), given
// back as it was.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    set_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() { lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool set() const { return set_; }
  void lift() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
  bool set_ = false;
};

TEST_F(OnDisk, AFileSizeLimitAtASaveIsADiskFullAndTheSaveGoesOnOnceItIsLifted) {
  writeContent(dir / "deals/DEAL07", testing::kNoTradeInFile);
  ASSERT_GT(testing::kThreeOptionFile.size(), 200U);
  FileSizeLimit limit(200);
  ASSERT_TRUE(limit.set());
  int messages = 0;
  desk.terminal.beforeKey = [&] {
    if (screenRow(13).rfind("DISK FULL. REPLACE AND PRESS ENTER.", 0) != 0 || messages++ > 0)
      return;
    // The program lives on; the old file stands whole, and what the limit cut short is gone.
    EXPECT_EQ(contentOf(dir / "deals/DEAL07"), testing::kNoTradeInFile);
    EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{"DEAL07"});
    limit.lift();
  };
  const console::ProgramEnd end =
      save("DEAL07\rdeals/\r\r", testing::threeOptionCustomer(), testing::threeOptionDeal());
  desk.terminal.beforeKey = nullptr;
  limit.lift();
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("DISK FULL. REPLACE AND PRESS ENTER."));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(contentOf(dir / "deals/DEAL07"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{"DEAL07"});
}

TEST_F(OnDisk, ANameLinkedToAFullDeviceAndRepointedDuringTheRecoveryIsSavedWhereItLeadsNow) {
  fs::create_symlink("/dev/full", dir.path() / "deals/DEAL07");
  int messages = 0;
  desk.terminal.beforeKey = [&] {
    if (screenRow(13).rfind("DISK FULL. REPLACE AND PRESS ENTER.", 0) != 0 || messages++ > 0)
      return;
    fs::remove(dir.path() / "deals/DEAL07");
    fs::create_symlink("STORE07", dir.path() / "deals/DEAL07");
  };
  const console::ProgramEnd end =
      save("DEAL07\rdeals/\r\r", testing::threeOptionCustomer(), testing::threeOptionDeal());
  desk.terminal.beforeKey = nullptr;
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("DISK FULL. REPLACE AND PRESS ENTER."));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(screenRow(14), "");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "deals/DEAL07"));
  EXPECT_EQ(contentOf(dir / "deals/STORE07"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(dir.path() / "deals"), (Names{"DEAL07", "STORE07"}));
  EXPECT_EQ(desk.terminal.keysLeft(), 0U);
}

TEST_F(OnDisk, ANameLinkedToAFullDeviceAndRemovedDuringTheRecoveryIsSavedAsAFile) {
  fs::create_symlink("/dev/full", dir.path() / "deals/DEAL07");
  desk.terminal.beforeKey = [&] {
    if (screenRow(13).rfind("DISK FULL. REPLACE AND PRESS ENTER.", 0) == 0)
      fs::remove(dir.path() / "deals/DEAL07");
  };
  const console::ProgramEnd end =
      save("DEAL07\rdeals/\r\r", testing::threeOptionCustomer(), testing::threeOptionDeal());
  desk.terminal.beforeKey = nullptr;
  EXPECT_EQ(end.status, 0);
  EXPECT_FALSE(fs::is_symlink(dir.path() / "deals/DEAL07"));
  EXPECT_EQ(contentOf(dir / "deals/DEAL07"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{"DEAL07"});
}

TEST_F(OnDisk, AWriteProtectedDiskStaysSoAndTheNameTypedAtItsMessageTakesTheSaveElsewhere) {
  const std::string disk = dir / "disk";
  fs::create_directory(disk);
  test_support::TmpfsMount protectedDisk(disk, "64k");
  if (!protectedDisk.mounted()) GTEST_SKIP() << protectedDisk.why();
  writeContent(disk + "/DEAL07", testing::kNoTradeInFile);
  ASSERT_TRUE(protectedDisk.writeProtect(true)) << std::strerror(errno);
  // ENTER alone tries the same name again (still protected: the message comes again), then a
  // place elsewhere is typed at the message and the deal is saved there whole.
  const console::ProgramEnd end = save("DEAL07\r" + disk + "/\r\rdeals/DEAL07\r",
                                       testing::threeOptionCustomer(), testing::threeOptionDeal());
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(desk.rowAtEnter(2, 13), overBoxBottom("DISK WRITE PROTECTED. CHANGE AND PRESS ENTER."));
  EXPECT_EQ(desk.row(13), boxBottom(5, 69));
  EXPECT_EQ(desk.rowAtEnter(3, 13),
            overBoxBottom("DISK WRITE PROTECTED. CHANGE AND PRESS ENTER.deals/DEAL07"));
  EXPECT_EQ(screenRow(15), "");
  EXPECT_EQ(contentOf(dir / "deals/DEAL07"), testing::kThreeOptionFile);
  EXPECT_EQ(entriesOf(dir.path() / "deals"), Names{"DEAL07"});
  EXPECT_EQ(contentOf(disk + "/DEAL07"), testing::kNoTradeInFile);
  EXPECT_EQ(entriesOf(disk), Names{"DEAL07"});
  EXPECT_EQ(desk.terminal.keysLeft(), 0U);
}

// --- retrievals that could wait or read for ever ---

TEST_F(OnDisk, ALineLongerThanAnySavedFileHoldsEndsTheRetrievalNamingTheFile) {
  writeContent(dir / "deals/DEAL07",
               "\"" + std::string(70000, 'x') + "\"\r\n" + testing::kThreeOptionFile);
  const console::ProgramEnd end = retrieve("DEAL07\rdeals/\rx");
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(screenRow(14), "Line too long in deals/DEAL07");
  EXPECT_EQ(screenRow(15), "Hit any key to return to system");
  expectNothingRetrieved();
}

TEST_F(OnDisk, ADeviceAtARetrievalIsRefusedAtOnce) {
  const console::ProgramEnd end = retrieve("zero\r/dev/\rx");
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(screenRow(14), "Path/File access error in /dev/zero");
  EXPECT_EQ(screenRow(15), "Hit any key to return to system");
  expectNothingRetrieved();
}

}  // namespace
}  // namespace sorvane

namespace sorvane {
namespace {

// A deal file that another desk or user wrote with escape sequences in its texts retrieves, and
// its printed analysis holds "?" where the escapes were, on a spool file and through a print
// command alike, as the screen shows it: no printer and no terminal showing the spool obeys them.
TEST(HostileDeal, IsPrintedWithQuestionMarksWhereItsEscapesWere) {
  ScratchDirectory dir;
  writeContent(dir / "HOSTILE", hostileDealFile(2));
  console::PrinterCommands commands;
  commands.setCommand(2, {"sh", "-c", "cat >> \"$0\"", dir / "paper"});
  auto binding = console::makeSystemBinding(dir.string(), commands, console::kPrinterTimeoutMs,
                                            console::kPrintCommandTimeoutMs);
  testing::Desk desk(*binding);
  ASSERT_EQ(desk.retrieve("HOSTILE\r./\r").status, 0);
  ASSERT_EQ(desk.customer.salesmanName, kHostileSalesman);
  for (int printer : {1, 2}) {
    const console::ProgramEnd end = desk.run("", [&] {
      deal::printDealAnalysis(desk.channel, desk.deal, console::Device::printer(printer),
                              customerHead(desk.customer));
    });
    EXPECT_EQ(end.status, 0);
  }
  const std::string spool = contentOf(dir / "LPT1.PRN");
  EXPECT_EQ(spool.find('\x1b'), std::string::npos) << spool;
  EXPECT_EQ(spool.find('\x07'), std::string::npos) << spool;
  EXPECT_NE(spool.find("?]52;c;cHduZWQ=?Ted Brill"), std::string::npos) << spool;
  EXPECT_NE(spool.find("?[2JFalcon"), std::string::npos) << spool;
  // A print command's copy ends at its last form feed.
  EXPECT_EQ(contentOf(dir / "paper") + "\r\n", spool);
}

}  // namespace
}  // namespace sorvane
