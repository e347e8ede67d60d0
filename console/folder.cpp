/*
 * Keeps one directory stream open for the object's life and resolves names against its descriptor,
 * so listing, status and opening stay in one folder even if its path is renamed.
 */
#include "console/folder.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace console {

Folder::Folder(const std::string& path) : stream_(::opendir(path.c_str())) {
  if (stream_ == nullptr) error_ = errno;
}

Folder::~Folder() {
  if (stream_ != nullptr) ::closedir(stream_);
}

int Folder::entries(std::vector<FolderEntry>& into) {
  if (stream_ == nullptr) return error_;
  for (;;) {
    // readdir returns null both at the end and on failure; errno, cleared before each call, tells
    // them apart.
    errno = 0;
    const dirent* entry = ::readdir(stream_);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    into.push_back({std::string(name), entry->d_type});
  }
  // Entries read before the failure stay in `into`, unsorted.
  if (errno != 0) return errno;
  std::sort(into.begin(), into.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return 0;
}

int Folder::status(const std::string& name, struct stat& into) const {
  if (stream_ == nullptr) return error_;
  return ::fstatat(::dirfd(stream_), name.c_str(), &into, 0) == 0 ? 0 : errno;
}

OpenFile Folder::openForReading(const std::string& name) const {
  if (stream_ == nullptr) {
    // Later calls may have overwritten errno since the constructor failed, so its saved value is
    // put back.
    errno = error_;
    return OpenFile();
  }
  return OpenFile(
      ::openat(::dirfd(stream_), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

}  // namespace console
