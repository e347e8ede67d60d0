// What listing saved deals costs: `sorvane --list` and `sorvane --list --csv` over folders of
// 1,000, 10,000 and 20,000 deal files (the bytes a save writes, each deal a little different),
// the output thrown away. Wall-clock and CPU seconds of the listing process, medians of several
// runs with the folder in the page cache; the cost per file shows whether it grows linearly.
//
// Usage: list_bench [--bin DIR] [--dir DIR] [--runs N]
//   --bin: the folder of the built programs; --dir: where the folders of deal files are made.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/pty/pty_session.h"
#include "tests/support/numbered_deal_file.h"

using namespace test_support;

namespace {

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
};

// One listing, its output to /dev/null; the process must end with status 0.
// Sorvane gets the environment the pseudo-terminal sessions give their programs, with `home`.
Run listOnce(const std::string& sorvane, const std::vector<std::string>& args,
             const std::string& home) {
  std::vector<char*> argv{const_cast<char*>(sorvane.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = pty::programEnvironment("dumb", home, {});
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const double start = nowSeconds();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execve(sorvane.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Run run{nowSeconds() - start, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s ended with wait status %d\n", sorvane.c_str(), status);
    std::exit(1);
  }
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string bin = "build/bin";
  std::string directory = "/tmp";
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--bin") bin = argv[i + 1];
    if (option == "--dir") directory = argv[i + 1];
    if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  const std::string sorvane = bin + "/sorvane";
  const int sizes[] = {1000, 10000, 20000};
  std::printf(
      "\nListing saved deals: sorvane --list and --list --csv, output to /dev/null, the folder in "
      "the\n"
      "page cache; medians of %d runs; %ld cores.\n\n",
      runs, sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("%-8s %-13s %10s %10s %14s\n", "files", "form", "wall s", "CPU s", "CPU µs a file");
  for (int files : sizes) {
    const std::string folder = directory + "/deals" + std::to_string(files);
    std::fprintf(stderr, "making %d deal files...\n", files);
    makeFolder(folder, files);
    for (const bool csv : {false, true}) {
      const std::vector<std::string> args =
          csv ? std::vector<std::string>{"--list", "--csv", folder}
              : std::vector<std::string>{"--list", folder};
      listOnce(sorvane, args, directory);  // the page cache filled
      std::vector<double> wall;
      std::vector<double> cpu;
      for (int run = 0; run < runs; ++run) {
        const Run measured = listOnce(sorvane, args, directory);
        wall.push_back(measured.wall);
        cpu.push_back(measured.cpu);
      }
      std::printf("%-8d %-13s %10.3f %10.3f %14.1f\n", files, csv ? "--list --csv" : "--list",
                  median(wall), median(cpu), median(cpu) / files * 1e6);
    }
  }
  std::printf(
      "\ntarget: 10,000 files under one second on one core, the cost a file the same at every "
      "size\n");
  return 0;
}
