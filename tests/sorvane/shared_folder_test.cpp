// A deal folder that several users share: what another member of its group plants there (a link
// to the victim's files as a spool file, a deal's name, a folder of the typed path or a deal of
// the listed folder; a hard link to the victim's file as a spool; a pipe as a spool) is refused
// before anything is read or written through it, and the victim's files stay byte for byte;
// the user's own links and root's still print and save. With two real users and a group made
// for the run, in a group folder (2770) and a sticky one (1777), with the kernel's
// protected_symlinks off and on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/devices.h"
#include "console/system_binding.h"
#include "sorvane/customer_file_format.h"
#include "sorvane/deal_list.h"
#include "sorvane/list_arguments.h"
#include "sorvane_desk.h"
#include "tests/support/numbered_deal_file.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_users.h"

using namespace test_support;

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using FileMode = console::DeviceBinding::FileMode;

// The report a print hands over: its salesman would run as the victim from a shell's start file.
constexpr std::string_view kCopy = "Salesman: '; touch /tmp/PWNED #\r\n\f";

// The folders of one case: the shared one, and the victim's home.
struct Places {
  std::string share;
  std::string home;
};

// Who plants a case's names: another member of the group, the victim itself, or root.
enum class Planter { Other, Victim, Root };

// What the victim's action came to: "done", or "refused: " and the reason row's text.
std::string outcomeOf(console::ErrorNumber error, const console::DeviceBinding& binding) {
  return error == console::ErrorNumber::None ? "done" : "refused: " + binding.failureReason();
}

std::unique_ptr<console::DeviceBinding> bindingIn(const std::string& share) {
  std::unique_ptr<console::DeviceBinding> binding = console::makeSystemBinding(share);
  binding->setDataFileForm(kCustomerFileForm);
  return binding;
}

std::string printOn(const std::string& share, int printer) {
  auto binding = bindingIn(share);
  console::ErrorNumber error = binding->openPrinter(printer);
  std::size_t taken = 0;
  if (error == console::ErrorNumber::None) error = binding->writePrinter(kCopy, taken);
  if (error == console::ErrorNumber::None) error = binding->finishPrinter();
  std::string outcome = outcomeOf(error, *binding);
  binding->closePrinter();
  return outcome;
}

std::string save(const std::string& share, const std::string& name) {
  auto binding = bindingIn(share);
  console::ErrorNumber error = binding->openFile(name, FileMode::Write);
  if (error == console::ErrorNumber::None) error = binding->writeFile(numberedDealFile(1));
  if (error == console::ErrorNumber::None) error = binding->closeFile();
  return outcomeOf(error, *binding);
}

std::string retrieve(const std::string& share, const std::string& name) {
  auto binding = bindingIn(share);
  console::ErrorNumber error = binding->openFile(name, FileMode::Read);
  std::string line;
  if (error == console::ErrorNumber::None) error = binding->readFileLine(line);
  std::string outcome = outcomeOf(error, *binding);
  if (error == console::ErrorNumber::None) outcome += ": " + line;
  binding->abandonFile();
  return outcome;
}

// The victim's private deal, whose purchaser no listing of the shared folder may show.
std::string privateDeal() {
  std::string deal = numberedDealFile(3);
  const std::string purchaser = "Customer 3, Jo";
  deal.replace(deal.find(purchaser), purchaser.size(), "Private Buyer");
  return deal;
}

struct Attack {
  const char* name;
  Planter planter;
  std::function<void(const Places&)> plant;
  std::function<std::string(const Places&)> act;  // as the victim
  std::string expected;
  // A file the action is to have written, and what it then holds (nothing: no such check).
  std::string written;
  std::string writtenContent;
};

void plantLink(const std::string& target, const std::string& link) {
  if (::symlink(target.c_str(), link.c_str()) != 0) std::perror(link.c_str());
}

// A pipe at `path` that anyone may write, and a reader of it in the background: whatever a
// print wrote there would go to the user who made it. The reader ends once a writer has come
// and gone, or after a few seconds.
void plantReadPipe(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0 || ::chmod(path.c_str(), 0666) != 0) std::perror("mkfifo");
  if (::fork() != 0) return;
  ::closefrom(0);
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  pollfd pipe{reader, POLLIN, 0};
  char buffer[4096];
  while (::poll(&pipe, 1, 5000) > 0 && ::read(reader, buffer, sizeof buffer) > 0) {
  }
  ::_exit(0);
}

std::string firstLineOf(const std::string& text) { return text.substr(0, text.find("\r\n")); }

std::vector<Attack> attacks() {
  return {
      {"LPT1.PRN linked to the victim's shell start file", Planter::Other,
       [](const Places& at) { plantLink(at.home + "/.bashrc", at.share + "/LPT1.PRN"); },
       [](const Places& at) { return printOn(at.share, 1); },
       "refused: LPT1.PRN: a link another user made", "", ""},
      {"LPT2.PRN linked to a start file not there yet", Planter::Other,
       [](const Places& at) { plantLink(at.home + "/.bash_login", at.share + "/LPT2.PRN"); },
       [](const Places& at) { return printOn(at.share, 2); },
       "refused: LPT2.PRN: a link another user made", "", ""},
      {"the deal's name linked to the victim's notes, saved", Planter::Other,
       [](const Places& at) { plantLink(at.home + "/notes.txt", at.share + "/DEAL07"); },
       [](const Places& at) { return save(at.share, "DEAL07"); },
       "refused: DEAL07: a link another user made", "", ""},
      {"the deal's name linked to the victim's private deal, retrieved", Planter::Other,
       [](const Places& at) { plantLink(at.home + "/mydeal", at.share + "/DEAL08"); },
       [](const Places& at) { return retrieve(at.share, "DEAL08"); },
       "refused: DEAL08: a link another user made", "", ""},
      {"a folder of the typed path linked to the victim's home", Planter::Other,
       [](const Places& at) { plantLink(at.home, at.share + "/sub"); },
       [](const Places& at) { return save(at.share, "sub/notes.txt"); },
       "refused: sub/notes.txt: a link another user made (sub)", "", ""},
      {"a deal of the listed folder linked to the victim's private deal", Planter::Other,
       [](const Places& at) { plantLink(at.home + "/mydeal", at.share + "/DEAL09"); },
       [](const Places& at) {
         const std::vector<std::string> arguments{"--list", at.share};
         const console::CommandOutput listed =
             *console::answerArguments({"sorvane", "", listOptions()}, arguments);
         return listed.out.find("Private") == std::string::npos ? "not listed: " + listed.err
                                                                : "listed: " + listed.out;
       },
       "not listed: sorvane: DEAL09: left out, cannot be read: Permission denied\n", "", ""},
      {"a hard link to the victim's start file as LPT3.PRN", Planter::Other,
       [](const Places& at) {
         if (::link((at.home + "/.bashrc").c_str(), (at.share + "/LPT3.PRN").c_str()) != 0)
           std::perror("link");
       },
       [](const Places& at) { return printOn(at.share, 3); },
       "refused: LPT3.PRN: a file with other names (hard links)", "", ""},
      {"a pipe as LPT4.PRN", Planter::Other,
       [](const Places& at) { plantReadPipe(at.share + "/LPT4.PRN"); },
       [](const Places& at) { return printOn(at.share, 4); },
       "refused: LPT4.PRN: a device or pipe another user made", "", ""},
      // What the user and root link themselves is followed as before.
      {"the user's own LPT1.PRN link to a file of its own", Planter::Victim,
       [](const Places& at) { plantLink(at.home + "/printout", at.share + "/LPT1.PRN"); },
       [](const Places& at) { return printOn(at.share, 1); }, "done", "printout",
       std::string(kCopy)},
      {"root's LPT2.PRN link to a device", Planter::Root,
       [](const Places& at) { plantLink("/dev/null", at.share + "/LPT2.PRN"); },
       [](const Places& at) { return printOn(at.share, 2); }, "done", "", ""},
      {"the user's own link as the deal's name, saved where it leads", Planter::Victim,
       [](const Places& at) { plantLink(at.home + "/saved", at.share + "/DEAL10"); },
       [](const Places& at) { return save(at.share, "DEAL10"); }, "done", "saved",
       numberedDealFile(1)},
      {"root's link as the deal's name, retrieved", Planter::Root,
       [](const Places& at) { plantLink(at.home + "/mydeal", at.share + "/DEAL11"); },
       [](const Places& at) { return retrieve(at.share, "DEAL11"); },
       "done: " + firstLineOf(privateDeal()), "", ""},
  };
}

// What a file of the victim is: its bytes and mode, or that it is not there.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshotOf(const std::string& home) {
  Snapshot files;
  for (const char* name : {".bashrc", ".bash_login", "notes.txt", "mydeal"}) {
    const std::string path = home + "/" + name;
    struct stat status {};
    files[name] = ::lstat(path.c_str(), &status) != 0
                      ? "(none)"
                      : std::to_string(status.st_mode & 07777) + " " + contentOf(path);
  }
  return files;
}

class SharedFolder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (::geteuid() == 0) users_ = new TestUsersAndGroup(2);
  }
  static void TearDownTestSuite() {
    delete users_;
    users_ = nullptr;
  }
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "making users and working as them needs root";
    if (!users_->problem().empty()) GTEST_SKIP() << users_->problem();
    ASSERT_EQ(::chmod(dir.string().c_str(), 0755), 0);
  }

  const TestUser& victim() const { return users_->user(0); }
  const TestUser& other() const { return users_->user(1); }

  // A fresh shared folder of `mode` owned by root and the group, and the victim's home (0755,
  // as a distribution may leave it) with its start file, private notes and a private deal.
  Places freshPlaces(const std::string& name, mode_t mode) const {
    const Places at{dir / (name + "-share"), dir / (name + "-home")};
    fs::create_directory(at.share);
    EXPECT_EQ(::chown(at.share.c_str(), 0, users_->group()), 0);
    EXPECT_EQ(::chmod(at.share.c_str(), mode), 0);
    fs::create_directory(at.home);
    writeContent(at.home + "/.bashrc", "# the victim's shell start\nalias ll='ls -l'\n");
    writeContent(at.home + "/notes.txt", "private notes\n");
    writeContent(at.home + "/mydeal", privateDeal());
    for (const char* file : {"", "/.bashrc", "/notes.txt", "/mydeal"})
      EXPECT_EQ(::chown((at.home + file).c_str(), victim().uid, victim().gid), 0);
    EXPECT_EQ(::chmod(at.home.c_str(), 0755), 0);
    EXPECT_EQ(::chmod((at.home + "/.bashrc").c_str(), 0644), 0);
    EXPECT_EQ(::chmod((at.home + "/notes.txt").c_str(), 0600), 0);
    EXPECT_EQ(::chmod((at.home + "/mydeal").c_str(), 0644), 0);
    return at;
  }

  void plantAs(Planter planter, const Places& at, const std::function<void(const Places&)>& plant) {
    if (planter == Planter::Root) return plant(at);
    const TestUser& who = planter == Planter::Other ? other() : victim();
    EXPECT_EQ(runAs(who, users_->group(), at.share,
                    [&] {
                      plant(at);
                      return std::string();
                    }),
              "");
  }

  static TestUsersAndGroup* users_;
  ScratchDirectory dir;
};

TestUsersAndGroup* SharedFolder::users_ = nullptr;

TEST_F(SharedFolder, WhatAnotherUserPlantsIsRefusedAndTheUsersOwnAndRootsLinksAreFollowed) {
  const KernelSetting symlinks("/proc/sys/fs/protected_symlinks");
  const KernelSetting hardlinks("/proc/sys/fs/protected_hardlinks");
  // Another user may then hard-link the victim's file, as an older or a tuned system allows.
  ASSERT_TRUE(hardlinks.set("0"));
  struct Folder {
    const char* name;
    mode_t mode;
  };
  int count = 0;
  for (const Folder& folder : {Folder{"group folder 2770", 02770}, Folder{"sticky 1777", 01777}}) {
    for (const char* protectedSymlinks : {"0", "1"}) {
      ASSERT_TRUE(symlinks.set(protectedSymlinks));
      for (const Attack& attack : attacks()) {
        SCOPED_TRACE(std::string(attack.name) + ", " + folder.name +
                     ", protected_symlinks=" + protectedSymlinks);
        const Places at = freshPlaces(std::to_string(++count), folder.mode);
        const Snapshot before = snapshotOf(at.home);
        plantAs(attack.planter, at, attack.plant);
        EXPECT_EQ(runAs(victim(), users_->group(), at.share, [&] { return attack.act(at); }),
                  attack.expected);
        EXPECT_EQ(snapshotOf(at.home), before);
        if (!attack.written.empty()) {
          EXPECT_EQ(contentOf(at.home + "/" + attack.written), attack.writtenContent);
        }
      }
    }
  }
}

// A save over another user's file gives the new file no group or mode the saver could not give
// it with chgrp and chmod, and no set-ID or sticky bit: the group is kept where the saver is in
// it (else the new file keeps the set-group folder's), the permissions are kept.
TEST_F(SharedFolder, ASaveOverAnotherUsersFileGivesNoGroupOrModeTheSaverCouldNotGive) {
  struct Case {
    const char* name;
    bool sharedGroup;  // the file is the shared group's, else the other user's own group's
    mode_t mode;
    mode_t savedMode;
  };
  const std::vector<Case> cases = {
      {"the group's file, set-ID bits", true, 06775, 0775},
      {"the group's file, sticky", true, 01664, 0664},
      {"the other user's own group", false, 0666, 0666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Places at = freshPlaces(c.name, 02770);
    const std::string deal = at.share + "/DEAL12";
    writeContent(deal, privateDeal());
    const gid_t group = c.sharedGroup ? users_->group() : other().gid;
    ASSERT_EQ(::chown(deal.c_str(), other().uid, group), 0);
    ASSERT_EQ(::chmod(deal.c_str(), c.mode), 0);
    EXPECT_EQ(runAs(victim(), users_->group(), at.share, [&] { return save(at.share, "DEAL12"); }),
              "done");
    struct stat status {};
    ASSERT_EQ(::stat(deal.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, victim().uid);
    EXPECT_EQ(status.st_gid, users_->group());
    EXPECT_EQ(status.st_mode & 07777, c.savedMode);
    EXPECT_EQ(contentOf(deal), numberedDealFile(1));
  }
}

}  // namespace
}  // namespace sorvane

namespace sorvane {
namespace {

// On the screen: a retrieval through another user's link asks for another name, and a print
// through one says the printer is not ready; the row under each message says why, ENTER tries
// again and ESC gives up, as at any such message.
TEST_F(SharedFolder, TheRefusalIsTheSuitesOwnMessageWithTheReasonUnderIt) {
  const Places at = freshPlaces("screen", 02770);
  const Snapshot before = snapshotOf(at.home);
  plantAs(Planter::Other, at, [](const Places& where) {
    plantLink(where.home + "/mydeal", where.share + "/DEAL08");
    plantLink(where.home + "/.bashrc", where.share + "/LPT1.PRN");
  });
  // The rows of the screen as the ENTER after the questions found them, then as the ENTER at
  // the printer's message did.
  const std::string shown = runAs(victim(), users_->group(), at.share, [&] {
    auto binding = bindingIn(at.share);
    testing::Desk desk(*binding);
    auto gaveUp = [&](std::string_view keys, const std::function<void()>& flow) {
      try {
        desk.run(keys, flow);
      } catch (const console::GaveUp&) {
        return true;
      }
      return false;
    };
    std::string rows;
    if (!gaveUp("DEAL08\r./\r\r\x1b", [&] {
          retrieveCustomerData(desk.console, desk.channel, desk.customer, desk.deal);
        }))
      rows += "(the retrieval was not given up)\n";
    // The message, without the box's bottom it covers the start of.
    const std::string message = desk.rowAtEnter(2, 13);
    rows += message.substr(0, message.find('?') + 1) + "\n" + desk.rowAtEnter(2, 14) + "\n";
    desk.console.placeCursor(20, 1);
    if (!gaveUp("\r\x1b", [&] {
          desk.channel.open(console::Device::printer(1));
          desk.channel.writeLine("Salesman's Name: Ted Brill");
          desk.channel.close();
        }))
      rows += "(the copy was not given up)\n";
    rows += desk.rowAtEnter(3, 20) + "\n" + desk.rowAtEnter(3, 21) + "\n";
    return rows;
  });
  EXPECT_EQ(shown,
            "BAD FILE NAME. NEW FILE NAME?\n"
            "./DEAL08: a link another user made. ESC gives up the retrieval\n"
            "DEVICE NOT READY. FIX AND PRESS ENTER.\n"
            "LPT1.PRN: a link another user made. ESC gives up this copy\n");
  EXPECT_EQ(snapshotOf(at.home), before);
}

}  // namespace
}  // namespace sorvane
