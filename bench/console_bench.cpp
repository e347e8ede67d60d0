// What the console costs a user, measured in a pseudo-terminal of 80x25 (TERM=xterm-256color):
// bytes sent to the terminal per echoed and per erased character, bytes for a whole new screen,
// CPU used while a program waits at a question, time from start to the first byte, and peak
// resident memory. The same figures are taken for `dialog --inputbox`, an ncurses program, typed
// the same answer in the same terminal, and set side by side. The bytes are measured a second
// time with TERM=screen, a terminal that erases in its own default colours and has neither
// erase characters nor repeat: there every blank is sent. Last, the bytes for the banner, each
// new screen and an echo on vt100, vt220, linux, screen and xterm-256color, beside the smallest
// curses program asking the same question (curses_question) and whiptail's input box.
//
// Everything the program writes is read and fed to libvterm, so each step waits for what a user
// would see (the banner's last line, the question) instead of for a fixed time, and the typed
// answer is checked on the emulated screen before its bytes are counted.
//
// Usage: console_bench [--bin DIR] [--dialog PATH] [--whiptail PATH] [--runs N] [--idle SECONDS]
// [--dir DIR] [--verbose]
//   --dir: the folder the programs run in; --verbose: the bytes of every key.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/pty/pty_session.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
// A key's answer is complete when the program has written nothing more for this long.
constexpr int kQuietMs = 50;
// The terminal with everything the renderer can use, and one without background colour erase,
// erase characters or repeat.
const std::string kTerm = "xterm-256color";
const std::string kPlainTerm = "screen";

double nowSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU time of one running process, read from /proc while it runs.
struct CpuSample {
  double seconds = 0;          // on-CPU time from schedstat (nanosecond resolution)
  long ticks = 0;              // utime + stime from stat, in clock ticks
  long voluntarySwitches = 0;  // how often it went to sleep: wake-ups of a waiting program
};

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

long statusField(const std::string& status, const std::string& name) {
  auto at = status.find(name + ":");
  if (at == std::string::npos) return -1;
  return std::strtol(status.c_str() + at + name.size() + 1, nullptr, 10);
}

CpuSample cpuOf(pid_t pid) {
  CpuSample sample;
  const std::string base = "/proc/" + std::to_string(pid);
  sample.seconds = std::strtod(readFile(base + "/schedstat").c_str(), nullptr) * 1e-9;
  const std::string stat = readFile(base + "/stat");
  auto close = stat.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // After the command name: state is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; fields >> field; ++number) {
      if (number == 14 || number == 15) sample.ticks += std::atol(field.c_str());
      if (number == 15) break;
    }
  }
  sample.voluntarySwitches = statusField(readFile(base + "/status"), "voluntary_ctxt_switches");
  return sample;
}

// One program in an 80x25 pseudo-terminal, with the reads the figures are taken from.
class Session {
 public:
  Session(const std::vector<std::string>& argv, const std::string& directory,
          const std::string& term = kTerm)
      : pty_(launchOf(argv, directory, term)) {}

  pid_t pid() const { return pty_.pid(); }
  std::size_t total() const { return pty_.output().size(); }
  // Seconds from just before the fork to the first byte read, or nothing yet.
  std::optional<double> firstByte() const {
    if (!pty_.firstOutput()) return std::nullopt;
    return secondsBetween(pty_.started(), *pty_.firstOutput());
  }
  double sinceStart() const {
    return secondsBetween(pty_.started(), pty::PtySession::Clock::now());
  }

  // Reads what arrives within `timeoutMs` (one wait, then everything already waiting).
  std::size_t pump(int timeoutMs) { return pty_.readAvailable(timeoutMs); }

  // Reads until the program has been quiet for `quietMs`; returns the bytes read.
  std::size_t readUntilQuiet(int quietMs, int maxMs = 5000) {
    const double end = nowSeconds() + maxMs / 1000.0;
    std::size_t got = 0;
    while (nowSeconds() < end) {
      std::size_t n = pump(quietMs);
      if (n == 0) break;
      got += n;
    }
    return got;
  }

  // Reads for exactly `ms` milliseconds, whatever arrives; returns the bytes read.
  std::size_t readFor(int ms) {
    const double end = nowSeconds() + ms / 1000.0;
    std::size_t got = 0;
    for (double left = end - nowSeconds(); left > 0; left = end - nowSeconds())
      got += pump(std::max(1, static_cast<int>(left * 1000)));
    return got;
  }

  // Reads until `predicate` holds on the emulated screen; false when `maxMs` ran out first or the
  // program ended without it.
  template <typename Predicate>
  bool waitFor(Predicate predicate, int maxMs) {
    const double end = nowSeconds() + maxMs / 1000.0;
    while (!predicate(*this)) {
      if (nowSeconds() >= end) return predicate(*this);
      if (!pty_.running()) {
        while (pump(0) > 0) {
        }
        return predicate(*this);
      }
      pump(10);
    }
    return true;
  }

  void send(const std::string& bytes) { pty_.send(bytes); }
  void signal(int signo) { pty_.signal(signo); }

  // The bytes one key costs: sends it and counts what comes back until the output is quiet.
  std::size_t keyCost(const std::string& key) {
    readUntilQuiet(kQuietMs);  // nothing left over from before
    const std::size_t before = total();
    send(key);
    pump(1000);  // the first byte of the answer
    readUntilQuiet(kQuietMs);
    lastAnswer_ = pty_.output().substr(before);
    return total() - before;
  }

  // The bytes written in answer to the last key of keyCost.
  const std::string& lastAnswer() const { return lastAnswer_; }

  // Row `row` (1-based) of the emulated screen as UTF-8, 80 characters.
  std::string rowText(int row) const {
    std::string text;
    for (int column = 1; column <= pty_.columns(); ++column) text += pty_.cell(row, column).text;
    return text;
  }

  // Whether the screen shows `needle`; a text that runs past column 80 continues on the next row.
  bool screenContains(const std::string& needle) const {
    std::string flat;
    for (int row = 1; row <= pty_.rows(); ++row) flat += rowText(row);
    return flat.find(needle) != std::string::npos;
  }

  std::string screenDump() const {
    std::string dump;
    for (int row = 1; row <= pty_.rows(); ++row) dump += rowText(row) + "\n";
    return dump;
  }

  struct Ending {
    int status = -1;
    rusage usage{};
    bool killed = false;
  };

  // Waits for the program to end by itself within `maxMs` (draining its output), else kills it;
  // returns its exit status and resource usage.
  Ending end(int maxMs) {
    Ending ending;
    const double deadline = nowSeconds() + maxMs / 1000.0;
    while (pty_.running()) {
      if (nowSeconds() >= deadline && !ending.killed) {
        ending.killed = true;
        pty_.signal(SIGKILL);
      }
      pump(5);
    }
    ending.status = pty_.waitExit(0).value_or(-1);
    ending.usage = pty_.usage();
    return ending;
  }

 private:
  // The programs see the same small environment wherever the benchmark is started (the session's
  // own, with the system's PATH).
  static pty::Launch launchOf(const std::vector<std::string>& argv, const std::string& directory,
                              const std::string& term) {
    return pty::Launch{.path = argv.at(0),
                       .args = {argv.begin() + 1, argv.end()},
                       .rows = kRows,
                       .columns = kColumns,
                       .term = term,
                       .directory = directory,
                       .environment = {"PATH=/usr/local/bin:/usr/bin:/bin"}};
  }

  static double secondsBetween(pty::PtySession::Clock::time_point from,
                               pty::PtySession::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
  }

  pty::PtySession pty_;
  std::string lastAnswer_;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::vector<double> asDoubles(const std::vector<std::size_t>& values) {
  return {values.begin(), values.end()};
}

// How to drive one program to a question where a user types an answer.
struct Subject {
  std::string name;
  std::vector<std::string> argv;
  // Shown when the program's first screen is complete (start-up time is measured up to it too).
  std::string firstScreenMark;
  // Shown as soon as the first frame is there (start-up time is measured up to it).
  std::string startupMark;
  // Keys from the first screen to the question, and what the question screen shows; empty when
  // the first screen already is the question.
  std::string toQuestion;
  std::string questionMark;
  std::string answerPrefix;  // what stands before the answer on the screen
  std::string quit;          // keys that end the program at the question
};

// What a program did while it waited with no key typed.
struct Idle {
  bool measured = false;
  double seconds = 0;  // how long it was watched
  double cpu = 0;      // CPU seconds used meanwhile
  long ticks = 0;
  long wakeups = 0;
  std::size_t bytes = 0;  // written to the terminal meanwhile
};

struct Figures {
  bool measured = false;
  std::string note;
  std::size_t firstFrameBytes = 0;  // until the first frame (the box) is shown
  std::size_t firstScreenBytes = 0;
  std::size_t questionScreenBytes = 0;
  std::vector<std::size_t> echo, erase;
  std::vector<std::string> echoBytes, eraseBytes;  // what each key made the program write
  bool echoSeen = false, eraseSeen = false;
  Idle atQuestion, atBanner;
  long vmHwmKb = 0;
  long anonymousKb = 0;  // private memory of its own; the rest of RSS is shared library pages
  long maxRssKb = 0;
  int exitStatus = -1;
  double firstScreenMs = 0;  // until the first screen is complete (for ours: the banner revealed)
  std::vector<double> firstByteMs, firstFrameMs;
};

// Watches a waiting program for `seconds` with no key typed.
Idle watchIdle(Session& session, int seconds) {
  Idle idle;
  session.readUntilQuiet(200);
  const CpuSample before = cpuOf(session.pid());
  const double start = nowSeconds();
  idle.bytes = session.readFor(seconds * 1000);
  const CpuSample after = cpuOf(session.pid());
  idle.seconds = nowSeconds() - start;
  idle.cpu = after.seconds - before.seconds;
  idle.ticks = after.ticks - before.ticks;
  idle.wakeups = after.voluntarySwitches - before.voluntarySwitches;
  idle.measured = true;
  return idle;
}

const std::string kAnswer = "1234567890123456789012345678901234567890";  // 40 characters

// Types the answer, erases it, waits at the question (idleSeconds: 0 skips the waits), ends the
// program.
void measureSession(const Subject& subject, const std::string& directory, const std::string& term,
                    int idleSeconds, Figures& figures) {
  Session session(subject.argv, directory, term);
  if (session.waitFor([&](const Session& s) { return s.screenContains(subject.startupMark); },
                      15000)) {
    figures.firstFrameBytes = session.total();
  }
  if (!session.waitFor([&](const Session& s) { return s.screenContains(subject.firstScreenMark); },
                       15000)) {
    figures.note = "first screen (\"" + subject.firstScreenMark + "\") never appeared after " +
                   std::to_string(session.total()) + " bytes; screen was:\n" + session.screenDump();
    return;
  }
  figures.firstScreenMs = session.sinceStart() * 1000;
  session.readUntilQuiet(200);
  figures.firstScreenBytes = session.total();

  if (!subject.toQuestion.empty()) {
    // A user may leave the first screen waiting too.
    if (idleSeconds > 0) figures.atBanner = watchIdle(session, idleSeconds);
    const std::size_t before = session.total();
    session.send(subject.toQuestion);
    if (!session.waitFor([&](const Session& s) { return s.screenContains(subject.questionMark); },
                         5000)) {
      figures.note = "question (\"" + subject.questionMark + "\") never appeared; screen was:\n" +
                     session.screenDump();
      return;
    }
    session.readUntilQuiet(200);
    figures.questionScreenBytes = session.total() - before;
  }

  for (char ch : kAnswer) {
    figures.echo.push_back(session.keyCost(std::string(1, ch)));
    figures.echoBytes.push_back(session.lastAnswer());
  }
  figures.echoSeen = session.screenContains(subject.answerPrefix + kAnswer);
  for (std::size_t i = 0; i < kAnswer.size(); ++i) {
    figures.erase.push_back(session.keyCost("\x7f"));
    figures.eraseBytes.push_back(session.lastAnswer());
  }
  figures.eraseSeen = session.screenContains(subject.answerPrefix) &&
                      !session.screenContains(subject.answerPrefix + kAnswer.substr(0, 1));

  // Waiting at the question: no key for idleSeconds.
  if (idleSeconds > 0) figures.atQuestion = watchIdle(session, idleSeconds);

  figures.vmHwmKb =
      statusField(readFile("/proc/" + std::to_string(session.pid()) + "/status"), "VmHWM");
  figures.anonymousKb = statusField(
      readFile("/proc/" + std::to_string(session.pid()) + "/smaps_rollup"), "Anonymous");
  session.send(subject.quit);
  auto ending = session.end(5000);
  figures.maxRssKb = ending.usage.ru_maxrss;
  figures.exitStatus = ending.killed ? -1
                                     : (WIFEXITED(ending.status) ? WEXITSTATUS(ending.status)
                                                                 : 128 + WTERMSIG(ending.status));
  figures.measured = true;
}

// One start: time from the fork to the first byte and to the first screen shown.
void measureOneStart(const Subject& subject, const std::string& directory, Figures& figures) {
  Session session(subject.argv, directory);
  if (!session.waitFor([](const Session& s) { return s.firstByte().has_value(); }, 5000)) return;
  figures.firstByteMs.push_back(*session.firstByte() * 1000);
  if (session.waitFor([&](const Session& s) { return s.screenContains(subject.startupMark); },
                      5000))
    figures.firstFrameMs.push_back(session.sinceStart() * 1000);
  session.signal(SIGTERM);
  session.end(2000);
}

// Start-up over `runs` rounds; each round starts every subject once, so that all of them see the
// same load on the machine.
void measureStartups(const std::vector<std::pair<const Subject*, Figures*>>& subjects,
                     const std::string& directory, int runs) {
  for (int run = 0; run < runs; ++run)
    for (const auto& [subject, figures] : subjects) measureOneStart(*subject, directory, *figures);
}

// Peak resident memory of the smallest program started the same way: what the fork of this
// driver alone leaves in ru_maxrss (Linux carries the pre-exec peak over into the child's).
long forkFloorKb(const std::string& directory) {
  Session session({"/bin/true"}, directory);
  return session.end(2000).usage.ru_maxrss;
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string ratio(double ours, double theirs) {
  if (theirs <= 0) return "-";
  return fixed(ours / theirs, ours / theirs < 0.1 ? 3 : 2);
}

void printTable(const std::vector<std::string>& header,
                const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> width(header.size(), 0);
  auto columns = [](const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  };
  for (std::size_t i = 0; i < header.size(); ++i) width[i] = columns(header[i]);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], columns(row[i]));
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out = "|";
    for (std::size_t i = 0; i < cells.size(); ++i)
      out += " " + cells[i] + std::string(width[i] - columns(cells[i]), ' ') + " |";
    std::puts(out.c_str());
  };
  line(header);
  std::string rule = "|";
  for (auto w : width) rule += std::string(w + 2, '-') + "|";
  std::puts(rule.c_str());
  for (const auto& row : rows) line(row);
}

std::string spread(const std::vector<std::size_t>& values) {
  if (values.empty()) return "-";
  auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  const double middle = median(asDoubles(values));
  return fixed(middle, middle == static_cast<double>(static_cast<long>(middle)) ? 0 : 1) + " (" +
         std::to_string(*lo) + "–" + std::to_string(*hi) + ")";
}

std::string msSpread(const std::vector<double>& values) {
  if (values.empty()) return "-";
  auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  return fixed(median(values), 2) + " (" + fixed(*lo, 2) + "–" + fixed(*hi, 2) + ")";
}

std::string idleCounts(const Idle& idle) {
  return std::to_string(idle.ticks) + " / " + std::to_string(idle.wakeups) + " / " +
         std::to_string(idle.bytes);
}

std::size_t sum(const std::vector<std::size_t>& values) {
  std::size_t total = 0;
  for (auto n : values) total += n;
  return total;
}

// Bytes as C escapes, so that a reader sees what one key costs.
std::string escaped(const std::string& bytes) {
  std::string text;
  for (char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == 0x1b)
      text += "\\e";
    else if (c >= 0x20 && c < 0x7f)
      text += static_cast<char>(c);
    else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      text += hex;
    }
  }
  return text;
}

void printSamples(const std::string& name, const Figures& figures, bool verbose) {
  if (verbose) {
    for (std::size_t i = 0; i < figures.echoBytes.size(); ++i)
      std::printf("%s, echoed character %zu: \"%s\"\n", name.c_str(), i + 1,
                  escaped(figures.echoBytes[i]).c_str());
    for (std::size_t i = 0; i < figures.eraseBytes.size(); ++i)
      std::printf("%s, BACKSPACE %zu: \"%s\"\n", name.c_str(), i + 1,
                  escaped(figures.eraseBytes[i]).c_str());
  }
  const std::size_t middle = kAnswer.size() / 2;
  if (figures.echoBytes.size() >= middle && figures.eraseBytes.size() >= middle) {
    std::printf("%s, bytes of the %zuth echoed character: \"%s\"\n", name.c_str(), middle,
                escaped(figures.echoBytes[middle - 1]).c_str());
    std::printf("%s, bytes of the %zuth BACKSPACE: \"%s\"\n", name.c_str(), middle,
                escaped(figures.eraseBytes[middle - 1]).c_str());
  }
  if (!figures.echoSeen)
    std::printf("%s: the typed answer was NOT seen on the emulated screen\n", name.c_str());
  if (!figures.eraseSeen)
    std::printf("%s: the erased answer was NOT gone from the emulated screen\n", name.c_str());
}

bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// The entries whose bytes per new screen are set side by side: the two plainest (no colours, no
// column or row address), the Linux console, GNU screen's (no background colour erase) and
// xterm-256color (everything the renderer uses).
const std::vector<std::string> kEntries = {"vt100", "vt220", "linux", "screen", "xterm-256color"};

// Bytes per new screen, banner and echo of each subject on each entry, as a table of one row a
// subject and figure.
void printEntryTable(const std::vector<const Subject*>& subjects, const std::string& directory,
                     bool verbose) {
  std::vector<std::vector<std::string>> rows;
  for (const Subject* subject : subjects) {
    std::vector<std::string> banner{subject->name + ": banner's first frame"};
    std::vector<std::string> first{subject->name + ": first screen"};
    std::vector<std::string> next{subject->name + ": new screen after the first"};
    std::vector<std::string> echo{subject->name + ": bytes per echoed character"};
    for (const std::string& term : kEntries) {
      std::fprintf(stderr, "%s: on TERM=%s...\n", subject->name.c_str(), term.c_str());
      Figures figures;
      measureSession(*subject, directory, term, 0, figures);
      if (!figures.measured) {
        std::fprintf(stderr, "%s on %s: %s\n", subject->name.c_str(), term.c_str(),
                     figures.note.c_str());
        for (auto* row : {&banner, &first, &next, &echo}) row->push_back("-");
        continue;
      }
      const bool hasBanner = !subject->toQuestion.empty();
      banner.push_back(hasBanner ? std::to_string(figures.firstFrameBytes) : "-");
      first.push_back(std::to_string(figures.firstScreenBytes));
      next.push_back(hasBanner ? std::to_string(figures.questionScreenBytes) : "-");
      echo.push_back(spread(figures.echo));
      if (verbose) printSamples(subject->name + " on " + term, figures, true);
    }
    for (auto* row : {&banner, &first, &next, &echo}) rows.push_back(*row);
  }
  std::vector<std::string> header{"bytes"};
  header.insert(header.end(), kEntries.begin(), kEntries.end());
  std::printf(
      "Bytes per screen on each terminal entry (a subject without a banner: its first "
      "screen is the question)\n\n");
  printTable(header, rows);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string bin = "build-bench/bin";
  std::string dialog = "/usr/bin/dialog";
  std::string whiptail = "/usr/bin/whiptail";
  std::string directory;
  int runs = 20;
  int idle = 10;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error("missing value after " + arg);
      return argv[++i];
    };
    if (arg == "--bin")
      bin = value();
    else if (arg == "--dialog")
      dialog = value();
    else if (arg == "--whiptail")
      whiptail = value();
    else if (arg == "--runs")
      runs = std::atoi(value().c_str());
    else if (arg == "--idle")
      idle = std::atoi(value().c_str());
    else if (arg == "--dir")
      directory = value();
    else if (arg == "--verbose")
      verbose = true;
    else {
      std::fprintf(stderr,
                   "usage: %s [--bin DIR] [--dialog PATH] [--whiptail PATH] [--runs N] [--idle "
                   "SECONDS] [--dir DIR] "
                   "[--verbose]\n",
                   argv[0]);
      return 2;
    }
  }
  signal(SIGPIPE, SIG_IGN);
  // The programs run in --dir: their paths must not depend on this one.
  if (char* absolute = realpath(bin.c_str(), nullptr)) {
    bin = absolute;
    std::free(absolute);
  }

  // Tavrik: the banner (its box comes in the first frame, then the lines unfold), the space bar,
  // then the first question on the line editor.
  const Subject tavrik{.name = "tavrik",
                       .argv = {bin + "/tavrik"},
                       .firstScreenMark = "Press SpaceBar to continue",
                       .startupMark = "╚══",
                       .toQuestion = " ",
                       .questionMark = "Total Amount of your loan: $",
                       .answerPrefix = "Total Amount of your loan: $",
                       .quit = "\x03"};
  // Olvenna: the banner, the space bar, then its menu in a box.
  const Subject olvenna{.name = "olvenna",
                        .argv = {bin + "/olvenna"},
                        .firstScreenMark = "Press SpaceBar to continue",
                        .startupMark = "╚══",
                        .toQuestion = " ",
                        .questionMark = "Enter selection:",
                        .answerPrefix = "Enter selection:",
                        .quit = "\x03"};
  // dialog: an input box with the same question, 60 columns wide so that 40 characters fit.
  const Subject inputbox{.name = "dialog",
                         .argv = {dialog, "--inputbox", "Total Amount of your loan:", "8", "60"},
                         .firstScreenMark = "Cancel",
                         .startupMark = "Cancel",
                         .toQuestion = "",
                         .questionMark = "",
                         .answerPrefix = "",
                         .quit = "\r"};

  // The smallest curses program asking the same question, built beside this driver, and
  // whiptail's input box: what ncurses and newt send for it.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const Subject curses{.name = "curses",
                       .argv = {self.substr(0, self.rfind('/') + 1) + "curses_question"},
                       .firstScreenMark = "Total Amount of your loan: $",
                       .startupMark = "Total Amount of your loan: $",
                       .toQuestion = "",
                       .questionMark = "",
                       .answerPrefix = "Total Amount of your loan: $",
                       .quit = "\r"};
  const Subject whiptailBox{
      .name = "whiptail",
      .argv = {whiptail, "--inputbox", "Total Amount of your loan:", "8", "60"},
      .firstScreenMark = "Cancel",
      .startupMark = "Cancel",
      .toQuestion = "",
      .questionMark = "",
      .answerPrefix = "",
      .quit = "\r"};

  // The smallest program that writes at once: what fork, exec and the dynamic loader cost alone.
  const Subject echo{.name = "echo",
                     .argv = {"/bin/echo", "ready"},
                     .firstScreenMark = "ready",
                     .startupMark = "ready",
                     .toQuestion = "",
                     .questionMark = "",
                     .answerPrefix = "",
                     .quit = ""};

  // Each program's figures on xterm-256color and its bytes on the plain terminal.
  struct Measured {
    const Subject* subject;
    Figures figures;
    Figures plain;
  };
  std::vector<Measured> ours;
  for (const Subject* subject : {&tavrik, &olvenna}) {
    if (!executable(subject->argv[0])) {
      std::fprintf(stderr, "%s: not built (%s), skipped\n", subject->name.c_str(),
                   subject->argv[0].c_str());
      continue;
    }
    Measured measured{subject, {}, {}};
    std::fprintf(stderr, "%s: typing, erasing, waiting %d s...\n", subject->name.c_str(), idle);
    measureSession(*subject, directory, kTerm, idle, measured.figures);
    if (!measured.figures.measured) {
      std::fprintf(stderr, "%s: %s\n", subject->name.c_str(), measured.figures.note.c_str());
      continue;
    }
    std::fprintf(stderr, "%s: typing and erasing on TERM=%s...\n", subject->name.c_str(),
                 kPlainTerm.c_str());
    measureSession(*subject, directory, kPlainTerm, 0, measured.plain);
    if (!measured.plain.measured)
      std::fprintf(stderr, "%s: %s\n", subject->name.c_str(), measured.plain.note.c_str());
    ours.push_back(std::move(measured));
  }

  Figures theirs, theirsPlain, floor;
  const bool haveDialog = executable(dialog);
  if (haveDialog) {
    std::fprintf(stderr, "dialog: typing, erasing, waiting %d s...\n", idle);
    measureSession(inputbox, directory, kTerm, idle, theirs);
    if (!theirs.measured) std::fprintf(stderr, "dialog: %s\n", theirs.note.c_str());
    std::fprintf(stderr, "dialog: typing and erasing on TERM=%s...\n", kPlainTerm.c_str());
    measureSession(inputbox, directory, kPlainTerm, 0, theirsPlain);
    if (!theirsPlain.measured) std::fprintf(stderr, "dialog: %s\n", theirsPlain.note.c_str());
  } else {
    std::fprintf(stderr, "dialog: not found at %s\n", dialog.c_str());
  }
  std::vector<std::pair<const Subject*, Figures*>> starting;
  for (Measured& measured : ours) starting.emplace_back(measured.subject, &measured.figures);
  if (haveDialog) starting.emplace_back(&inputbox, &theirs);
  starting.emplace_back(&echo, &floor);
  std::fprintf(stderr, "start-up: %d rounds of %zu programs...\n", runs, starting.size());
  measureStartups(starting, directory, runs);
  const long floorKb = forkFloorKb(directory);

  std::string load = readFile("/proc/loadavg");
  load = load.substr(0, load.find(' '));
  std::printf(
      "\nConsole cost in an 80x25 pseudo-terminal, TERM=%s (bytes also with TERM=%s); %ld cores,\n"
      "load average %s; answer of %zu characters; a key's bytes are everything written until %d ms "
      "of\n"
      "quiet; medians, (min–max).\n\n",
      kTerm.c_str(), kPlainTerm.c_str(), sysconf(_SC_NPROCESSORS_ONLN), load.c_str(),
      kAnswer.size(), kQuietMs);

  for (const Measured& measured : ours) {
    const Subject* subject = measured.subject;
    const Figures& figures = measured.figures;
    const Figures& plain = measured.plain;
    std::vector<std::vector<std::string>> rows;
    // A figure taken on xterm-256color only; the plain terminal's columns stay empty.
    auto pair = [&](const std::string& figure, const std::string& a, const std::string& b,
                    const std::string& r, const std::string& target) {
      rows.push_back({figure, a, b, r, "-", "-", target});
    };
    const bool dialogMeasured = theirs.measured;
    auto them = [&](const std::string& text) { return dialogMeasured ? text : std::string("-"); };
    auto plainOurs = [&](const std::string& text) {
      return plain.measured ? text : std::string("-");
    };
    auto plainThem = [&](const std::string& text) {
      return theirsPlain.measured ? text : std::string("-");
    };
    // A count of bytes on both terminals: `of` takes it from one program's figures.
    auto bytes = [&](const std::string& figure, auto of, const std::string& target) {
      rows.push_back({figure, of(figures), them(of(theirs)), "", plainOurs(of(plain)),
                      plainThem(of(theirsPlain)), target});
    };

    const double echoOurs = median(asDoubles(figures.echo)),
                 echoTheirs = median(asDoubles(theirs.echo));
    const double eraseOurs = median(asDoubles(figures.erase)),
                 eraseTheirs = median(asDoubles(theirs.erase));
    bytes(
        "1. bytes per echoed character" +
            std::string(figures.echoSeen && plain.echoSeen ? "" : " (ANSWER NOT SEEN)"),
        [](const Figures& f) { return spread(f.echo); }, "≤ 4");
    rows.back()[3] = them(ratio(echoOurs, echoTheirs));
    bytes(
        "1. bytes per erased character (BACKSPACE)" +
            std::string(figures.eraseSeen && plain.eraseSeen ? "" : " (ERASE NOT SEEN)"),
        [](const Figures& f) { return spread(f.erase); }, "≤ 8");
    rows.back()[3] = them(ratio(eraseOurs, eraseTheirs));
    auto answerBytes = [](const Figures& f) { return sum(f.echo) + sum(f.erase); };
    bytes(
        "1. bytes for the whole answer typed and erased",
        [&](const Figures& f) { return std::to_string(answerBytes(f)); }, "");
    rows.back()[3] = them(ratio(double(answerBytes(figures)), double(answerBytes(theirs))));
    // dialog's first frame is its whole box.
    rows.push_back({"2. bytes for the banner's first frame (its box; dialog: its box)",
                    std::to_string(figures.firstFrameBytes),
                    them(std::to_string(theirs.firstScreenBytes)),
                    them(ratio(double(figures.firstFrameBytes), double(theirs.firstScreenBytes))),
                    plainOurs(std::to_string(plain.firstFrameBytes)),
                    plainThem(std::to_string(theirsPlain.firstScreenBytes)), "≤ dialog's"});
    bytes(
        "2. bytes for the first screen (banner unfolded / dialog's box)",
        [](const Figures& f) { return std::to_string(f.firstScreenBytes); }, "");
    rows.back()[3] = them(ratio(double(figures.firstScreenBytes), double(theirs.firstScreenBytes)));
    rows.push_back(
        {"2. bytes for a whole new screen (after the banner: \"" + subject->questionMark + "\")",
         std::to_string(figures.questionScreenBytes), "-", "",
         plainOurs(std::to_string(plain.questionScreenBytes)), "-", "≤ 300"});
    const Idle& waitOurs = figures.atQuestion;
    const Idle& waitTheirs = theirs.atQuestion;
    pair("3. CPU seconds waiting " + fixed(waitOurs.seconds, 1) + " s at the question (schedstat)",
         fixed(waitOurs.cpu, 6), them(fixed(waitTheirs.cpu, 6)),
         them(ratio(waitOurs.cpu, waitTheirs.cpu)), "< 0.01");
    pair("3. while waiting: clock ticks / wake-ups / bytes written", idleCounts(waitOurs),
         them(idleCounts(waitTheirs)), "", "");
    if (figures.atBanner.measured) {
      pair("3. CPU seconds waiting " + fixed(figures.atBanner.seconds, 1) +
               " s at the banner (space bar)",
           fixed(figures.atBanner.cpu, 6), "-", "", "< 0.01");
      pair("3. at the banner: clock ticks / wake-ups / bytes written", idleCounts(figures.atBanner),
           "-", "", "");
    }
    pair("4. ms from fork to the first byte (" + std::to_string(figures.firstByteMs.size()) +
             " starts)",
         msSpread(figures.firstByteMs), them(msSpread(theirs.firstByteMs)),
         them(ratio(median(figures.firstByteMs), median(theirs.firstByteMs))), "≤ 5");
    pair("4. ms from fork to the first screen shown (box drawn)", msSpread(figures.firstFrameMs),
         them(msSpread(theirs.firstFrameMs)),
         them(ratio(median(figures.firstFrameMs), median(theirs.firstFrameMs))), "");
    pair("   ms from fork to the banner fully unfolded (its animation)",
         fixed(figures.firstScreenMs, 1), "-", "", "");
    pair("4. peak resident memory, KiB (ru_maxrss)", std::to_string(figures.maxRssKb),
         them(std::to_string(theirs.maxRssKb)),
         them(ratio(double(figures.maxRssKb), double(theirs.maxRssKb))), "< 4096");
    pair("4. peak resident memory, KiB (VmHWM before quitting)", std::to_string(figures.vmHwmKb),
         them(std::to_string(theirs.vmHwmKb)),
         them(ratio(double(figures.vmHwmKb), double(theirs.vmHwmKb))), "");
    pair("   of it private (anonymous) memory, KiB", std::to_string(figures.anonymousKb),
         them(std::to_string(theirs.anonymousKb)),
         them(ratio(double(figures.anonymousKb), double(theirs.anonymousKb))), "");
    pair("   exit status after the quit key", std::to_string(figures.exitStatus),
         them(std::to_string(theirs.exitStatus)), "", "");

    std::printf("%s (%s) against dialog --inputbox (%s)\n\n", subject->name.c_str(),
                subject->argv[0].c_str(), dialog.c_str());
    printTable({"figure", subject->name, "dialog", "ratio", subject->name + ", " + kPlainTerm,
                "dialog, " + kPlainTerm, "target"},
               rows);
    std::printf("\n");
    printSamples(subject->name, figures, verbose);
    printSamples(subject->name + " on " + kPlainTerm, plain, verbose);
    std::printf("\n");
  }
  if (ours.empty() && theirs.measured) {
    std::vector<std::vector<std::string>> rows = {
        {"1. bytes per echoed character", spread(theirs.echo)},
        {"1. bytes per erased character (BACKSPACE)", spread(theirs.erase)},
        {"2. bytes for the first screen", std::to_string(theirs.firstScreenBytes)},
        {"3. CPU seconds waiting " + fixed(theirs.atQuestion.seconds, 1) + " s",
         fixed(theirs.atQuestion.cpu, 6)},
        {"3. ticks / wake-ups / bytes while waiting", idleCounts(theirs.atQuestion)},
        {"4. ms from fork to the first byte", msSpread(theirs.firstByteMs)},
        {"4. ms from fork to the first screen shown", msSpread(theirs.firstFrameMs)},
        {"4. peak resident memory, KiB (ru_maxrss)", std::to_string(theirs.maxRssKb)},
        {"4. peak resident memory, KiB (VmHWM)", std::to_string(theirs.vmHwmKb)},
        {"   of it private (anonymous) memory, KiB", std::to_string(theirs.anonymousKb)},
    };
    std::printf("dialog --inputbox alone (none of the suite's programs is built)\n\n");
    printTable({"figure", "dialog"}, rows);
    std::printf("\n");
  }
  if (theirs.measured) {
    printSamples("dialog", theirs, verbose);
    if (theirsPlain.measured) printSamples("dialog on " + kPlainTerm, theirsPlain, verbose);
    std::printf("\n");
  }
  std::printf(
      "/bin/echo started the same way: first byte after %s ms (fork, exec and loading alone)\n",
      msSpread(floor.firstByteMs).c_str());
  std::printf(
      "ru_maxrss of /bin/true started the same way (what the driver's fork alone leaves): %ld "
      "KiB\n",
      floorKb);
  std::printf("\n");
  std::vector<const Subject*> perEntry;
  for (const Subject* subject : {&tavrik, &olvenna, &curses, &whiptailBox}) {
    if (executable(subject->argv[0])) {
      perEntry.push_back(subject);
    } else {
      std::fprintf(stderr, "%s: not found at %s, left out of the entries' table\n",
                   subject->name.c_str(), subject->argv[0].c_str());
    }
  }
  printEntryTable(perEntry, directory, verbose);
  return ours.empty() ? 1 : 0;
}
