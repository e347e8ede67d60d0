// A folder open for its entries and for the files in it, named relative to it: a walk over a
// folder that another desk may change meanwhile sees one folder throughout. A link, as the
// folder's name or one of its files, is followed only when this user or root made it; another
// user's is refused with EACCES.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "console/open_file.h"

namespace console {

struct FolderEntry {
  std::string name;
  unsigned char type;  // DT_DIR, DT_REG, ...; DT_UNKNOWN where the file system does not say
};

class Folder {
 public:
  // Opens the folder `path`; error() is the errno of a failure.
  explicit Folder(const std::string& path);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  bool isOpen() const { return stream_ != nullptr; }
  int error() const { return error_; }

  // The entries of the folder but "." and "..", sorted by name: 0, or the errno of the read
  // that failed.
  int entries(std::vector<FolderEntry>& into);
  // What the file `name` of the folder is, through a link: 0 or an errno value.
  int status(const std::string& name, struct stat& into) const;
  // Opens the file `name` of the folder for reading, without waiting on a pipe or a device and
  // without taking a terminal; not open, with errno set, on a failure.
  OpenFile openForReading(const std::string& name) const;

 private:
  DIR* stream_;
  int error_ = 0;
};

}  // namespace console
