// A small tmpfs mounted on an existing folder for a test, when the test may mount one (as root),
// and unmounted when it goes: a disk that runs full, or that is made write protected and
// writable again while a program uses it.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace test_support {

class TmpfsMount {
 public:
  // A tmpfs of `size` ("64k") on `where`.
  TmpfsMount(const std::string& where, const std::string& size)
      : where_(where), options_("size=" + size + ",mode=0755") {
    if (::geteuid() != 0) {
      why_ = "mounting a file system needs root";
      return;
    }
    if (::mount("suite_test", where_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options_.c_str()) !=
        0) {
      why_ = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~TmpfsMount() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  // Why it is not mounted.
  const std::string& why() const { return why_; }

  // Mounts it again read-only (`on`) or writable, its files kept; false when that fails (errno
  // tells why).
  bool writeProtect(bool on) {
    unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV;
    if (on) flags |= MS_RDONLY;
    return ::mount("suite_test", where_.c_str(), "tmpfs", flags, options_.c_str()) == 0;
  }

 private:
  std::string where_;
  std::string options_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace test_support
