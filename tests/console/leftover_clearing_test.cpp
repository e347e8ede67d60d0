// How often a save reads its folder to clear what killed saves left there: at the first save
// into a folder, then at most once an interval, so that saving on a share of many files does
// not read the whole folder every time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "console/devices.h"
#include "console/internal/devices/data_file.h"
#include "console/open_file.h"
#include "console/system_binding.h"
#include "tests/support/scratch_directory.h"

using namespace test_support;

namespace console {
namespace {

namespace fs = std::filesystem;
using internal::LeftoverClearings;
using FileMode = DeviceBinding::FileMode;

constexpr DataFileForm kForm{64 * 1024, ".", ".tmp"};

OpenFile openFolder(const fs::path& path) {
  return OpenFile(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

TEST(LeftoverClearings, AFolderIsDueAtFirstThenOnlyOnceTheIntervalHasPassed) {
  ScratchDirectory one;
  ScratchDirectory two;
  fs::create_directory(one / "sub");
  const OpenFile first = openFolder(one.path());
  const OpenFile again = openFolder(one.path());  // the same folder through another descriptor
  const OpenFile second = openFolder(two.path());
  const OpenFile sub = openFolder(one / "sub");
  ASSERT_TRUE(first.isOpen() && again.isOpen() && second.isOpen() && sub.isOpen());

  LeftoverClearings clearings;
  const LeftoverClearings::Clock::time_point start{std::chrono::hours(1)};
  const auto interval = LeftoverClearings::kInterval;
  EXPECT_TRUE(clearings.due(first.fd(), start));
  EXPECT_FALSE(clearings.due(first.fd(), start));
  EXPECT_FALSE(clearings.due(again.fd(), start + interval - std::chrono::seconds(1)));
  EXPECT_TRUE(clearings.due(second.fd(), start));  // each folder by itself
  EXPECT_TRUE(clearings.due(sub.fd(), start));
  EXPECT_TRUE(clearings.due(again.fd(), start + interval));
  EXPECT_FALSE(clearings.due(first.fd(), start + interval + std::chrono::seconds(1)));
  EXPECT_TRUE(clearings.due(first.fd(), start + 2 * interval));
}

// A leftover of a killed save: a temporary file of the form that no save holds the lock of.
void plantLeftover(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, "x", 1), 1);
  ::close(fd);
}

void save(DeviceBinding& binding, const std::string& name) {
  ASSERT_EQ(binding.openFile(name, FileMode::Write), ErrorNumber::None) << name;
  ASSERT_EQ(binding.writeFile("\"a deal\"\r\n"), ErrorNumber::None);
  ASSERT_EQ(binding.closeFile(), ErrorNumber::None);
}

// The first save of a program into a folder clears it; the next saves there within the
// interval leave a leftover planted meanwhile (a save in another folder still clears that one),
// and the next program's first save clears it.
TEST(LeftoverClearings, TheFirstSaveIntoAFolderClearsItAndTheNextProgramsFirstSaveAgain) {
  ScratchDirectory dir;
  fs::create_directory(dir / "other");
  const fs::path early = dir / ".DEAL01.desk-two.4242-1.tmp";
  plantLeftover(early);
  std::unique_ptr<DeviceBinding> binding = makeSystemBinding(dir.string());
  binding->setDataFileForm(kForm);
  save(*binding, "DEAL07");
  EXPECT_FALSE(fs::exists(early));

  const fs::path late = dir / ".DEAL07.desk-two.4242-2.tmp";
  const fs::path elsewhere = dir.path() / "other" / ".DEAL02.desk-two.4242-3.tmp";
  plantLeftover(late);
  plantLeftover(elsewhere);
  save(*binding, "DEAL07");
  save(*binding, "DEAL08");
  EXPECT_TRUE(fs::exists(late));
  save(*binding, "other/DEAL09");
  EXPECT_FALSE(fs::exists(elsewhere));

  std::unique_ptr<DeviceBinding> next = makeSystemBinding(dir.string());
  next->setDataFileForm(kForm);
  save(*next, "DEAL10");
  EXPECT_FALSE(fs::exists(late));
  EXPECT_TRUE(fs::exists(dir / "DEAL07") && fs::exists(dir / "DEAL10"));
}

}  // namespace
}  // namespace console
