// What listing saved deals costs: `sorvane --list` and `sorvane --list --csv` over folders of
// 1,000, 10,000 and 100,000 deal files (the bytes a save writes, each deal a little different)
// beside cat, head -q -n 1, a parallel head and (locally) Python's csv module over the same
// files, the output read through a pipe and thrown away. On a share: the folder through
// delay_fs, waiting 0.2 ms and 1 ms on every operation. Locally: the folder in the page cache.
// Wall-clock time, time to the first byte of output, CPU seconds, peak resident memory and the
// system calls a file.
//
// Usage: list_bench [--bin DIR] [--dir DIR] [--runs N] [--delay-fs PROGRAM]
//   --bin: the folder of the built programs; --dir: where the folders of deal files are made;
//   --delay-fs: the built delay_fs (without it, no share is measured).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/system_binding.h"
#include "sorvane/customer_file_format.h"
#include "tests/pty/pty_session.h"
#include "tests/support/numbered_deal_file.h"

using namespace test_support;

namespace {

// The customer files of the folder as CSV by Python's csv module: every line's items, one row
// a file, in the listing's order.
constexpr const char* kPythonCsv = R"(import csv, os, sys
out = csv.writer(sys.stdout, lineterminator="\r\n")
for name in sorted(os.listdir(".")):
    with open(name, newline="") as file:
        out.writerow([item for row in csv.reader(file) for item in row])
)";

double nowSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double seconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

void makeFolder(const std::string& folder, int files) {
  if (::mkdir(folder.c_str(), 0755) != 0) {
    std::perror(folder.c_str());
    std::exit(1);
  }
  for (int index = 0; index < files; ++index) {
    const std::string path = folder + "/DEAL" + std::to_string(100000 + index);
    const std::string text = test_support::numberedDealFile(index);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      std::perror(path.c_str());
      std::exit(1);
    }
    ::close(fd);
  }
}

struct Run {
  double wall = 0;
  double cpu = 0;
  double firstByte = -1;  // seconds from the start to the first byte of output; -1 for none
  long peakKiB = 0;
  std::size_t bytes = 0;
};

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// One run of `argv` in `folder`, its output read through a pipe and thrown away, standard error
// to /dev/null; the process must end with status 0. It gets the environment the
// pseudo-terminal sessions give their programs, with `home`.
Run runOnce(std::vector<std::string> argv, const std::string& folder, const std::string& home) {
  std::vector<std::string> environment = pty::programEnvironment("dumb", home, {});
  std::vector<char*> args = pointersTo(argv);
  std::vector<char*> envp = pointersTo(environment);
  int out[2];
  if (::pipe(out) != 0) std::exit(1);
  const double start = nowSeconds();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(out[1], 1);
    ::dup2(null, 2);
    ::close(out[0]);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  Run run;
  char block[65536];
  for (ssize_t got = 0; (got = ::read(out[0], block, sizeof block)) > 0;) {
    if (run.firstByte < 0) run.firstByte = nowSeconds() - start;
    run.bytes += static_cast<std::size_t>(got);
  }
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.wall = nowSeconds() - start;
  run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peakKiB = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s ended with wait status %d\n", argv[0].c_str(), status);
    std::exit(1);
  }
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The medians of `runs` runs, after one more first for the page cache.
Run medianOf(int runs, const std::function<Run()>& once) {
  std::vector<double> wall, cpu, first, peak;
  once();
  Run last;
  for (int i = 0; i < runs; ++i) {
    last = once();
    wall.push_back(last.wall);
    cpu.push_back(last.cpu);
    first.push_back(last.firstByte);
    peak.push_back(static_cast<double>(last.peakKiB));
  }
  last.wall = median(wall);
  last.cpu = median(cpu);
  last.firstByte = median(first);
  last.peakKiB = static_cast<long>(median(peak));
  return last;
}

// The commands measured side by side over a folder, each run in it.
struct Command {
  std::string name;
  std::vector<std::string> argv;
};

std::vector<Command> commandsFor(const std::string& sorvane, int files) {
  const std::string sh = "/bin/sh";
  // A shell's word list holds 10,000 names; beyond, xargs hands them on.
  const std::string all = files <= 10000 ? "set -- *; " : "";
  const auto shell = [&](std::string line) {
    return std::vector<std::string>{sh, "-c", std::move(line)};
  };
  const std::string names = "find . -type f -print0 | LC_ALL=C sort -z | xargs -0 ";
  return {
      {"sorvane --list", {sorvane, "--list", "."}},
      {"sorvane --list --csv", {sorvane, "--list", "--csv", "."}},
      {"cat", shell(files <= 10000 ? all + "cat -- \"$@\"" : names + "cat --")},
      {"head -q -n 1",
       shell(files <= 10000 ? all + "head -q -n 1 -- \"$@\"" : names + "head -q -n 1 --")},
      {"xargs -P 16 head", shell("find . -type f -print0 | xargs -0 -P 16 -n 64 head -q -n 1")},
  };
}

// A folder of `files` deals shown through delay_fs at `delayUs` a operation, mounted for one run
// and unmounted after it, so that no run finds what another left in the kernel's caches.
class DelayedShare {
 public:
  DelayedShare(std::string delayFs, std::string backing, std::string mountPoint, long delayUs)
      : delayFs_(std::move(delayFs)),
        backing_(std::move(backing)),
        mountPoint_(std::move(mountPoint)),
        delayUs_(delayUs) {
    ::mkdir(mountPoint_.c_str(), 0755);
  }

  Run measure(const Command& command, const std::string& home) {
    mount();
    const Run run = runOnce(command.argv, mountPoint_, home);
    unmount();
    return run;
  }

 private:
  void mount() {
    struct stat before {};
    ::stat(mountPoint_.c_str(), &before);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      const std::string delay = std::to_string(delayUs_);
      ::execl(delayFs_.c_str(), delayFs_.c_str(), backing_.c_str(), mountPoint_.c_str(),
              delay.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int wait = 0; wait < 500; ++wait) {
      struct stat now {};
      if (::stat(mountPoint_.c_str(), &now) == 0 && now.st_dev != before.st_dev) return;
      ::usleep(10000);
    }
    std::fprintf(stderr, "delay_fs did not mount %s\n", mountPoint_.c_str());
    std::exit(1);
  }

  void unmount() {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execlp("fusermount3", "fusermount3", "-u", mountPoint_.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::waitpid(pid_, &status, 0);
  }

  std::string delayFs_;
  std::string backing_;
  std::string mountPoint_;
  long delayUs_;
  pid_t pid_ = -1;
};

// The system calls `argv` makes in `folder`, counted by strace over all its threads.
long systemCalls(const std::vector<std::string>& argv, const std::string& folder,
                 const std::string& scratch) {
  const std::string counts = scratch + "/strace.txt";
  std::vector<std::string> traced{"/usr/bin/strace", "-f", "-c", "-o", counts};
  traced.insert(traced.end(), argv.begin(), argv.end());
  if (::access(traced[0].c_str(), X_OK) != 0) return -1;
  runOnce(traced, folder, scratch);
  std::FILE* file = std::fopen(counts.c_str(), "r");
  if (file == nullptr) return -1;
  long total = -1;
  char line[512];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    double seconds = 0;
    long calls = 0;
    if (std::sscanf(line, " %*s %lf %*s %ld", &seconds, &calls) == 2 &&
        std::strstr(line, "total") != nullptr) {
      total = calls;
    }
  }
  std::fclose(file);
  return total;
}

void printShareFigures(const std::string& delayFs, const std::string& sorvane,
                       const std::string& directory, int runs) {
  std::printf(
      "\nOn a share: the folder through delay_fs, a FUSE passthrough that waits on every "
      "operation,\nmounted afresh for every run; medians of %d runs.\n\n",
      runs);
  std::printf("%-8s %-9s %-22s %10s %14s\n", "files", "delay", "command", "wall s", "first line s");
  for (const long delayUs : {200L, 1000L}) {
    for (const int files : {1000, 10000}) {
      DelayedShare share(delayFs, directory + "/deals" + std::to_string(files),
                         directory + "/share", delayUs);
      for (const Command& command : commandsFor(sorvane, files)) {
        const Run run = medianOf(runs, [&] { return share.measure(command, directory); });
        std::printf("%-8d %-6.1f ms %-22s %10.3f %14.3f\n", files,
                    static_cast<double>(delayUs) / 1000.0, command.name.c_str(), run.wall,
                    run.firstByte);
        std::fflush(stdout);
      }
    }
  }
}

void printLocalFigures(const std::string& sorvane, const std::string& directory, int runs) {
  std::printf(
      "\nOn the local disk, the folder in the page cache; medians of %d runs; system calls a "
      "file\ncounted by strace.\n\n",
      runs);
  std::printf("%-8s %-22s %10s %10s %14s %10s %12s\n", "files", "command", "wall s", "CPU s",
              "first line s", "peak KiB", "calls a file");
  for (const int files : {10000, 100000}) {
    const std::string folder = directory + "/deals" + std::to_string(files);
    std::vector<Command> commands = commandsFor(sorvane, files);
    commands.push_back({"python3 csv", {"/usr/bin/python3", "-c", kPythonCsv}});
    for (const Command& command : commands) {
      const Run run = medianOf(runs, [&] { return runOnce(command.argv, folder, directory); });
      const long calls =
          command.name.starts_with("sorvane") ? systemCalls(command.argv, folder, directory) : -1;
      char perFile[32] = "";
      if (calls >= 0)
        std::snprintf(perFile, sizeof perFile, "%.1f",
                      static_cast<double>(calls) / static_cast<double>(files));
      std::printf("%-8d %-22s %10.3f %10.3f %14.3f %10ld %12s\n", files, command.name.c_str(),
                  run.wall, run.cpu, run.firstByte, run.peakKiB, perFile);
      std::fflush(stdout);
    }
  }
}

// Milliseconds one save of a deal into `folder` takes: the program's first save there, and the
// mean of the `saves` after it, made through the system binding as Sorvane saves.
struct SaveFigures {
  double firstMs = 0;
  double nextMs = 0;
};

SaveFigures timeSaves(const std::string& folder, int saves) {
  std::unique_ptr<console::DeviceBinding> binding = console::makeSystemBinding();
  binding->setDataFileForm(sorvane::kCustomerFileForm);
  const std::string deal = test_support::numberedDealFile(7);
  const auto save = [&] {
    const double start = nowSeconds();
    const bool saved =
        binding->openFile(folder + "/DEAL07", console::DeviceBinding::FileMode::Write) ==
            console::ErrorNumber::None &&
        binding->writeFile(deal) == console::ErrorNumber::None &&
        binding->closeFile() == console::ErrorNumber::None;
    if (!saved) {
      std::fprintf(stderr, "the save into %s failed\n", folder.c_str());
      std::exit(1);
    }
    return (nowSeconds() - start) * 1000;
  };
  SaveFigures figures;
  figures.firstMs = save();
  double total = 0;
  for (int i = 0; i < saves; ++i) total += save();
  figures.nextMs = total / saves;
  return figures;
}

void printSaveFigures(const std::string& directory) {
  std::printf(
      "\nA save on the local disk: the program's first save into the folder (which clears what "
      "killed\nsaves left there) and the mean of the 50 after it; milliseconds.\n\n");
  std::printf("%-28s %12s %12s\n", "folder", "first save", "next saves");
  const std::string empty = directory + "/deals0";
  if (::mkdir(empty.c_str(), 0755) != 0) std::perror(empty.c_str());
  for (const std::string& folder : {empty, directory + "/deals100000"}) {
    const SaveFigures figures = timeSaves(folder, 50);
    std::printf("%-28s %12.2f %12.2f\n", std::filesystem::path(folder).filename().c_str(),
                figures.firstMs, figures.nextMs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string bin = "build/bin";
  std::string directory = "/tmp";
  std::string delayFs;
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--bin") bin = argv[i + 1];
    if (option == "--dir") directory = argv[i + 1];
    if (option == "--delay-fs") delayFs = argv[i + 1];
    if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  // Absolute: every command runs in the folder it lists.
  const std::string sorvane = std::filesystem::absolute(bin + "/sorvane").string();
  if (!delayFs.empty()) delayFs = std::filesystem::absolute(delayFs).string();
  std::printf(
      "\nListing saved deals: sorvane --list and --list --csv beside cat, head and a parallel "
      "head over\nthe same files; %ld cores.\n",
      sysconf(_SC_NPROCESSORS_ONLN));
  for (const int files : {1000, 10000, 100000}) {
    std::fprintf(stderr, "making %d deal files...\n", files);
    makeFolder(directory + "/deals" + std::to_string(files), files);
  }
  if (delayFs.empty() || ::access("/dev/fuse", R_OK | W_OK) != 0) {
    std::printf("\nOn a share: not measured (no delay_fs built, or no /dev/fuse).\n");
  } else {
    printShareFigures(delayFs, sorvane, directory, std::max(1, runs / 2));
  }
  printLocalFigures(sorvane, directory, runs);
  printSaveFigures(directory);
  std::printf(
      "\ntargets: 10,000 files on the 0.2 ms share within 3 s and 2x the parallel head, the first "
      "line\nwithin 0.1 s; locally 10,000 files within 2x head -q -n 1, --csv at least as fast as "
      "Python's\ncsv module, peak memory at 100,000 files under 25 MiB for both forms; a save into "
      "100,000 files\nwithin 2x a save into an empty folder\n");
  return 0;
}
