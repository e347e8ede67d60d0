// Opening a name under the suite's rule for links: a link is followed only when the user who runs
// the program owns it, or root does, in every folder and at every component of the name. A
// shared folder lets any member of its group plant a link where a deal or a spool file is
// looked for; such a link is refused before anything is read or written through it.
//
// The name is walked one component at a time from descriptors: each link is opened itself
// (O_PATH|O_NOFOLLOW), its owner read from that descriptor and its text read through it, so no
// one can swap it between the check and the use.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "console/open_file.h"

namespace console::internal {

// What a walk refused or failed on. `error` is 0 or an errno value; a refused link is EACCES
// with `refusedLink` the link's name as the walk met it (a component of the name, or of a link's
// text).
struct LinkWalkFailure {
  int error = 0;
  std::string refusedLink;
};

// Whether the rule lets a link owned by `owner` be followed by this program.
bool mayFollowLinkOf(uid_t owner);

// Opens `path` (relative to the folder `atFolder`, AT_FDCWD for the working folder) with `flags`
// (and `mode` for O_CREAT), following only the links the rule allows. Not open on a failure,
// which `failure` tells (errno is set to its error too).
OpenFile openFollowingOwnLinks(int atFolder, std::string_view path, int flags, mode_t mode,
                               LinkWalkFailure& failure);

// Where a file written under `path` goes: the folder that holds its last name (an O_PATH
// descriptor), that name, and the folder's path in text (for messages and for the names beside
// it), every link on the way followed by the rule, a last name that is a link too. The last name
// may not exist yet. False on a failure, which `failure` tells.
struct ResolvedName {
  OpenFile folder;
  std::string folderPath;  // "." for the working folder
  std::string name;
};
bool resolveWrittenName(std::string_view path, ResolvedName& into, LinkWalkFailure& failure);

// The name `name` in the folder `folder` as a path: "." and "/" as the walk gives them.
std::string pathInFolder(const std::string& folder, const std::string& name);

// The reason words of a refused link for the name `typed` the user gave: "a link another user
// made", naming the link when it is one of the name's folders or of a link's text.
std::string refusedLinkWords(const std::string& typed, const std::string& refusedLink);

}  // namespace console::internal
