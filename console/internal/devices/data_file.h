// A data file by the name the user types. A file written replaces the file of its name only when
// it is closed: it is written to a temporary file beside that file and renamed over it, so until
// then the old file (or no file) stands under the name, whatever happens to the program.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/binding.h"
#include "console/data_file_form.h"
#include "console/errors.h"
#include "console/internal/devices/line_reader.h"
#include "console/internal/devices/owned_links.h"
#include "console/open_file.h"

namespace console::internal {

// When this program last cleared each folder it saved in of what killed saves left there. A
// clearing reads the whole folder, which on a share costs a round trip for every few files; so
// a folder is cleared at the program's first save into it and then at most once an interval.
class LeftoverClearings {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::minutes kInterval{10};

  // Whether the folder open as `folderFd` is due a clearing at `now`: never cleared, or not
  // within the interval. A folder found due is taken as cleared at `now`.
  bool due(int folderFd, Clock::time_point now);

 private:
  struct Cleared {
    dev_t device;
    ino_t inode;
    Clock::time_point at;
  };
  std::vector<Cleared> cleared_;
};

class DataFile {
 public:
  DataFile() = default;
  ~DataFile() { abandon(); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // The form of the files (DataFileForm) from the next open on.
  void setForm(const DataFileForm& form) { form_ = form; }
  // Opens `path` for reading by `reader`, which holds the file's first kReadAheadBytes (all of
  // any file a program keeps) once it is open.
  ErrorNumber openForReading(const std::string& path, LineReader& reader);
  ErrorNumber openForWriting(const std::string& path);
  bool isOpen() const { return file_.isOpen(); }
  int fd() const { return file_.fd(); }
  // Writes `bytes`, waiting at most `timeoutMs` for a device that accepts nothing. A failed
  // write is taken back, so that the retried line is in the file once.
  ErrorNumber write(std::string_view bytes, int timeoutMs, const std::function<void()>& watch = {});
  // Closes the file; one written is committed under its name. A failure leaves the file open
  // and uncommitted.
  ErrorNumber close(int timeoutMs);
  // Closes the file without committing what was written: the name keeps what it held.
  void abandon();
  // The link the last open refused, when it refused one (see owned_links.h).
  const std::string& refusedLink() const { return refusal_.refusedLink; }

 private:
  ErrorNumber openFailure(const std::string& path, DeviceBinding::FileMode mode) const;
  ErrorNumber openRegularFile(const std::string& path, bool& stale);
  static void forgetStaleName(const std::string& path, int attempt);
  ErrorNumber openDeviceForWriting(const std::string& name, const std::string& target);
  ErrorNumber createTemporaryBeside(const std::string& target);
  void keepOwnersAndMode(const struct stat& replaced);
  ErrorNumber commit(int timeoutMs);
  bool temporaryTakenAway() const;
  ErrorNumber startUnderNewTemporary();
  void release();

  DataFileForm form_;
  LeftoverClearings clearings_;
  OpenFile file_;
  OpenFile folder_;  // a file being written: the folder of the file it replaces
  LinkWalkFailure refusal_;
  // A file being written: the temporary file (none when writing straight to a device), the file
  // it replaces, and every byte written to it so far.
  std::string temporaryPath_;
  std::string targetPath_;
  std::string written_;
  bool rewriteNeeded_ = false;
  unsigned temporaryCount_ = 0;
};

}  // namespace console::internal
