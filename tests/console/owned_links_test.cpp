// The rule for links: a name is walked one component at a time, a link followed only when the
// user who runs the program made it, or root did; another user's is refused wherever it stands
// (the last name, a folder of the name, a name inside a link's text), and so is a printers file
// reached through one. The other user is a number (the links are given to it with lchown), so
// the tests that need one run as root.
#include "console/internal/devices/owned_links.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "console/printer_config.h"
#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace console::internal {
namespace {

// A user of no entry in the system's lists, who owns the links the tests give it.
constexpr uid_t kOtherUser = 47021;

void link(const std::string& target, const std::string& name, bool others) {
  ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0) << name;
  if (others) {
    ASSERT_EQ(::lchown(name.c_str(), kOtherUser, kOtherUser), 0) << name;
  }
}

// What opening `name` (relative to the working folder `dir`) for reading came to: the file's
// content, or the error and the link refused.
std::string opened(const ScratchDirectory& dir, const std::string& name) {
  LinkWalkFailure failure;
  const int folder = ::open(dir.string().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  OpenFile file = openFollowingOwnLinks(folder, name, O_RDONLY, 0, failure);
  ::close(folder);
  if (!file.isOpen()) {
    return "error " + std::to_string(failure.error) +
           (failure.refusedLink.empty() ? "" : " refusing " + failure.refusedLink);
  }
  char buffer[64] = {};
  const ssize_t got = ::read(file.fd(), buffer, sizeof buffer - 1);
  return std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0U);
}

class OwnedLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    writeContent(dir / "sub/deal", "the deal");
    link("sub", dir / "mine", false);
    link("sub", dir / "theirs", true);
    link("sub/deal", dir / "their-deal", true);
    link("theirs/deal", dir / "mine-through-theirs", false);
    link("loop", dir / "loop", false);
  }
  ScratchDirectory dir;
};

TEST_F(OwnedLinks, AreFollowedOnlyWhenTheUserOrRootMadeThem) {
  struct Case {
    const char* name;
    std::string expected;
  };
  const std::string refused = "error " + std::to_string(EACCES) + " refusing ";
  const std::vector<Case> cases = {
      {"sub/deal", "the deal"},
      {"mine/deal", "the deal"},
      {"./mine/../sub/deal", "the deal"},
      {"theirs/deal", refused + "theirs"},
      {"their-deal", refused + "their-deal"},
      {"mine-through-theirs", refused + "theirs"},
      {"loop", "error " + std::to_string(ELOOP)},
      {"sub/none", "error " + std::to_string(ENOENT)},
      {"sub/deal/x", "error " + std::to_string(ENOTDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(opened(dir, c.name), c.expected);
  }
}

TEST_F(OwnedLinks, AWrittenNameIsResolvedToItsFolderAndLastNameThroughOwnLinksOnly) {
  link("sub/new", dir / "mine-new", false);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  ResolvedName resolved;
  LinkWalkFailure failure;
  ASSERT_TRUE(resolveWrittenName("mine-new", resolved, failure));
  EXPECT_EQ(resolved.folderPath, "sub");
  EXPECT_EQ(resolved.name, "new");
  EXPECT_FALSE(resolveWrittenName("their-deal", resolved, failure));
  EXPECT_EQ(failure.refusedLink, "their-deal");
  EXPECT_FALSE(resolveWrittenName("theirs/deal", resolved, failure));
  EXPECT_EQ(failure.refusedLink, "theirs");
  std::filesystem::current_path(before);
  EXPECT_EQ(refusedLinkWords("theirs/deal", "theirs"), "a link another user made (theirs)");
  EXPECT_EQ(refusedLinkWords("./their-deal", "their-deal"), "a link another user made");
}

TEST_F(OwnedLinks, APrintersFileThroughAnotherUsersLinkIsRefused) {
  writeContent(dir / "sub/printers", "LPT1 = lp -d frontdesk\n");
  link("sub/printers", dir / "their-printers", true);
  link("sub/printers", dir / "my-printers", false);
  PrinterCommands commands;
  EXPECT_FALSE(loadPrinterConfig({dir / "my-printers"}, commands).has_value());
  EXPECT_TRUE(commands.hasCommand(1));
  PrinterCommands refused;
  const std::optional<PrinterConfigError> error =
      loadPrinterConfig({dir / "their-printers"}, refused);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message(), dir / "their-printers" + ": a link another user made");
}

}  // namespace
}  // namespace console::internal
