// A printer that is a spool file LPTn.PRN (which the user or root may link to a real printer
// device), held for this program alone by an exclusive advisory lock (flock) while it is open.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "console/errors.h"
#include "console/open_file.h"

namespace console::internal {

// Whether, by the mount table `mountInfo` (as /proc/self/mountinfo gives it), the locks on a
// file of the device `major`:`minor` are kept by this machine alone though the file is on a
// network file system that other machines share: an NFS mount whose locks are local
// (local_lock=all or local_lock=flock, or nolock), or SSH's file system (sshfs). Another
// machine's program would not see this program's hold on a spool there.
bool locksStayOnThisMachine(std::string_view mountInfo, unsigned major, unsigned minor);

class SpoolPrinter {
 public:
  SpoolPrinter() = default;
  ~SpoolPrinter() { close(); }
  SpoolPrinter(const SpoolPrinter&) = delete;
  SpoolPrinter& operator=(const SpoolPrinter&) = delete;

  // Opens the spool `path` for appending and holds it: 0 or a printer error number.
  ErrorNumber open(const std::string& path);
  // Whether the device is open; after a failed write it is not, though the spool stays held.
  bool isOpen() const { return file_.isOpen(); }
  // Appends `bytes`, waiting at most `timeoutMs` for a device that accepts nothing; `taken` is
  // how many went out. A failure closes the device (a retry opens it afresh) and keeps the hold.
  ErrorNumber write(std::string_view bytes, int timeoutMs, std::size_t& taken,
                    const std::function<void()>& watch = {});
  // Closes the device and lets the spool go.
  void close();
  // Why the last open or write failed: the system's error number, whether another program
  // holds the spool, and whether the spool was refused because its locks stay on this machine.
  int lastError() const { return lastError_; }
  bool heldElsewhere() const { return heldElsewhere_; }
  bool locksNotShared() const { return locksNotShared_; }
  // Why the last open refused the spool, when it did: what the spool's name led to is not one
  // this program prints to (a link another user made, a file with other names, another user's
  // device or pipe).
  enum class Refusal { None, AnotherUsersLink, OtherNames, AnotherUsersDevice };
  Refusal refusal() const { return refusal_; }

 private:
  ErrorNumber hold(int fd);

  OpenFile file_;
  OpenFile lock_;  // holds the lock on the open spool (shares its open file)
  int lastError_ = 0;
  bool heldElsewhere_ = false;
  bool locksNotShared_ = false;
  Refusal refusal_ = Refusal::None;
};

}  // namespace console::internal
