#include "console/internal/devices/data_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/binding.h"
#include "console/folder.h"
#include "console/internal/devices/owned_links.h"
#include "console/internal/devices/system_errors.h"

namespace console::internal {

namespace {

using FileMode = DeviceBinding::FileMode;

// The mode bits a save keeps from the file it replaces: the permissions. A deal is no program,
// so a set-user-ID, set-group-ID or sticky bit is never given to one.
constexpr mode_t kKeptModeBits = 0777;

std::string baseNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// At most `bytes` bytes of `text`, not cutting a UTF-8 character in two.
std::string utf8Prefix(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

// This machine's name as it goes into a temporary file's name: letters, digits, '-', '_' and
// '.' kept, anything else '_'.
std::string hostName() {
  char buffer[256] = {};
  if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0') return "localhost";
  std::string name(buffer);
  for (char& c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    if (!kept) c = '_';
  }
  return name;
}

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The parts of a save's temporary file name <lead><name>.<host>.<process>-<count><end> (from
// saves without the host <lead><name>.<process>-<count><end>): what stands before the process,
// and the process.
struct TemporaryName {
  std::string_view stem;  // <lead><name>.<host> or <lead><name>
  std::string_view process;
};

std::optional<TemporaryName> temporaryNameParts(std::string_view name, const DataFileForm& form) {
  const std::string_view lead = form.temporaryLead;
  const std::string_view end = form.temporaryEnd;
  if (lead.empty() || end.empty() || name.size() <= lead.size() + end.size() ||
      !name.starts_with(lead) || !name.ends_with(end)) {
    return std::nullopt;
  }
  name.remove_suffix(end.size());
  const std::size_t dash = name.rfind('-');
  if (dash == std::string_view::npos || !allDigits(name.substr(dash + 1))) return std::nullopt;
  const std::size_t dot = name.rfind('.', dash);
  if (dot == std::string_view::npos || dot < lead.size() ||
      !allDigits(name.substr(dot + 1, dash - dot - 1))) {
    return std::nullopt;
  }
  return TemporaryName{name.substr(0, dot), name.substr(dot + 1, dash - dot - 1)};
}

// Opens the leftover temporary file `path` to take its lock: for writing where the user may (a
// lock over a network file system needs it), else for reading. Never follows a link, never
// waits on a pipe.
OpenFile openLeftover(const std::string& path) {
  constexpr int kFlags = O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  OpenFile file(::open(path.c_str(), O_RDWR | kFlags));
  if (!file.isOpen()) file.reset(::open(path.c_str(), O_RDONLY | kFlags));
  return file;
}

// Whether the descriptor `fd` still stands under the name `path`.
bool stillNamed(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Removes the temporary file `path` when no save holds its lock: a save that was killed or
// ended without cleaning up. Its lock is held while it goes, so that a save starting on it
// meanwhile sees it gone and takes another name.
void removeIfUnheld(const std::string& path) {
  const OpenFile file = openLeftover(path);
  if (!file.isOpen()) return;
  struct stat status {};
  if (::fstat(file.fd(), &status) == 0 && S_ISREG(status.st_mode) &&
      ::flock(file.fd(), LOCK_EX | LOCK_NB) == 0 && stillNamed(file.fd(), path)) {
    ::unlink(path.c_str());
  }
}

}  // namespace

bool LeftoverClearings::due(int folderFd, Clock::time_point now) {
  struct stat folder {};
  if (::fstat(folderFd, &folder) != 0) return true;
  for (Cleared& cleared : cleared_) {
    if (cleared.device != folder.st_dev || cleared.inode != folder.st_ino) continue;
    if (now - cleared.at < kInterval) return false;
    cleared.at = now;
    return true;
  }
  cleared_.push_back({folder.st_dev, folder.st_ino, now});
  return true;
}

namespace {

// Removes from `folder` the temporary files that saves left when they were killed: those whose
// lock no one holds, on this machine or another sharing the folder, whatever their names say.
void removeStaleTemporaries(const std::string& folder, const DataFileForm& form) {
  std::vector<FolderEntry> entries;
  Folder(folder).entries(entries);
  for (const FolderEntry& entry : entries) {
    if (temporaryNameParts(entry.name, form))
      removeIfUnheld(folder == "/" ? "/" + entry.name : folder + "/" + entry.name);
  }
}

// Takes the lock that marks the new temporary file `fd` as a save under way, held until the
// descriptor is closed. False when the file was removed as a leftover before the lock was
// taken, or is about to be. Where the system has no locks, the file is kept unlocked: no save
// can then take its lock to remove it.
bool holdNewTemporary(int fd, const std::string& path) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
  return stillNamed(fd, path);
}

// How often a save whose temporary file was taken away starts again under a new one before the
// rename's failure is reported.
constexpr int kTakenAwayAttempts = 3;

// Makes a rename in `folder` last: best effort, as the file itself is already on the disk.
void syncFolder(const std::string& folder) {
  const OpenFile file(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (file.isOpen()) ::fsync(file.fd());
}

}  // namespace

ErrorNumber DataFile::write(std::string_view bytes, int timeoutMs,
                            const std::function<void()>& watch) {
  if (!file_.isOpen()) return ErrorNumber::DeviceIoError;
  // A failed write is taken back, so that the retried line is in the file once.
  off_t before = ::lseek(file_.fd(), 0, SEEK_CUR);
  std::size_t done = 0;
  int error = writeAll(file_.fd(), bytes, timeoutMs, done, watch);
  if (error == 0) {
    if (!temporaryPath_.empty()) written_ += bytes;
    return ErrorNumber::None;
  }
  if (before >= 0 && ::ftruncate(file_.fd(), before) == 0) ::lseek(file_.fd(), before, SEEK_SET);
  return error == kTimedOut ? ErrorNumber::DeviceIoError : fileWriteError(error);
}

ErrorNumber DataFile::close(int timeoutMs) {
  if (file_.isOpen() && !temporaryPath_.empty()) {
    if (ErrorNumber error = commit(timeoutMs); error != ErrorNumber::None) return error;
  }
  release();
  return ErrorNumber::None;
}

void DataFile::abandon() {
  if (!temporaryPath_.empty()) ::unlinkat(folder_.fd(), baseNameOf(temporaryPath_).c_str(), 0);
  release();
}

// A retrieval reads the file whole as soon as it is open. A network file system answers ESTALE
// when another machine's save renamed a new file over the one being read: the name is opened
// again and the new file read, a few times at most, before the failure is reported as any other.
ErrorNumber DataFile::openForReading(const std::string& path, LineReader& reader) {
  constexpr int kStaleAttempts = 4;
  for (int attempt = 1;; ++attempt) {
    reader.clear();
    bool stale = false;
    ErrorNumber error = openRegularFile(path, stale);
    if (error == ErrorNumber::None) stale = reader.readAhead(file_.fd(), kReadAheadBytes) == ESTALE;
    if (!stale || attempt == kStaleAttempts) return error;
    release();
    forgetStaleName(path, attempt);
  }
}

// Has the system look the name `path` up afresh (a lookup by name that meets a stale file asks
// the server again) after a pause that grows with each attempt: by then the save that replaced
// the file has ended.
void DataFile::forgetStaleName(const std::string& path, int attempt) {
  struct stat ignored {};
  ::stat(path.c_str(), &ignored);
  const timespec pause{0, 10'000'000L * attempt};
  ::nanosleep(&pause, nullptr);
}

// Only a regular file is read: a pipe or a device (a FIFO whose writer sends nothing,
// /dev/zero) could keep the program waiting or reading for ever, so it is refused like a
// folder. Opened without waiting, so that a pipe without a writer is refused at once too; no
// controlling terminal, should the name lead to one. `stale` tells a failure that was ESTALE.
ErrorNumber DataFile::openRegularFile(const std::string& path, bool& stale) {
  OpenFile file =
      openFollowingOwnLinks(AT_FDCWD, path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0, refusal_);
  if (!file.isOpen()) {
    stale = errno == ESTALE;
    return openFailure(path, FileMode::Read);
  }
  const int flags = ::fcntl(file.fd(), F_GETFL);
  if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    return fileOpenError(errno, path, FileMode::Read);
  struct stat status {};
  const bool statFailed = ::fstat(file.fd(), &status) != 0;
  if (statFailed || !S_ISREG(status.st_mode)) {
    stale = statFailed && errno == ESTALE;
    return ErrorNumber::PathFileAccessError;
  }
  file_ = std::move(file);
  return ErrorNumber::None;
}

// The error number of an open that the link walk failed: a link another user made is a bad
// name, which the user may answer with another, at a retrieval as at a save.
ErrorNumber DataFile::openFailure(const std::string& path, FileMode mode) const {
  if (!refusal_.refusedLink.empty()) return ErrorNumber::BadFileName;
  return fileOpenError(refusal_.error, path, mode);
}

// A data file is written to a temporary file beside the file it replaces; closeFile renames
// it over that file. The file replaced is the name typed, or where the links the rule lets this
// user follow lead (the link stays a link), also when that file is not there yet: the save
// creates it where the link leads, as writing through the link would. Every step from there on
// is taken relative to the folder found, so a link planted meanwhile leads nothing anywhere. A
// name that leads to a device (not a regular file) is written straight.
ErrorNumber DataFile::openForWriting(const std::string& path) {
  ResolvedName target;
  if (!resolveWrittenName(path, target, refusal_)) return openFailure(path, FileMode::Write);
  folder_ = std::move(target.folder);
  const std::string targetPath = pathInFolder(target.folderPath, target.name);
  struct stat status {};
  const bool exists =
      ::fstatat(folder_.fd(), target.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return fileOpenError(errno, targetPath, FileMode::Write);
  if (exists && S_ISDIR(status.st_mode)) return ErrorNumber::PathFileAccessError;
  if (exists && !S_ISREG(status.st_mode)) return openDeviceForWriting(target.name, targetPath);
  if (exists) {
    // A file the user may not write stays protected, though its folder would let it be replaced.
    const OpenFile probe(
        ::openat(folder_.fd(), target.name.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!probe.isOpen()) return fileOpenError(errno, targetPath, FileMode::Write);
  }
  if (ErrorNumber error = createTemporaryBeside(targetPath); error != ErrorNumber::None)
    return error;
  if (exists) keepOwnersAndMode(status);
  targetPath_ = targetPath;
  return ErrorNumber::None;
}

// Gives the temporary file the group and mode of the file it replaces, as far as the system
// lets this user: a file of a group's shared folder stays the group's, for the next desk to
// save. The group goes first, as changing it may clear the mode's set-id bits. The owner
// becomes the user who saved, which only the system's administrator could keep.
// Either step may be refused (a group the user is not in); the save goes on with what the
// system gave, as a new file would have.
void DataFile::keepOwnersAndMode(const struct stat& replaced) {
  if (::fchown(file_.fd(), static_cast<uid_t>(-1), replaced.st_gid) != 0) {
    // the group stays the user's own
  }
  if (::fchmod(file_.fd(), replaced.st_mode & kKeptModeBits) != 0) {
    // the mode stays the one the file was created with
  }
}

ErrorNumber DataFile::openDeviceForWriting(const std::string& name, const std::string& target) {
  OpenFile file(::openat(folder_.fd(), name.c_str(),
                         O_WRONLY | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (!file.isOpen()) return fileOpenError(errno, target, FileMode::Write);
  file_ = std::move(file);
  return ErrorNumber::None;
}

// A new file <lead><name>.<host>.<process>-<count><end> in the folder of `target`, made by this
// open alone and locked while the save lasts. Those that killed saves left go first, when the
// folder is due a clearing.
ErrorNumber DataFile::createTemporaryBeside(const std::string& target) {
  const std::string folder = parentOf(target);
  const std::string base = baseNameOf(target);
  if (clearings_.due(folder_.fd(), LeftoverClearings::Clock::now()))
    removeStaleTemporaries(folder, form_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix = "." + hostName() + "." + std::to_string(::getpid()) + "-" +
                               std::to_string(++temporaryCount_) + std::string(form_.temporaryEnd);
    const std::size_t room = NAME_MAX - form_.temporaryLead.size() - suffix.size();
    const std::string name = std::string(form_.temporaryLead) + utf8Prefix(base, room) + suffix;
    const std::string path = target.find('/') == std::string::npos ? name : folder + "/" + name;
    OpenFile file(::openat(folder_.fd(), name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644));
    if (!file.isOpen() && errno != EEXIST) return fileOpenError(errno, target, FileMode::Write);
    if (!file.isOpen() || !holdNewTemporary(file.fd(), path)) continue;
    file_ = std::move(file);
    temporaryPath_ = path;
    return ErrorNumber::None;
  }
  return ErrorNumber::TooManyFiles;
}

// Flushes the temporary file to the disk, renames it over its target and makes the rename
// last. After a failed flush the system may have dropped the written bytes, so the next
// attempt writes them all again before it flushes.
ErrorNumber DataFile::commit(int timeoutMs) {
  for (int attempt = 1;; ++attempt) {
    if (rewriteNeeded_) {
      if (::ftruncate(file_.fd(), 0) != 0 || ::lseek(file_.fd(), 0, SEEK_SET) != 0)
        return fileWriteError(errno);
      if (int error = writeAll(file_.fd(), written_, timeoutMs); error != 0) {
        return error == kTimedOut ? ErrorNumber::DeviceIoError : fileWriteError(error);
      }
      rewriteNeeded_ = false;
    }
    if (::fsync(file_.fd()) != 0 && errno != EINVAL) {
      rewriteNeeded_ = true;
      return fileWriteError(errno);
    }
    if (::renameat(folder_.fd(), baseNameOf(temporaryPath_).c_str(), folder_.fd(),
                   baseNameOf(targetPath_).c_str()) == 0) {
      break;
    }
    const int error = errno;
    if (error != ENOENT || attempt == kTakenAwayAttempts || !temporaryTakenAway())
      return renameError(error);
    if (ErrorNumber again = startUnderNewTemporary(); again != ErrorNumber::None) return again;
  }
  temporaryPath_.clear();
  syncFolder(parentOf(targetPath_));
  return ErrorNumber::None;
}

// Whether the temporary file is gone from its folder while the folder is still there: another
// desk took it for a killed save's leftover and removed it. Over a network file system that desk
// can do so in the moment between this save's create and its lock, and this machine's cache may
// still show the name as this save's file when the save checks it.
bool DataFile::temporaryTakenAway() const {
  struct stat status {};
  return ::lstat(temporaryPath_.c_str(), &status) != 0 && errno == ENOENT &&
         ::stat(parentOf(targetPath_).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Starts the save again under a new temporary file, with the group and mode of the file it now
// replaces; the commit then writes it whole from what the save holds, as after a failed flush.
ErrorNumber DataFile::startUnderNewTemporary() {
  if (ErrorNumber error = createTemporaryBeside(targetPath_); error != ErrorNumber::None)
    return error;
  struct stat replaced {};
  if (::fstatat(folder_.fd(), baseNameOf(targetPath_).c_str(), &replaced, AT_SYMLINK_NOFOLLOW) ==
          0 &&
      S_ISREG(replaced.st_mode))
    keepOwnersAndMode(replaced);
  rewriteNeeded_ = true;
  return ErrorNumber::None;
}

void DataFile::release() {
  file_.reset();
  folder_.reset();
  temporaryPath_.clear();
  targetPath_.clear();
  written_.clear();
  rewriteNeeded_ = false;
}

}  // namespace console::internal

namespace console {

bool isSaveTemporaryName(std::string_view name, const DataFileForm& form) {
  return internal::temporaryNameParts(name, form).has_value();
}

}  // namespace console
