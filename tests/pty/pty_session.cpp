/*
 * Runs a program on a pseudo-terminal and keeps its screen in a libvterm emulator that tests can
 * read cell by cell. Bytes read from the master side are recorded raw, adapted to the launch
 * settings and fed to the emulator, whose callbacks report properties and bells to the session and
 * send answers back to the program. No thread reads in the background: the screen moves on only
 * while a pump or a wait runs, so a test sends keys, waits, then looks. A separate path runs a
 * program on pipes with no terminal, sharing the environment and temporary HOME.
 */
#include "tests/pty/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <thread>

#include "console/utf8.h"

namespace pty {

namespace {

// The steady clock keeps deadlines right when the system's time of day is changed during a wait.
std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The suite's palette number of an ANSI colour index (0..15): ANSI counts red as 1 and blue as
// 4, the palette the other way round; yellow is the palette's 6 (brown).
int paletteOfAnsi(int ansi) {
  // The low three bits pick the base colour and 8 is added back for the bright half: ANSI 9 gives
  // kPalette[1] + 8 = 12.
  static constexpr int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPalette[ansi & 7] + (ansi >= 8 ? 8 : 0);
}

// `user` is the session given to vterm_screen_set_callbacks. Values of other types, such as
// strings, are passed over, and returning 1 tells libvterm that the property was handled.
extern "C" int onTermProperty(VTermProp property, VTermValue* value, void* user) {
  auto* session = static_cast<PtySession*>(user);
  switch (vterm_get_prop_type(property)) {
    case VTERM_VALUETYPE_BOOL:
      session->noteProperty(property, value->boolean != 0, 0);
      break;
    case VTERM_VALUETYPE_INT:
      session->noteProperty(property, false, value->number);
      break;
    default:
      break;
  }
  return 1;
}

extern "C" int onBell(void* user) {
  static_cast<PtySession*>(user)->noteBell();
  return 1;
}

// The emulator's answers to the program's queries go back to the program.
extern "C" void onTerminalOutput(const char* bytes, size_t size, void* user) {
  // `user` points at the session's own master_, not at a copy, so the -1 set by closeMaster() is
  // seen here and nothing is written to a closed descriptor.
  int fd = *static_cast<int*>(user);
  if (fd >= 0) {
    ssize_t ignored = ::write(fd, bytes, size);
    (void)ignored;
  }
}

// The entries are matched by position, so their order must stay that of libvterm's struct. Damage
// and cursor moves need no callback because cells and cursor are asked for when a test reads them.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr,         // damage
    nullptr,         // moverect
    nullptr,         // movecursor
    onTermProperty,  // settermprop
    onBell,          // bell
    nullptr,         // resize
    nullptr,         // sb_pushline
    nullptr,         // sb_popline
};

// An empty folder of its own in the temporary folder, for a program's HOME.
std::string makeHome() {
  // mkdtemp writes the chosen name over the X's in place, so after the call `pattern` is the
  // folder's path.
  std::string pattern = (std::filesystem::temp_directory_path() / "suite-home-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a HOME folder");
  return pattern;
}

// The overload with an error code does not throw for a file that cannot be removed, which matters
// because the destructor calls this.
void removeHome(const std::string& home) {
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

// `entries` as execve takes them; they must outlive the result.
std::vector<char*> pointersTo(std::vector<std::string>& entries) {
  // The pointers lead straight into the strings, so `entries` must not be changed while they are
  // in use. The null at the end is how execve finds the end of the list.
  std::vector<char*> pointers;
  for (std::string& entry : entries) pointers.push_back(entry.data());
  pointers.push_back(nullptr);
  return pointers;
}

void setSize(int fd, int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(fd, TIOCSWINSZ, &size);
}

}  // namespace

PtySession::PtySession(const std::string& path, int rows, int columns,
                       const std::vector<std::string>& args, const std::string& term)
    : PtySession(Launch{.path = path,
                        .args = args,
                        .rows = rows,
                        .columns = columns,
                        .term = term,
                        .directory = {},
                        .environment = {}}) {}

PtySession::PtySession(const Launch& launch) : rows_(launch.rows), columns_(launch.columns) {
  // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal. The
  // slave side can be opened only after grantpt and unlockpt.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  std::string slaveName = ::ptsname(master_);
  // The size is set before the fork, so the program finds it right at its first look.
  setSize(master_, rows_, columns_);
  // The parent keeps the slave side open too: modes() reads the settings through it even after the
  // program has ended, and the master reports no hangup when the program closes its copies.
  slave_ = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal's slave side");
  ::tcgetattr(slave_, &initialModes_);

  vterm_ = vterm_new(rows_, columns_);
  latinOne_ = !launch.utf8;
  performsRepeat_ = launch.performsRepeat;
  // UTF-8 is on for Latin-1 programs as well, because feed() converts their bytes before the
  // emulator gets them.
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, onTerminalOutput, &master_);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  // Bold in one of the eight base colours shows its bright form, as on the Linux console and in
  // xterm: a bold left on after a bright colour shows in the colours that follow.
  vterm_state_set_bold_highbright(vterm_obtain_state(vterm_), 1);

  // Everything the child needs is made before the fork, so that it only has to exec.
  std::vector<std::string> argv{launch.path};
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> cargv = pointersTo(argv);
  home_ = makeHome();
  std::vector<std::string> environment = programEnvironment(launch.term, home_, launch.environment);
  std::vector<char*> cenvironment = pointersTo(environment);
  const std::string cannotStart = "cannot start " + launch.path + ": ";

  // Taken before the fork, so a time measured from here to firstOutput_ includes starting the
  // program.
  started_ = Clock::now();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot fork");
  // setsid comes first because only a session leader without a terminal can take one as its
  // controlling terminal. The child leaves by _exit, so that exit handlers and buffered output
  // copied from the test process do not run twice.
  if (pid_ == 0) {
    ::setsid();
    int tty = ::open(slaveName.c_str(), O_RDWR);  // the first terminal a session leader opens
    if (tty < 0) ::_exit(126);
    ::ioctl(tty, TIOCSCTTY, 0);
    ::dup2(tty, 0);
    ::dup2(tty, 1);
    ::dup2(tty, 2);
    ::closefrom(3);
    // The folder changes before the exec, so a relative launch.path is looked up from the new
    // folder.
    if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0) ::_exit(126);
    ::execve(launch.path.c_str(), cargv.data(), cenvironment.data());
    // Shown on the terminal, so that a caller waiting for a screen sees why it never came.
    const char* reason = std::strerror(errno);
    for (std::string_view part :
         {std::string_view(cannotStart), std::string_view(reason), std::string_view("\r\n")}) {
      ssize_t ignored = ::write(2, part.data(), part.size());
      (void)ignored;
    }
    ::_exit(127);
  }
}

// A missing status_ means the child has not been collected, so it is killed and waited for,
// leaving no zombie. HOME goes last, when the program can no longer write in it.
PtySession::~PtySession() {
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  if (vterm_ != nullptr) vterm_free(vterm_);
  if (!home_.empty()) removeHome(home_);
}

// A write may take only part of the bytes, hence the loop. Nothing is read here, so the program's
// response shows only after a later pump or wait.
void PtySession::send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Once the status has been collected the system may give the pid to another process, so no signal
// is sent then.
void PtySession::signal(int signo) {
  if (pid_ > 0 && !status_) ::kill(pid_, signo);
}

// Three records of the size must agree: rows_ and columns_ bound cell(), the emulator has its
// grid, and the kernel tells the program.
void PtySession::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  setSize(master_, rows, columns);  // the kernel sends SIGWINCH to the program
}

// The -1 is what send(), pump(), readAvailable() and the emulator's output callback test to know
// that the terminal is gone.
void PtySession::closeMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

namespace {

// `bytes` without any repeat (CSI n b); a sequence cut off at their end waits in `held` for the
// rest of it.
std::string withoutRepeats(std::string_view bytes, std::string& held) {
  // Held bytes go in front of the new ones. If "x ESC[3" arrives first, "x" is returned and
  // "ESC[3" held; when "bY" follows, the joined "ESC[3b" is dropped and "Y" returned.
  const std::string in = held + std::string(bytes);
  held.clear();
  std::string out;
  std::size_t at = 0;
  while (at < in.size()) {
    // An escape that is the very last byte is not copied yet, since the next read may bring its
    // '['.
    if (in[at] != '\x1b' || (at + 1 < in.size() && in[at + 1] != '[')) {
      out += in[at++];
      continue;
    }
    // Parameters run up to the final byte, which lies between 0x40 and 0x7e; that byte alone names
    // the sequence.
    std::size_t end = at + 2;
    while (end < in.size() && (in[end] < 0x40 || in[end] > 0x7e)) ++end;
    if (at + 1 >= in.size() || end >= in.size()) {
      held = in.substr(at);
      break;
    }
    if (in[end] != 'b') out.append(in, at, end - at + 1);
    at = end + 1;
  }
  return out;
}

}  // namespace

// output_ takes the bytes before any filtering, so it holds exactly what the program wrote,
// repeats and Latin-1 bytes included.
void PtySession::feed(const char* bytes, std::size_t size) {
  if (!firstOutput_) firstOutput_ = Clock::now();
  output_.append(bytes, size);
  std::string kept;
  if (!performsRepeat_) {
    kept = withoutRepeats(std::string_view(bytes, size), heldSequence_);
    bytes = kept.data();
    size = kept.size();
  }
  if (latinOne_) {
    // libvterm knows no Latin-1 set: each byte is given to it as the character it stands for.
    std::string text;
    // The cast through unsigned char stops bytes above 0x7f from turning negative: 0xE9 becomes
    // U+00E9, two bytes in UTF-8.
    for (std::size_t i = 0; i < size; ++i) {
      text += console::encodeUtf8(static_cast<char32_t>(static_cast<unsigned char>(bytes[i])));
    }
    vterm_input_write(vterm_, text.data(), text.size());
    return;
  }
  vterm_input_write(vterm_, bytes, size);
}

// The timeout covers only the wait for the first bytes. The limit keeps a program that never stops
// writing from holding the caller; it is tested before each read, so 60000 bytes can still grow by
// one block of 8192.
std::size_t PtySession::readAvailable(int timeoutMs) {
  constexpr std::size_t kMostBytes = 65536;
  std::size_t got = 0;
  int wait = std::max(0, timeoutMs);
  while (master_ >= 0 && got < kMostBytes) {
    pollfd fd{master_, POLLIN, 0};
    int ready = ::poll(&fd, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (fd.revents & POLLIN) == 0) break;
    char bytes[8192];
    ssize_t n = ::read(master_, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    feed(bytes, static_cast<std::size_t>(n));
    got += static_cast<std::size_t>(n);
    wait = 0;  // the rest only if it is there already
  }
  return got;
}

void PtySession::pump(int timeoutMs) {
  if (master_ < 0) {
    // The short sleep keeps waitUntil() from spinning when there is no terminal left to read.
    if (timeoutMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 20)));
    return;
  }
  // Returns early only if reading stops with nothing, as on an error; otherwise the full time is
  // used. With a timeout of 0 a single readAvailable() takes what is already there.
  const std::int64_t end = nowMs() + timeoutMs;
  // Everything the program writes until the time is up, fed to the emulator as it comes.
  while (readAvailable(static_cast<int>(std::max<std::int64_t>(0, end - nowMs()))) > 0 &&
         nowMs() < end) {
  }
}

// The condition is tested before any reading, so one that already holds succeeds even with a
// timeout of 0. Slices of at most 20 ms let it notice changes that bring no output, such as the
// program's end.
bool PtySession::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const std::int64_t end = nowMs() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    std::int64_t left = end - nowMs();
    if (left <= 0) return false;
    pump(static_cast<int>(std::min<std::int64_t>(left, 20)));
  }
}

// Rows are joined by line ends with their trailing blanks cut, so text that wraps over two rows,
// or ends in blanks at a row's end, is not found.
bool PtySession::waitForText(std::string_view text, int timeoutMs) {
  return waitUntil([&] { return screenText().find(text) != std::string::npos; }, timeoutMs);
}

bool PtySession::waitForTextAt(int row, int column, std::string_view text, int timeoutMs) {
  return waitUntil(
      [&] {
        // The byte count of `text` is used as the number of cells, which is enough because a
        // character has at least as many bytes as cells. The surplus is cut off again: for a
        // two-byte "é" two cells are read and the first two bytes compared.
        std::string shown;
        for (int c = column; c < column + static_cast<int>(text.size()) && c <= columns_; ++c) {
          shown += cell(row, c).text;
        }
        return shown.substr(0, text.size()) == text;
      },
      timeoutMs);
}

ScreenCell PtySession::cell(int row, int column) const {
  ScreenCell out;
  // A position off the screen gives a default cell instead of reaching the emulator, which counts
  // from 0 where callers count from 1.
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return out;
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  if (cell.chars[0] == static_cast<std::uint32_t>(-1)) {
    out.text.clear();  // the second half of the wide character before it
  } else {
    out.text = cell.chars[0] == 0 ? std::string(" ")
                                  : console::encodeUtf8(static_cast<char32_t>(cell.chars[0]));
  }
  // Gives -1 for the terminal's default colour and -2 for one outside the sixteen, so neither can
  // be taken for a palette number.
  auto palette = [this](VTermColor colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
      return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour))
      return colour.indexed.idx < 16 ? paletteOfAnsi(colour.indexed.idx) : -2;
    // An RGB colour: find it in the emulator's sixteen.
    VTermState* state = vterm_obtain_state(vterm_);
    for (int i = 0; i < 16; ++i) {
      VTermColor known{};
      vterm_state_get_palette_color(state, i, &known);
      vterm_state_convert_color_to_rgb(state, &known);
      if (known.rgb.red == colour.rgb.red && known.rgb.green == colour.rgb.green &&
          known.rgb.blue == colour.rgb.blue) {
        return paletteOfAnsi(i);
      }
    }
    return -2;
  };
  out.foreground = palette(cell.fg, true);
  out.background = palette(cell.bg, false);
  // The swap follows the lookups because the default test depends on which side a colour came
  // from. Default on default stays -1 on both sides even when reversed.
  if (cell.attrs.reverse) std::swap(out.foreground, out.background);
  return out;
}

std::string PtySession::rowText(int row) const {
  std::string text;
  for (int c = 1; c <= columns_; ++c) text += cell(row, c).text;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Empty rows are kept as empty lines, so the nth line is always screen row n.
std::string PtySession::screenText() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) {
    if (r > 1) text += '\n';
    text += rowText(r);
  }
  return text;
}

int PtySession::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int PtySession::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

// Just one of `on` and `number` carries a value, according to the property's type; the callback
// fills the other with false or 0.
void PtySession::noteProperty(int property, bool on, int number) {
  switch (property) {
    case VTERM_PROP_ALTSCREEN:
      altScreen_ = on;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      cursorVisible_ = on;
      break;
    case VTERM_PROP_CURSORSHAPE:
      cursorShape_ = number;
      break;
    default:
      break;
  }
}

// The first call that finds the program ended also collects it, and that can happen only once, so
// status and usage are stored and later calls answer from status_.
bool PtySession::running() {
  if (status_) return false;
  int status = 0;
  rusage usage{};
  if (::wait4(pid_, &status, WNOHANG, &usage) == pid_) {
    status_ = status;
    usage_ = usage;
    return false;
  }
  return true;
}

std::optional<int> PtySession::waitExit(int timeoutMs) {
  // Keep reading meanwhile: a program blocked on a full terminal never ends.
  waitUntil([this] { return !running(); }, timeoutMs);
  // waitUntil() stops as soon as the program has ended, before reading its last output; this takes
  // in what is still waiting in the terminal.
  pump(0);
  // Empty if the program is still running at the timeout; otherwise the raw wait status, to be
  // taken apart with WIFEXITED and its kin.
  return status_;
}

std::optional<termios> PtySession::modes() const {
  termios modes{};
  if (::tcgetattr(slave_, &modes) != 0) return std::nullopt;
  return modes;
}

DetachedRun runWithoutTerminal(const std::string& path, int timeoutMs) {
  return runWithoutTerminal(path, {}, timeoutMs);
}

DetachedRun runWithoutTerminal(const std::string& path, const std::vector<std::string>& args,
                               int timeoutMs, const std::string& directory) {
  Launch launch;
  launch.path = path;
  launch.args = args;
  launch.directory = directory;
  return runWithoutTerminal(launch, timeoutMs);
}

// Both pipes are read side by side, so a program that fills one while the other is quiet does not
// block. One deadline covers the reading and the wait for the end.
DetachedRun runWithoutTerminal(const Launch& launch, int timeoutMs) {
  std::vector<std::string> argv{launch.path};
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> cargv = pointersTo(argv);
  const std::string home = makeHome();
  std::vector<std::string> environment = programEnvironment(launch.term, home, launch.environment);
  std::vector<char*> cenvironment = pointersTo(environment);
  DetachedRun run;
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("cannot create pipes");
  // With no reader left on the pipe, the program's writes to standard output fail with SIGPIPE or
  // EPIPE.
  if (launch.outputClosed) {
    ::close(out[0]);
    out[0] = -1;
  }
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    ::setsid();  // no controlling terminal
    // Standard input from /dev/null gives end of file at the first read, so a program that asks
    // for input does not hang.
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::closefrom(3);
    if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0) ::_exit(127);
    ::execve(launch.path.c_str(), cargv.data(), cenvironment.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  const std::int64_t end = nowMs() + timeoutMs;
  // poll skips a negative descriptor, so a pipe that is finished stays in the array as -1 and the
  // indexes still tell output from errors.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = launch.outputClosed ? 1 : 2;
  while (open > 0) {
    int wait = static_cast<int>(std::max<std::int64_t>(0, end - nowMs()));
    if (wait == 0 || ::poll(fds, 2, wait) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      // A hangup may come without POLLIN, and the read that returns 0 is then what closes the pipe
      // and lowers `open`.
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      char bytes[4096];
      ssize_t n = ::read(fds[i].fd, bytes, sizeof bytes);
      if (n > 0) {
        (i == 0 ? run.out : run.err).append(bytes, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  // A program can close its outputs and go on running, so its end is awaited separately.
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      run.status = status;
      break;
    }
    // After a kill run.status is not set, which tells a timeout from a program that ended by
    // itself.
    if (nowMs() >= end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  removeHome(home);
  return run;
}

// The environment is built from nothing, so of the caller's variables only PATH and the sanitizer
// options get through and results do not depend on the user's settings.
std::vector<std::string> programEnvironment(const std::string& term, const std::string& home,
                                            const std::vector<std::string>& changes) {
  const char* path = std::getenv("PATH");
  std::vector<std::string> environment{
      std::string("PATH=") + (path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin"),
      "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TERM=" + term, "HOME=" + home,
      "XDG_CONFIG_HOME=" + home + "/.config",
      // A file that cannot exist: the machine's printer configuration is not read.
      "DEALER_SUITE_MACHINE_PRINTERS=/dev/null/no-machine-printers"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  // "NAME=value" replaces an entry or adds one, and "NAME" alone removes it: "TERM=vt100" drops
  // the TERM set above and appends the new one.
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    // The "=" is part of the match so that a name which merely begins another, such as LC for
    // LC_ALL, leaves that one in place.
    std::erase_if(environment,
                  [&](const std::string& entry) { return entry.starts_with(name + "="); });
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  return environment;
}

}  // namespace pty
