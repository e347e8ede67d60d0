// Real users and a group of the system, made for one test run (as root) and removed after it,
// under names that no other run shares; a child process that works as one of them; and a kernel
// setting changed for a test and set back after it.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct TestUser {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;  // the user's own group
};

// Runs a user or group tool of the system, again for a while when another run holds the
// system's user lists locked.
inline bool runAccountTool(const std::string& command) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int status =
        std::system(("PATH=/usr/sbin:/sbin:/usr/bin:/bin " + command + " >/dev/null 2>&1").c_str());
    if (status == 0) return true;
    ::usleep(100000);
  }
  return false;
}

// A group and `count` users in it (each with a group of its own too), removed on destruction.
class TestUsersAndGroup {
 public:
  explicit TestUsersAndGroup(int count) {
    const std::string stem = "sv" + std::to_string(::getpid()) + "x" + std::to_string(next()++);
    group_ = stem + "g";
    if (!runAccountTool("groupadd " + group_)) {
      problem_ = "groupadd " + group_ + " failed";
      return;
    }
    const struct group* entry = ::getgrnam(group_.c_str());
    if (entry == nullptr) {
      problem_ = "the new group " + group_ + " is not found";
      return;
    }
    groupId_ = entry->gr_gid;
    for (int i = 0; i < count; ++i) {
      const std::string name = stem + static_cast<char>('a' + i);
      if (!runAccountTool("useradd -M -U -G " + group_ + " -d /nonexistent -s /usr/sbin/nologin " +
                          name)) {
        problem_ = "useradd " + name + " failed";
        return;
      }
      users_.push_back({name, 0, 0});
      const struct passwd* user = ::getpwnam(name.c_str());
      if (user == nullptr) {
        problem_ = "the new user " + name + " is not found";
        return;
      }
      users_.back().uid = user->pw_uid;
      users_.back().gid = user->pw_gid;
    }
  }
  ~TestUsersAndGroup() {
    for (const TestUser& user : users_) runAccountTool("userdel " + user.name);
    if (groupId_ != 0) runAccountTool("groupdel " + group_);
  }
  TestUsersAndGroup(const TestUsersAndGroup&) = delete;
  TestUsersAndGroup& operator=(const TestUsersAndGroup&) = delete;

  // Empty when the users and the group are there; else why not.
  const std::string& problem() const { return problem_; }
  gid_t group() const { return groupId_; }
  const TestUser& user(int i) const { return users_.at(static_cast<std::size_t>(i)); }

 private:
  static int& next() {
    static int count = 0;
    return count;
  }

  std::string group_;
  gid_t groupId_ = 0;
  std::vector<TestUser> users_;
  std::string problem_;
};

// Runs `work` in a child process that is `user`, a member of `shared` too, in the folder
// `folder`: what `work` returns, or a text beginning "(could not" when the child could not
// become the user or did not end well.
inline std::string runAs(const TestUser& user, gid_t shared, const std::string& folder,
                         const std::function<std::string()>& work) {
  int pipe[2];
  if (::pipe(pipe) != 0) return "(could not make a pipe)";
  const pid_t pid = ::fork();
  if (pid < 0) return "(could not fork)";
  if (pid == 0) {
    ::close(pipe[0]);
    const gid_t groups[] = {user.gid, shared};
    if (::setgroups(2, groups) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
        ::setresuid(user.uid, user.uid, user.uid) != 0 || ::chdir(folder.c_str()) != 0) {
      ::_exit(255);
    }
    // Nothing of the test program may go on in the child: whatever `work` throws ends it.
    std::string result;
    try {
      result = work();
    } catch (...) {
      ::_exit(253);
    }
    std::size_t done = 0;
    while (done < result.size()) {
      const ssize_t wrote = ::write(pipe[1], result.data() + done, result.size() - done);
      if (wrote <= 0) ::_exit(254);
      done += static_cast<std::size_t>(wrote);
    }
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string result;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "(could not work as " + user.name + ": status " + std::to_string(status) + ")";
  return result;
}

// A kernel setting under /proc/sys set for a test and set back to what it was when it goes.
class KernelSetting {
 public:
  explicit KernelSetting(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_);
    std::getline(in, old_);
  }
  ~KernelSetting() {
    if (!old_.empty()) set(old_);
  }
  KernelSetting(const KernelSetting&) = delete;
  KernelSetting& operator=(const KernelSetting&) = delete;

  bool set(const std::string& value) const {
    std::ofstream out(path_);
    out << value << "\n";
    out.close();
    return static_cast<bool>(out) && now() == value;
  }
  std::string now() const {
    std::ifstream in(path_);
    std::string value;
    std::getline(in, value);
    return value;
  }

 private:
  std::string path_;
  std::string old_;
};

}  // namespace test_support
