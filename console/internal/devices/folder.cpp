/*
 * Lists a folder and opens or examines its entries, following only links that the program's user
 * or root owns. The constructor opens the folder once, and later lookups start from that
 * descriptor, so they stay in the same folder even if its path is renamed. A failed open is kept
 * in error_ and reported by each later call.
 */
#include "console/folder.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "console/internal/devices/owned_links.h"

namespace console {

Folder::Folder(const std::string& path) : stream_(nullptr) {
  internal::LinkWalkFailure failure;
  OpenFile folder =
      internal::openFollowingOwnLinks(AT_FDCWD, path, O_RDONLY | O_DIRECTORY, 0, failure);
  if (folder.isOpen()) stream_ = ::fdopendir(folder.fd());
  if (stream_ == nullptr) {
    error_ = folder.isOpen() ? errno : failure.error;
    return;
  }
  // The stream now owns the descriptor and closedir will close it, so folder must give it up.
  folder.release();
}

Folder::~Folder() {
  if (stream_ != nullptr) ::closedir(stream_);
}

int Folder::entries(std::vector<FolderEntry>& into) {
  if (stream_ == nullptr) return error_;
  for (;;) {
    // readdir returns null both at the end and on a failure; only errno tells them apart.
    errno = 0;
    const dirent* entry = ::readdir(stream_);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    into.push_back({std::string(name), entry->d_type});
  }
  if (errno != 0) return errno;
  std::sort(into.begin(), into.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return 0;
}

int Folder::status(const std::string& name, struct stat& into) const {
  if (stream_ == nullptr) return error_;
  internal::LinkWalkFailure failure;
  // O_PATH needs no read permission on the file itself.
  const OpenFile file = internal::openFollowingOwnLinks(::dirfd(stream_), name, O_PATH, 0, failure);
  if (!file.isOpen()) return failure.error;
  return ::fstat(file.fd(), &into) == 0 ? 0 : errno;
}

OpenFile Folder::openForReading(const std::string& name) const {
  if (stream_ == nullptr) {
    errno = error_;
    return OpenFile();
  }
  internal::LinkWalkFailure failure;
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open.
  return internal::openFollowingOwnLinks(::dirfd(stream_), name, O_RDONLY | O_NONBLOCK | O_NOCTTY,
                                         0, failure);
}

}  // namespace console
