// A file system that shows a folder as it is, read-only, and waits a set time on every operation
// that reaches it: a shared folder whose every round trip costs that time, for measuring the
// listing as a share would see it.
//
// Usage: delay_fs FOLDER MOUNTPOINT MICROSECONDS [fuse options]
//   runs in the foreground until it is unmounted (fusermount3 -u MOUNTPOINT).
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the file system was started with, handed to every operation through FUSE's context.
struct Settings {
  std::string folder;
  long delayNs = 0;
};

const Settings& settings() {
  return *static_cast<const Settings*>(fuse_get_context()->private_data);
}

void waitARoundTrip() {
  if (settings().delayNs <= 0) return;
  const timespec pause{settings().delayNs / 1'000'000'000L, settings().delayNs % 1'000'000'000L};
  ::nanosleep(&pause, nullptr);
}

std::string backing(const char* path) { return settings().folder + path; }

int getAttributes(const char* path, struct stat* status, fuse_file_info* file) {
  waitARoundTrip();
  const int result = file != nullptr ? ::fstat(static_cast<int>(file->fh), status)
                                     : ::lstat(backing(path).c_str(), status);
  return result == 0 ? 0 : -errno;
}

int readLink(const char* path, char* buffer, size_t size) {
  waitARoundTrip();
  const ssize_t length = ::readlink(backing(path).c_str(), buffer, size - 1);
  if (length < 0) return -errno;
  buffer[length] = '\0';
  return 0;
}

int openFile(const char* path, fuse_file_info* file) {
  waitARoundTrip();
  if ((file->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  const int fd = ::open(backing(path).c_str(), file->flags);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

int readFile(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  waitARoundTrip();
  const ssize_t got = ::pread(static_cast<int>(file->fh), buffer, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}

int releaseFile(const char*, fuse_file_info* file) {
  waitARoundTrip();
  ::close(static_cast<int>(file->fh));
  return 0;
}

int readFolder(const char* path, void* into, fuse_fill_dir_t fill, off_t, fuse_file_info*,
               fuse_readdir_flags) {
  waitARoundTrip();
  DIR* folder = ::opendir(backing(path).c_str());
  if (folder == nullptr) return -errno;
  for (const dirent* entry = ::readdir(folder); entry != nullptr; entry = ::readdir(folder)) {
    struct stat status {};
    status.st_ino = entry->d_ino;
    status.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    if (fill(into, entry->d_name, &status, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
  }
  ::closedir(folder);
  return 0;
}

int checkAccess(const char* path, int mode) {
  waitARoundTrip();
  return ::access(backing(path).c_str(), mode) == 0 ? 0 : -errno;
}

void* start(fuse_conn_info*, fuse_config* config) {
  // As a network file system keeps them: attributes and names trusted for a second.
  config->use_ino = 1;
  config->entry_timeout = 1.0;
  config->attr_timeout = 1.0;
  return fuse_get_context()->private_data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: delay_fs FOLDER MOUNTPOINT MICROSECONDS [fuse options]\n");
    return 2;
  }
  Settings settings{argv[1], std::atol(argv[3]) * 1000L};
  fuse_operations operations{};
  operations.getattr = getAttributes;
  operations.readlink = readLink;
  operations.open = openFile;
  operations.read = readFile;
  operations.release = releaseFile;
  operations.readdir = readFolder;
  operations.access = checkAccess;
  operations.init = start;
  std::vector<char*> arguments{argv[0], argv[2], const_cast<char*>("-f"), const_cast<char*>("-o"),
                               const_cast<char*>("ro")};
  for (int i = 4; i < argc; ++i) arguments.push_back(argv[i]);
  return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, &settings);
}
