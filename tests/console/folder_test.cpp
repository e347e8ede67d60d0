// A folder walked as the listing walks it: its entries sorted, and its files named relative to
// the folder that was opened, whatever happens to its name meanwhile.
#include "console/folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace console {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesOf(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  // Keeps the order it is given, so comparing the names also checks the sorting.
  for (const FolderEntry& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(Folder, TheEntriesAreSortedByNameWithoutTheFolderAndItsParent) {
  ScratchDirectory dir;
  for (const char* name : {"b", "DEAL07", ".hidden", "a b", "é", "DEAL10", "DEAL1"})
    writeContent(dir / name, "x");
  fs::create_directory(dir / "sub");
  Folder folder(dir.string());
  ASSERT_TRUE(folder.isOpen());
  EXPECT_EQ(folder.error(), 0);
  std::vector<FolderEntry> entries;
  ASSERT_EQ(folder.entries(entries), 0);
  // The order is by byte value: the dot comes before capitals, capitals before small letters, and
  // the UTF-8 bytes of é after all of them. "DEAL07" precedes "DEAL1" because 0 is less than 1,
  // and "DEAL1" precedes "DEAL10" as its prefix.
  EXPECT_EQ(namesOf(entries), (std::vector<std::string>{".hidden", "DEAL07", "DEAL1", "DEAL10",
                                                        "a b", "b", "sub", "é"}));
  for (const FolderEntry& entry : entries) {
    if (entry.type == DT_UNKNOWN) continue;  // a file system that does not say
    // Checks both directions: "sub" must be marked as a folder, and no other entry may be.
    EXPECT_EQ(entry.type == DT_DIR, entry.name == "sub") << entry.name;
  }
}

TEST(Folder, AFolderThatCannotBeOpenedSaysWhy) {
  ScratchDirectory dir;
  writeContent(dir / "file", "x");
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {dir / "missing", ENOENT},
      {dir / "file", ENOTDIR},
      {dir / "file/below", ENOTDIR},
      {"", ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Folder folder(c.path);
    EXPECT_FALSE(folder.isOpen());
    EXPECT_EQ(folder.error(), c.error);
    std::vector<FolderEntry> entries;
    // The error of the failed open is kept and returned by each later call, and the caller's list
    // stays empty.
    EXPECT_EQ(folder.entries(entries), c.error);
    EXPECT_TRUE(entries.empty());
    struct stat status {};
    EXPECT_EQ(folder.status("file", status), c.error);
    // openForReading reports its error through errno, so it is cleared first; a value left by an
    // earlier call could otherwise pass for the expected one.
    errno = 0;
    EXPECT_FALSE(folder.openForReading("file").isOpen());
    EXPECT_EQ(errno, c.error);
  }
}

// Renamed after it was opened, the folder is still the one its files are taken from.
TEST(Folder, ItsFilesAreTakenFromTheFolderOpenedEvenWhenItsNameMoves) {
  ScratchDirectory dir;
  fs::create_directory(dir / "deals");
  writeContent(dir / "deals/ASHBY", "the first\r\n");
  Folder folder(dir / "deals");
  ASSERT_TRUE(folder.isOpen());
  // From here the old path leads to a different folder with a file of the same name. Looking the
  // path up again would find 22 bytes, while the folder that was opened holds the 11 of "the
  // first".
  fs::rename(dir / "deals", dir / "moved");
  fs::create_directory(dir / "deals");
  writeContent(dir / "deals/ASHBY", "another, longer file\r\n");

  struct stat status {};
  ASSERT_EQ(folder.status("ASHBY", status), 0);
  EXPECT_EQ(status.st_size, 11);
  const OpenFile file = folder.openForReading("ASHBY");
  ASSERT_TRUE(file.isOpen());
  // Zero-filled and larger than the file, so the bytes read are followed by a terminator and can
  // be turned into a string.
  char buffer[64] = {};
  EXPECT_EQ(::read(file.fd(), buffer, sizeof buffer), 11);
  EXPECT_EQ(std::string(buffer), "the first\r\n");
  EXPECT_EQ(folder.status("NOSUCH", status), ENOENT);
  errno = 0;
  EXPECT_FALSE(folder.openForReading("NOSUCH").isOpen());
  EXPECT_EQ(errno, ENOENT);
}

TEST(Folder, AFileIsTakenThroughItsLinkAndAPipeIsOpenedWithoutWaiting) {
  ScratchDirectory dir;
  writeContent(dir / "DEAL07", "1500\r\n");
  // The link's target is relative and is resolved from the folder that holds the link.
  fs::create_symlink("DEAL07", dir / "link");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  Folder folder(dir.string());
  struct stat status {};
  ASSERT_EQ(folder.status("link", status), 0);
  // A regular file here shows that the link was followed; the status of the link itself would
  // carry the link type.
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_size, 6);
  // No writer: a blocking open would wait for ever.
  const OpenFile pipe = folder.openForReading("pipe");
  // A pipe opened for reading without blocking succeeds at once even when nobody writes to it.
  ASSERT_TRUE(pipe.isOpen());
  const int flags = ::fcntl(pipe.fd(), F_GETFL);
  EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
  // Close-on-exec keeps the descriptor from being inherited by a command the program starts. It is
  // a descriptor flag, hence F_GETFD here and F_GETFL for the access mode.
  EXPECT_NE(::fcntl(pipe.fd(), F_GETFD) & FD_CLOEXEC, 0);
}

}  // namespace
}  // namespace console
