#include "console/internal/devices/owned_links.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <utility>

namespace console::internal {

namespace {

// As many links as the system follows in one name.
constexpr int kMostLinksFollowed = 40;
constexpr int kEntryFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

std::deque<std::string> componentsOf(std::string_view path) {
  std::deque<std::string> components;
  while (!path.empty()) {
    const std::size_t slash = std::min(path.find('/'), path.size());
    const std::string_view component = path.substr(0, slash);
    if (!component.empty() && component != ".") components.emplace_back(component);
    path.remove_prefix(std::min(slash + 1, path.size()));
  }
  return components;
}

// Where a walk stands: the folder it is in, that folder in text, and the components still to go.
struct Position {
  // The folder: one the walk opened, or the caller's, borrowed until the walk leaves it.
  OpenFile owned;
  int folder = -1;
  std::string folderPath;
  std::deque<std::string> rest;
  int links = 0;
};

bool fail(LinkWalkFailure& failure, int error, std::string refusedLink = {}) {
  failure = {error, std::move(refusedLink)};
  errno = error;
  return false;
}

bool enterRoot(Position& at, LinkWalkFailure& failure) {
  at.owned.reset(::open("/", kFolderFlags));
  if (!at.owned.isOpen()) return fail(failure, errno);
  at.folder = at.owned.fd();
  at.folderPath = "/";
  return true;
}

bool startAt(int atFolder, std::string_view path, Position& at, LinkWalkFailure& failure) {
  if (path.empty()) return fail(failure, ENOENT);
  const bool absolute = path.front() == '/';
  if (absolute && !enterRoot(at, failure)) return false;
  if (!absolute) at.folder = atFolder;
  at.folderPath = absolute ? "/" : ".";
  at.rest = componentsOf(path);
  if (at.rest.empty()) at.rest.emplace_back(".");
  return true;
}

// Goes on through the link `link` (open itself), met as `name`, when the rule allows it: its
// text takes the place of the name in what is still to go.
bool followLink(const OpenFile& link, const struct stat& status, const std::string& name,
                Position& at, LinkWalkFailure& failure) {
  if (!mayFollowLinkOf(status.st_uid)) return fail(failure, EACCES, name);
  if (++at.links > kMostLinksFollowed) return fail(failure, ELOOP);
  char buffer[PATH_MAX];
  const ssize_t length = ::readlinkat(link.fd(), "", buffer, sizeof buffer);
  if (length < 0) return fail(failure, errno);
  if (length == 0) return fail(failure, ENOENT);
  if (static_cast<std::size_t>(length) == sizeof buffer) return fail(failure, ENAMETOOLONG);
  const std::string_view text(buffer, static_cast<std::size_t>(length));
  if (text.front() == '/' && !enterRoot(at, failure)) return false;
  std::deque<std::string> leadsTo = componentsOf(text);
  if (leadsTo.empty()) leadsTo.emplace_back(".");
  at.rest.insert(at.rest.begin(), leadsTo.begin(), leadsTo.end());
  return true;
}

// The entry `name` of the walk's folder, open itself (a link not followed); ENOENT when absent.
bool openEntry(const Position& at, const std::string& name, OpenFile& entry, struct stat& status,
               LinkWalkFailure& failure) {
  entry.reset(::openat(at.folder, name.c_str(), kEntryFlags));
  if (!entry.isOpen() || ::fstat(entry.fd(), &status) != 0) return fail(failure, errno);
  return true;
}

// Steps into the folder `name` of the walk's folder, or through the link `name` is.
bool enterFolder(Position& at, const std::string& name, LinkWalkFailure& failure) {
  OpenFile entry;
  struct stat status {};
  if (!openEntry(at, name, entry, status, failure)) return false;
  if (S_ISLNK(status.st_mode)) return followLink(entry, status, name, at, failure);
  if (!S_ISDIR(status.st_mode)) return fail(failure, ENOTDIR);
  at.owned = std::move(entry);
  at.folder = at.owned.fd();
  at.folderPath = pathInFolder(at.folderPath, name);
  return true;
}

// Whether `file`, opened with `flags`, is a link itself: what an O_PATH open of a link gives
// instead of failing.
bool isLink(const OpenFile& file, int flags) {
  struct stat status {};
  return (flags & O_PATH) != 0 && ::fstat(file.fd(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

std::string pathInFolder(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool mayFollowLinkOf(uid_t owner) { return owner == ::geteuid() || owner == 0; }

OpenFile openFollowingOwnLinks(int atFolder, std::string_view path, int flags, mode_t mode,
                               LinkWalkFailure& failure) {
  failure = {};
  Position at;
  if (!startAt(atFolder, path, at, failure)) return OpenFile();
  while (!at.rest.empty()) {
    const std::string name = std::move(at.rest.front());
    at.rest.pop_front();
    if (!at.rest.empty()) {
      if (!enterFolder(at, name, failure)) return OpenFile();
      continue;
    }
    // The last name: opened without following a link, so that a link fails the open rather
    // than leading it; then, on a failure, looked at itself, and a link there judged as any
    // other. A link planted in between fails the open in its turn.
    OpenFile file(::openat(at.folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
    if (file.isOpen() && !isLink(file, flags)) return file;
    const int error = file.isOpen() ? ELOOP : errno;
    OpenFile entry;
    struct stat status {};
    if (!openEntry(at, name, entry, status, failure) || !S_ISLNK(status.st_mode)) {
      fail(failure, error);
      return OpenFile();
    }
    if (!followLink(entry, status, name, at, failure)) return OpenFile();
  }
  fail(failure, ENOENT);
  return OpenFile();
}

bool resolveWrittenName(std::string_view path, ResolvedName& into, LinkWalkFailure& failure) {
  failure = {};
  Position at;
  if (!startAt(AT_FDCWD, path, at, failure)) return false;
  while (!at.rest.empty()) {
    std::string name = std::move(at.rest.front());
    at.rest.pop_front();
    if (!at.rest.empty()) {
      if (!enterFolder(at, name, failure)) return false;
      continue;
    }
    OpenFile entry;
    struct stat status {};
    const bool exists = openEntry(at, name, entry, status, failure);
    if (!exists && failure.error != ENOENT) return false;
    if (exists && S_ISLNK(status.st_mode)) {
      if (!followLink(entry, status, name, at, failure)) return false;
      continue;
    }
    failure = {};
    if (!at.owned.isOpen()) {
      at.owned.reset(::openat(at.folder, ".", kFolderFlags));
      if (!at.owned.isOpen()) return fail(failure, errno);
    }
    into = {std::move(at.owned), std::move(at.folderPath), std::move(name)};
    return true;
  }
  return fail(failure, ENOENT);
}

std::string refusedLinkWords(const std::string& typed, const std::string& refusedLink) {
  constexpr std::string_view kWords = "a link another user made";
  const bool lastName = typed == refusedLink || typed.ends_with("/" + refusedLink);
  return lastName ? std::string(kWords) : std::string(kWords) + " (" + refusedLink + ")";
}

}  // namespace console::internal
